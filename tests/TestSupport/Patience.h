#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hoardwell::testing {

// How long a check waits for something a busy machine can slow: a child process, a window
// or its state, a file, a socket, a helper program. The whole suite runs in parallel, often
// on two cores, so it is generous; reaching it fails the check, naming what it waited for.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(90);
inline constexpr int patienceMilliseconds = static_cast<int>(patience.count());

// Asks `happened` every few milliseconds until it holds or `ceiling` has passed; whether it
// held. For events nothing signals, such as a process's end or a file's arrival.
bool waitUntil(const std::function<bool()>& happened, std::chrono::milliseconds ceiling = patience);

// The time since `start`, for a check of a promised bound.
std::chrono::milliseconds millisecondsSince(std::chrono::steady_clock::time_point start);

// The machine's own delay now: the longest of three starts of a trivial program, each timed
// from its start until it has ended and been reaped. A few milliseconds when idle.
std::chrono::milliseconds machineDelay();

// How many times longer than its processor time a busy loop takes now, the longest of three:
// about 1 when idle, about the number of threads that want each core on a busy machine.
double processorStretch();

// A bound the program promises (quit within a second, a hand-over within a second, …),
// measured by the caller from the moment the event was sent. Within `promise` it holds at
// once. Over it, the machine's delay is measured and allowed on top, so much that only a
// program that is slow by itself still fails: the same wait holds the program's work and
// the machine's delay. A trivial program shows the delay of starting and ending programs,
// a busy loop how much longer than on an idle machine the program's own work takes. Nothing
// when the promise held; otherwise a text naming what was timed, the figures and the
// machine's delay.
std::optional<std::string> promiseBroken(std::string_view what, std::chrono::milliseconds measured,
                                         std::chrono::milliseconds promise);

}  // namespace hoardwell::testing
