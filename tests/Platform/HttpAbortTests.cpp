// Aborting every transfer is for the end of the process and cannot be undone, so it runs
// in a child process of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "Platform/HttpClient.h"
#include "TestSupport/SilentListener.h"

using namespace hoardwell;
using Clock = std::chrono::steady_clock;

namespace {

// Exits 0 when a transfer to a host that never answers ends soon after the abort and a
// later one fails at once; 1 otherwise.
[[noreturn]] void abortAStalledTransfer() {
    hoardwell::testing::SilentListener silentHost;
    CurlHttpClient client;
    auto fails = [&] {
        try {
            client.get({silentHost.baseURL() + "/prices", {}, 30});
            return false;
        } catch (const URLError& error) {
            return error.kind() == URLErrorKind::transport;
        }
    };
    auto stalled = std::async(std::launch::async, fails);
    const auto connected = Clock::now() + std::chrono::seconds(5);
    while (!silentHost.hasConnection() && Clock::now() < connected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!silentHost.hasConnection()) std::_Exit(1);

    const auto aborted = Clock::now();
    abortAllHttpTransfers();
    if (stalled.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready || !stalled.get()) std::_Exit(1);
    if (!fails() || Clock::now() - aborted > std::chrono::milliseconds(600)) std::_Exit(1);
    std::_Exit(0);
}

}  // namespace

TEST(HttpAbort, EndsTransfersInFlightAndFailsLaterOnes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(abortAStalledTransfer(), ::testing::ExitedWithCode(0), "");
}
