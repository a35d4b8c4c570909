#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/BundleInfo.h"
#include "Platform/Files.h"
#include "Platform/UUID.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::TemporaryFolder;
namespace fs = std::filesystem;

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    fs::path target = folder.path / "snapshot.json";
    writeFileAtomically(target, "first");
    writeFileAtomically(target, std::string("second\0bytes", 12));
    EXPECT_EQ(readFile(target), std::string("second\0bytes", 12));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

TEST(Files, AReplacedFileKeepsItsAccess) {
    TemporaryFolder folder;
    const fs::path target = folder.path / "Hoardwell.conf";
    for (const auto access : {fs::perms::owner_read | fs::perms::owner_write,
                              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        writeFileAtomically(target, "first");
        fs::permissions(target, access);
        writeFileAtomically(target, "second");
        EXPECT_EQ(fs::status(target).permissions(), access);
        EXPECT_EQ(readFile(target), "second");
    }
}

TEST(Files, FailuresThrowAndNameThePath) {
    TemporaryFolder folder;
    EXPECT_THROW(writeFileAtomically(folder.path / "missing" / "file", "x"), std::system_error);
    EXPECT_THROW(readFile(folder.path / "absent"), std::system_error);
    EXPECT_THROW(readFile(folder.path), std::system_error);
    EXPECT_EQ(readFileIfPresent(folder.path / "absent"), std::nullopt);
}

TEST(UUID, IsUpperCaseVersionFour) {
    std::string uuid = makeUUID();
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[14], '4');
    EXPECT_EQ(uuid.find_first_of("abcdef"), std::string::npos);
    EXPECT_NE(uuid, makeUUID());
}

TEST(BundleInfo, ReadsTextBooleansAndRefusesGarbage) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>dev.corvane.hoardwell</string>
<key>CFBundleShortVersionString</key><string>1.2.3</string>
<key>SomeFlag</key><true/>
</dict></plist>)";
    auto info = BundleInfo::parse(plist);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "dev.corvane.hoardwell");
    EXPECT_EQ(info->shortVersion(), "1.2.3");
    EXPECT_EQ(info->boolean("SomeFlag"), true);
    EXPECT_EQ(info->text("SomeFlag"), std::nullopt);
    EXPECT_FALSE(BundleInfo::parse("not a plist"));
    EXPECT_FALSE(BundleInfo::parse(""));
}

// A file that says it is empty but has bytes to read (as those under /proc do) is copied,
// not mapped: read to its end, never past the cap.
TEST(Files, FileBytesReadAFileLongerThanItsSizeToItsEndWithinTheCap) {
    const std::string status = readFile("/proc/self/status");
    ASSERT_GT(status.size(), 100u);
    const FileBytes read = FileBytes::readRegular("/proc/self/status", 1 << 20, 64);
    EXPECT_EQ(read.bytes().substr(0, 6), "Name:\t");
    EXPECT_GT(read.bytes().size(), 100u);
    EXPECT_THROW(FileBytes::readRegular("/proc/self/status", 10), RefusedFileError);
}

TEST(Files, FileBytesHoldTheFileFollowedByReadablePadding) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "snapshot.json";
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{70000}}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        writeFileAtomically(file, bytes);
        const FileBytes read = FileBytes::readRegular(file, size, 64);
        EXPECT_EQ(read.bytes(), bytes) << size;
        // The padding is there to be read (the sanitizer build checks); its value is not promised.
        size_t sum = 0;
        for (size_t i = 0; i < 64; ++i) sum += static_cast<unsigned char>(read.bytes().data()[size + i]);
        EXPECT_LT(sum, 64u * 256u);
        const FileBytes moved(FileBytes::readRegular(file, size, 64));
        EXPECT_EQ(moved.bytes(), bytes) << size;
    }
    EXPECT_THROW(FileBytes::readRegular(file, 69999), RefusedFileError);
    EXPECT_THROW(FileBytes::readRegular(folder.path, 100), RefusedFileError);
    EXPECT_THROW(FileBytes::readRegular(folder.path / "absent", 100), std::system_error);
    EXPECT_THROW(FileBytes::readRegular("/dev/zero", 100), RefusedFileError);
}

TEST(Files, ARegularFileReadInPiecesGivesItsBytesInOrder) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "snapshot.json";
    const std::string bytes = "0123456789abcdefghij";
    writeFileAtomically(file, bytes);
    RegularFileReader reader(file, bytes.size());
    std::string read;
    char piece[7];
    while (const size_t count = reader.read(piece, sizeof piece)) read.append(piece, count);
    EXPECT_EQ(read, bytes);
    EXPECT_THROW(RegularFileReader(file, bytes.size() - 1), RefusedFileError);
    EXPECT_THROW(RegularFileReader(folder.path, 100), RefusedFileError);
    EXPECT_THROW(RegularFileReader(folder.path / "absent", 100), std::system_error);
}

TEST(Files, AtomicWriteInPiecesLeavesTheTargetAloneWhenTheWriterFails) {
    TemporaryFolder folder;
    const fs::path target = folder.path / "snapshot.json";
    writeFileAtomically(target, [](const ByteSink& sink) {
        sink("first ");
        sink("");
        sink("second");
    });
    EXPECT_EQ(readFile(target), "first second");
    struct Stop {};
    EXPECT_THROW(writeFileAtomically(target,
                                     [](const ByteSink& sink) {
                                         sink("partial");
                                         throw Stop{};
                                     }),
                 Stop);
    EXPECT_EQ(readFile(target), "first second");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}
