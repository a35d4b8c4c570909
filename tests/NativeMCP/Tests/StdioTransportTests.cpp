#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "NativeMCP/StdioTransport.h"

using namespace hoardwell;

namespace {

// Every line a reader with `maxBytes` yields for `input`, oversized ones as "<oversized>".
std::vector<std::string> linesOf(const std::string& input, size_t maxBytes) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
        size_t written = 0;
        while (written < input.size()) {
            ssize_t count = ::write(fds[1], input.data() + written, std::min<size_t>(input.size() - written, 7000));
            if (count <= 0) break;
            written += static_cast<size_t>(count);
        }
        ::close(fds[1]);
    });
    LineReader reader(fds[0], maxBytes);
    std::vector<std::string> lines;
    while (auto line = reader.next()) lines.push_back(line->oversized ? "<oversized>" : line->text);
    writer.join();
    ::close(fds[0]);
    return lines;
}

}  // namespace

TEST(LineReader, SplitsMessagesAndSkipsOversizedOnesWithoutLosingTheNext) {
    using Lines = std::vector<std::string>;
    const std::string big(50'000, 'x');
    struct Case {
        std::string input;
        size_t maxBytes;
        Lines lines;
    };
    const Case cases[] = {
        {"a\nb\n", 100, {"a", "b"}},
        {"a\r\nb\r\n", 100, {"a", "b"}},
        {"a\n\n  \nb", 100, {"a", "b"}},
        {"last without end", 100, {"last without end"}},
        {big + "\nafter\n", 1000, {"<oversized>", "after"}},
        {"before\n" + big, 1000, {"before", "<oversized>"}},
        {std::string(1000, 'y') + "\n" + std::string(1001, 'z') + "\nok\n", 1000,
         {std::string(1000, 'y'), "<oversized>", "ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 40));
        EXPECT_EQ(linesOf(c.input, c.maxBytes), c.lines);
    }
}
