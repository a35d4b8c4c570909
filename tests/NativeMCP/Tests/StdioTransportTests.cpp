#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "NativeMCP/StdioTransport.h"
#include "TestSupport/Patience.h"

using namespace hoardwell;
using namespace hoardwell::testing;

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

// A write to a peer that reads nothing waits, gives up within a second once the signal
// descriptor is readable or the input's writer has closed it, and not for mere input.
TEST(LineWriter, AWriteWaitingOnAPeerThatDoesNotReadGivesUpOnASignalOrTheEndOfInput) {
    enum class Ending { signal, endOfInput };
    for (Ending ending : {Ending::signal, Ending::endOfInput}) {
        const std::string event = ending == Ending::signal ? "the signal" : "the end of input";
        SCOPED_TRACE(event);
        int output[2], signal[2], input[2];
        ASSERT_EQ(::pipe(output), 0);
        ASSERT_EQ(::pipe(signal), 0);
        ASSERT_EQ(::pipe(input), 0);
        LineWriter writer(output[1]);
        writer.giveUpWhen(signal[0], input[0]);

        std::promise<void> returned;
        auto done = returned.get_future();
        std::thread writing([&] {
            writer.write(std::string(1 << 20, 'x'));
            returned.set_value();
        });
        ASSERT_EQ(::write(input[1], "{}\n", 3), 3);
        // A busy machine can only make this pass more easily.
        EXPECT_EQ(done.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

        const auto sent = std::chrono::steady_clock::now();
        if (ending == Ending::signal)
            ASSERT_EQ(::write(signal[1], "s", 1), 1);
        else
            ::close(input[1]);
        if (done.wait_for(patience) == std::future_status::ready) {
            const auto took = millisecondsSince(sent);
            if (auto broken = promiseBroken("giving up the write after " + event, took, std::chrono::seconds(1)))
                ADD_FAILURE() << *broken;
        } else {
            ADD_FAILURE() << "the write still waited " << patience.count() / 1000 << " s after " << event;
            ::close(output[0]);
        }
        writing.join();

        // Once it has given up, later messages are dropped at once.
        writer.write("{}");
        for (int fd : {output[0], output[1], signal[0], signal[1], input[0]}) ::close(fd);
        if (ending == Ending::signal) ::close(input[1]);
    }
}

// The output is shared with whoever wrote to it before and writes after: once the writer
// is gone it is in the mode the writer found it in, blocking or not.
TEST(LineWriter, LeavesItsOutputInTheModeItFoundItIn) {
    for (bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
        int output[2], signal[2], input[2];
        ASSERT_EQ(::pipe2(output, nonBlocking ? O_NONBLOCK : 0), 0);
        ASSERT_EQ(::pipe(signal), 0);
        ASSERT_EQ(::pipe(input), 0);
        const int before = ::fcntl(output[1], F_GETFL);
        {
            LineWriter writer(output[1]);
            writer.giveUpWhen(signal[0], input[0]);
            EXPECT_NE(::fcntl(output[1], F_GETFL) & O_NONBLOCK, 0);
            writer.write("{}");
        }
        EXPECT_EQ(::fcntl(output[1], F_GETFL), before);
        for (int fd : {output[0], output[1], signal[0], signal[1], input[0], input[1]}) ::close(fd);
    }
}
