#pragma once

#include <QObject>
#include <QWidget>
#include <concepts>
#include <functional>
#include <optional>
#include <utility>

#include "VarnelMotion/Animation.h"
#include "VarnelMotion/Motion.h"
#include "VarnelMotion/ReduceMotion.h"

namespace hoardwell {

// Watches a value of a widget: whenever it changes, the widget's changes that follow from it
// (made by `apply`) are animated with the animation, or made without animation under reduce
// motion. It lives as long as the widget.
template <std::equality_comparable Value>
class MotionAnimation : public QObject {
public:
    using Apply = std::function<void(const Value&)>;

    MotionAnimation(std::optional<Animation> animation, Value value, Apply apply, QWidget* widget)
        : QObject(widget), animation_(std::move(animation)), value_(std::move(value)), apply_(std::move(apply)) {}

    const Value& value() const { return value_; }

    void setValue(Value value) {
        if (value == value_) return;
        value_ = std::move(value);
        Motion::Transaction transaction(ReduceMotion::shared().isOn() ? std::nullopt : animation_);
        apply_(value_);
    }

private:
    std::optional<Animation> animation_;
    Value value_;
    Apply apply_;
};

// Attaches MotionAnimation to the widget, watching `value` from now on.
template <std::equality_comparable Value>
MotionAnimation<Value>* motion(QWidget* widget, std::optional<Animation> animation, Value value,
                               typename MotionAnimation<Value>::Apply apply) {
    return new MotionAnimation<Value>(std::move(animation), std::move(value), std::move(apply), widget);
}

}  // namespace hoardwell
