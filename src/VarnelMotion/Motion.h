#pragma once

#include <optional>
#include <utility>

#include "VarnelMotion/Animation.h"

namespace hoardwell {

namespace Motion {

// Quick and slightly lively, for small state changes.
const Animation& snappy();
// Calm, without overshoot, for things coming into place.
const Animation& smooth();
// A short ease-in-out, for opacity alone.
const Animation& fade();

// The delay of the item at a position in a sequence: 35 ms apart, from 0 up to 0.28 s.
double stagger(int index);

// The desktop's reduce-motion setting as it is now.
bool isReduced();

// The animation of the change being made right now inside withMotion; nothing outside
// one, or when the change is not animated.
std::optional<Animation> currentAnimation();

// Makes the changes of its lifetime animated with one animation (or not animated).
class Transaction {
public:
    explicit Transaction(std::optional<Animation> animation);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    std::optional<Animation> previous_;
};

}  // namespace Motion

// Runs the operation once as a change animated with the animation, or without
// animation when reduce motion is on or no animation is given; returns its result and
// lets its exceptions pass.
template <class Operation>
decltype(auto) withMotion(const std::optional<Animation>& animation, Operation&& operation) {
    Motion::Transaction transaction(Motion::isReduced() ? std::nullopt : animation);
    return std::forward<Operation>(operation)();
}

}  // namespace hoardwell
