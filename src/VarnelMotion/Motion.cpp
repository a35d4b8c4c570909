#include "VarnelMotion/Motion.h"

#include <algorithm>

#include "VarnelMotion/ReduceMotion.h"

namespace hoardwell::Motion {

namespace {

std::optional<Animation>& current() {
    static std::optional<Animation> animation;
    return animation;
}

}  // namespace

const Animation& snappy() {
    static const Animation animation = Animation::spring(0.3, 0.85);
    return animation;
}

const Animation& smooth() {
    static const Animation animation = Animation::spring(0.45, 1.0);
    return animation;
}

const Animation& fade() {
    static const Animation animation = Animation::easeInOut(0.2);
    return animation;
}

double stagger(int index) { return std::clamp(index, 0, 8) * 0.035; }

bool isReduced() { return ReduceMotion::shared().isOn(); }

std::optional<Animation> currentAnimation() { return current(); }

Transaction::Transaction(std::optional<Animation> animation) : previous_(std::move(current())) {
    current() = std::move(animation);
}

Transaction::~Transaction() { current() = std::move(previous_); }

}  // namespace hoardwell::Motion
