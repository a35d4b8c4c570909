// Aborting every transfer is for the end of the process and cannot be undone, so it runs
// in a child process of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "Platform/HttpClient.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/Patience.h"
#include "TestSupport/SilentListener.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Says why the check failed, where the death test shows it, and exits 1.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
}

// Exits 0 when a transfer to a host that never answers ends soon after the abort and a
// later one fails at once.
[[noreturn]] void abortAStalledTransfer() {
    SilentListener silentHost;
    CurlHttpClient client;
    // Its idle limit lies past any wait here, so only the abort can end it.
    auto fails = [&] {
        try {
            client.get({silentHost.baseURL() + "/prices", {}, LocalHttpServer::stallSeconds});
            return false;
        } catch (const URLError& error) {
            return error.kind() == URLErrorKind::transport;
        }
    };
    const std::string waited = std::to_string(patience.count() / 1000) + " s";
    auto stalled = std::async(std::launch::async, fails);
    if (!waitUntil([&] { return silentHost.hasConnection(); }))
        fail("the transfer had not reached the silent host after " + waited);

    const auto aborted = Clock::now();
    abortAllHttpTransfers();
    if (stalled.wait_for(patience) != std::future_status::ready)
        fail("the stalled transfer still ran " + waited + " after the abort");
    const auto stalledEnded = millisecondsSince(aborted);
    if (!stalled.get()) fail("the stalled transfer did not end as a transport error");
    auto later = std::async(std::launch::async, fails);
    if (later.wait_for(patience) != std::future_status::ready)
        fail("a transfer after the abort still ran after " + waited);
    if (!later.get()) fail("a transfer after the abort did not fail as a transport error");
    const auto laterFailed = millisecondsSince(aborted);

    if (auto broken = promiseBroken("the stalled transfer's end after the abort", stalledEnded, 500ms)) fail(*broken);
    if (auto broken = promiseBroken("a later transfer's failure after the abort", laterFailed, 600ms)) fail(*broken);
    std::_Exit(0);
}

}  // namespace

TEST(HttpAbort, EndsTransfersInFlightAndFailsLaterOnes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(abortAStalledTransfer(), ::testing::ExitedWithCode(0), "");
}
