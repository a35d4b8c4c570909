#include <gtest/gtest.h>

#include <chrono>

#include "Platform/HttpClient.h"
#include "TestSupport/LocalHttpServer.h"

using namespace hoardwell;
using hoardwell::testing::LocalHttpServer;

TEST(HttpClient, SendsHeadersAndReadsStatusBodyAndETag) {
    LocalHttpServer server;
    server.on("/doc", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, "{\"a\":1}", {{"ETag", "\"v1\""}}, 0};
    });
    CurlHttpClient client;
    HttpResponse response = client.get({server.baseURL() + "/doc?b=2&a=1", {{"User-Agent", "Test/1"}, {"Accept", "application/json"}}});
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"a\":1}");
    EXPECT_EQ(response.etag, "\"v1\"");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/doc?b=2&a=1");
    EXPECT_EQ(requests[0].header("User-Agent"), "Test/1");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
}

TEST(HttpClient, AnyStatusIsAResponse) {
    LocalHttpServer server;
    server.on("/fail", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response{500, "oops", {}, 0}; });
    CurlHttpClient client;
    EXPECT_EQ(client.get({server.baseURL() + "/fail"}).status, 500);
    EXPECT_EQ(client.get({server.baseURL() + "/missing"}).status, 404);
}

TEST(HttpClient, FailuresAreURLErrors) {
    LocalHttpServer server;
    server.on("/slow", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, "late", {}, LocalHttpServer::stallSeconds};
    });
    CurlHttpClient client;
    struct Case {
        std::string url;
        double timeout;
        URLErrorKind kind;
    };
    const Case cases[] = {
        {"not a url", 5, URLErrorKind::badURL},
        {"file:///etc/passwd", 5, URLErrorKind::badURL},
        {"ftp://127.0.0.1/", 5, URLErrorKind::badURL},
        {server.baseURL() + "/slow", 0.3, URLErrorKind::transport},
    };
    for (const auto& c : cases) {
        try {
            client.get({c.url, {}, c.timeout});
            ADD_FAILURE() << c.url << " did not fail";
        } catch (const URLError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.url << ": " << error.what();
            EXPECT_STRNE(error.what(), "");
        }
    }
}

TEST(HttpClient, TheTimeOutIsAnIdleLimit) {
    using Clock = std::chrono::steady_clock;
    auto secondsSince = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    constexpr double idle = 2;
    LocalHttpServer server;
    // A byte every quarter second: the whole body takes well past the idle limit.
    server.on("/steady", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, "", {}, 0, std::vector<std::pair<double, std::string>>(12, {0.25, "x"})};
    });
    // One byte, then nothing for longer than the limit, and longer than the test waits.
    server.on("/stalled", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, "", {}, 0, {{0, "a"}, {LocalHttpServer::stallSeconds, "b"}}};
    });
    CurlHttpClient client;

    Clock::time_point start = Clock::now();
    EXPECT_EQ(client.get({server.baseURL() + "/steady", {}, idle}).body, std::string(12, 'x'));
    EXPECT_GT(secondsSince(start), idle);

    start = Clock::now();
    try {
        client.get({server.baseURL() + "/stalled", {}, idle});
        ADD_FAILURE() << "a stalled transfer did not fail";
    } catch (const URLError& error) {
        EXPECT_EQ(error.kind(), URLErrorKind::transport);
        EXPECT_STREQ(error.what(), "The request timed out.");
    }
    const double stalledFor = secondsSince(start);
    EXPECT_GE(stalledFor, idle);
    EXPECT_LT(stalledFor, std::chrono::duration<double>(hoardwell::testing::patience).count())
        << "the stall was waited out";
}

TEST(HttpClient, ProgressCanCancel) {
    LocalHttpServer server;
    server.on("/big", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, std::string(1 << 20, 'x'), {}, 0};
    });
    CurlHttpClient client;
    HttpRequest request{server.baseURL() + "/big"};
    request.progress = [](uint64_t received, std::optional<uint64_t>) { return received == 0; };
    EXPECT_THROW(client.get(request), URLError);
}

TEST(HttpClient, ABodyPastItsLimitEndsTheTransfer) {
    LocalHttpServer server;
    server.on("/sized", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, std::string(100'000, 'x'), {}, 0};
    });
    server.on("/endless", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{.body = std::string(64 * 1024, 'x'), .endless = true};
    });
    server.on("/missing", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{404, std::string(100'000, 'x'), {}, 0};
    });
    CurlHttpClient client;
    HttpRequest exact{server.baseURL() + "/sized"};
    exact.maxBodyBytes = 100'000;
    EXPECT_EQ(client.get(exact).body.size(), 100'000u);

    for (const char* path : {"/sized", "/endless"}) {
        SCOPED_TRACE(path);
        HttpRequest request{server.baseURL() + path};
        request.maxBodyBytes = 99'999;
        try {
            client.get(request);
            ADD_FAILURE() << "the transfer should have stopped";
        } catch (const URLError& error) {
            EXPECT_EQ(error.kind(), URLErrorKind::responseTooLarge);
        }
    }

    // A long error page is still the error's answer.
    HttpRequest missing{server.baseURL() + "/missing"};
    missing.maxBodyBytes = 99'999;
    auto answer = client.get(missing);
    EXPECT_EQ(answer.status, 404);
    EXPECT_LE(answer.body.size(), 99'999u);
}
