#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace hoardwell::testing {

// How long a check waits for something a busy machine can slow: a child process, a window
// or its state, a file, a socket, a helper program. The whole suite runs in parallel, often
// on two cores, so it is generous; reaching it fails the check, naming what it waited for.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(90);
inline constexpr int patienceMilliseconds = static_cast<int>(patience.count());

// The machine's own delay now: the longest of three starts of a trivial program, each timed
// from its start until it has ended and been reaped. A few milliseconds when idle.
std::chrono::milliseconds machineDelay();

// A bound the program promises (quit within a second, a hand-over within a second, …),
// measured by the caller from the moment the event was sent. Within `promise` it holds at
// once. Over it, the machine's delay is measured and allowed on top, so much that only a
// program that is slow by itself still fails: the same wait holds the program's work and
// the machine's delay, and a trivial program shows the latter. Nothing when the promise
// held; otherwise a text naming what was timed, the figures and the machine's delay.
std::optional<std::string> promiseBroken(std::string_view what, std::chrono::milliseconds measured,
                                         std::chrono::milliseconds promise);

}  // namespace hoardwell::testing
