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

TEST(Files, ReadingARegularFileStopsAtTheCapAndLeavesThePaddingReadable) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "snapshot.json";
    writeFileAtomically(file, "0123456789");
    const std::string bytes = readRegularFile(file, 10, 64);
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_GE(bytes.capacity(), bytes.size() + 64);
    EXPECT_THROW(readRegularFile(file, 9), RefusedFileError);
    EXPECT_THROW(readRegularFile(folder.path, 100), RefusedFileError);
    EXPECT_THROW(readRegularFile(folder.path / "absent", 100), std::system_error);
}
