#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HelperClient.h"
#include "NativeMCP/CallFolder.h"
#include "TestBundle.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class SharedTemporaryFolderTest : public ::testing::Test {
protected:
    TemporaryFolder root;
    fs::path temporary = root.path / "tmp";

    void SetUp() override { fs::create_directories(temporary); }
    void TearDown() override { EXPECT_EQ(callFolders(temporary), std::vector<std::string>{}); }
};

}  // namespace

// Every helper clears away what killed helpers left when it starts; helpers starting all
// the time must not clear away the folder of a call another helper is just making.
TEST_F(SharedTemporaryFolderTest, CleaningUpNeverTakesAFolderAnotherCallIsMaking) {
    std::atomic<bool> done{false};
    std::vector<std::thread> cleaners;
    for (int i = 0; i < 2; ++i)
        cleaners.emplace_back([&] {
            while (!done) removeAbandonedCallFolders(temporary);
        });
    int failures = 0;
    std::string firstFailure;
    for (int call = 0; call < 1000; ++call) {
        try {
            CallFolder folder(temporary);
            std::ofstream(folder.path() / "output.json") << "{}";
            if (!fs::exists(folder.path() / "output.json")) throw std::runtime_error("the folder went away");
        } catch (const std::exception& error) {
            if (failures++ == 0) firstFailure = error.what();
        }
    }
    done = true;
    for (auto& cleaner : cleaners) cleaner.join();
    EXPECT_EQ(failures, 0) << firstFailure;
}

// What a killed helper leaves: a call folder nobody holds, and a folder it was still making.
TEST_F(SharedTemporaryFolderTest, CleaningUpTakesOnlyWhatNoLivingHelperHolds) {
    const auto make = [&](const std::string& name, std::chrono::seconds age) {
        fs::create_directory(temporary / name);
        const auto when = std::chrono::system_clock::now() - age;
        const timespec times[2] = {{std::chrono::system_clock::to_time_t(when), 0},
                                   {std::chrono::system_clock::to_time_t(when), 0}};
        ::utimensat(AT_FDCWD, (temporary / name).c_str(), times, 0);
        return temporary / name;
    };
    const std::string uuid = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    make("corvane-mcp-" + uuid, 0s);
    make(".corvane-mcp-" + uuid, std::chrono::hours(1));
    const fs::path freshHalfMade = make(".corvane-mcp-0C247A3E-C36C-495A-93FC-E621E1F86E5F", 0s);
    const fs::path otherName = make("corvane-mcp-notes", std::chrono::hours(1));
    CallFolder held(temporary);

    removeAbandonedCallFolders(temporary);

    std::vector<std::string> left = callFolders(temporary);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {held.path().filename().string(), freshHalfMade.filename().string(),
                                         otherName.filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    fs::remove(freshHalfMade);
    fs::remove(otherName);
}

// Many helpers at once, each starting, answering a few calls and ending, all with one
// temporary folder; each folder they make pauses a moment half made.
TEST_F(SharedTemporaryFolderTest, HelpersSideBySideNeverFailEachOthersCalls) {
    TestBundle bundle(root.path / "Hoardwell.app");
    bundle.installHelper(HOARDWELL_MCP_SLOW_FOLDER_HELPER);
    bundle.installTool("printf done");
    const std::map<std::string, std::string> environment{{"TMPDIR", temporary.string()}};

    constexpr int slots = 40, helpersPerSlot = 8, callsPerHelper = 10;
    std::atomic<int> answered{0}, failed{0};
    std::mutex firstFailureMutex;
    std::string firstFailure;
    std::vector<std::thread> threads;
    for (int slot = 0; slot < slots; ++slot)
        threads.emplace_back([&] {
            for (int h = 0; h < helpersPerSlot; ++h) {
                HelperClient client(bundle.helper(), {}, environment);
                for (int id = 1; id <= callsPerHelper; ++id)
                    client.send({{"jsonrpc", "2.0"},
                                 {"id", id},
                                 {"method", "tools/call"},
                                 {"params", {{"name", "app_status"}}}});
                for (int id = 1; id <= callsPerHelper; ++id) {
                    Json answer = client.receive();
                    if (!answer.is_null() && answer["result"]["isError"] == false &&
                        answer["result"]["content"][0]["text"] == "done") {
                        ++answered;
                        continue;
                    }
                    ++failed;
                    std::lock_guard lock(firstFailureMutex);
                    if (firstFailure.empty()) firstFailure = answer.dump();
                }
                EXPECT_EQ(client.endInput(), 0);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed, 0) << firstFailure;
    EXPECT_EQ(answered, slots * helpersPerSlot * callsPerHelper);
}
