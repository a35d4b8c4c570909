#include <QTest>

#include "Platform/Files.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/BuildNumber.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/TarArchive.h"
#include "VarnelUpdates/UpdateFramework/UpdateSettings.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

namespace {

std::string itemsJSON(const std::string& build, const std::string& signature, const std::string& extra = "") {
    return "{\"items\": [{\"version\": \"1.1\", \"build\": \"" + build +
           "\", \"notes\": \"n\", \"url\": \"http://127.0.0.1:1/a.tar\", \"length\": 10, \"signature\": \"" +
           signature + "\"" + extra + "}]}";
}

std::string jsonString(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
    }
    return result + "\"";
}

// The archive with its first header's type changed and the checksum made right again.
std::string withFirstEntryType(std::string archive, char type) {
    archive[156] = type;
    unsigned sum = 0;
    for (size_t index = 0; index < 512; ++index) sum += (index >= 148 && index < 156) ? ' ' : static_cast<unsigned char>(archive[index]);
    for (int digit = 5; digit >= 0; --digit, sum >>= 3) archive[148 + static_cast<size_t>(digit)] = static_cast<char>('0' + (sum & 7));
    archive[154] = '\0';
    archive[155] = ' ';
    return archive;
}

}  // namespace

class UpdateFrameworkPartsTests : public QObject {
    Q_OBJECT

    SigningKeyPair keys = makeSigningKeyPair();
    SigningKeyPair otherKeys = makeSigningKeyPair();
    std::string archiveSignature = encodeBase64(std::string(64, 'x'));

private slots:
    void base64Decoding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray("") << true << QByteArray("");
        QTest::newRow("no padding") << QByteArray("YWJj") << true << QByteArray("abc");
        QTest::newRow("one pad") << QByteArray("YWI=") << true << QByteArray("ab");
        QTest::newRow("two pads") << QByteArray("YQ==") << true << QByteArray("a");
        QTest::newRow("all high bits") << QByteArray("+/+/") << true << QByteArray("\xfb\xff\xbf");
        QTest::newRow("missing padding") << QByteArray("YQ") << false << QByteArray();
        QTest::newRow("three pads") << QByteArray("Y===") << false << QByteArray();
        QTest::newRow("padding in the middle") << QByteArray("YQ==YWJj") << false << QByteArray();
        QTest::newRow("pad before data") << QByteArray("Y=Jj") << false << QByteArray();
        QTest::newRow("space") << QByteArray("YW Jj") << false << QByteArray();
        QTest::newRow("line break") << QByteArray("YWJj\nYWJj") << false << QByteArray();
        QTest::newRow("URL-safe minus") << QByteArray("-_-_") << false << QByteArray();
        QTest::newRow("NUL byte") << QByteArray("YW\0j", 4) << false << QByteArray();
    }
    void base64Decoding() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        auto decoded = decodeBase64(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        QCOMPARE(decoded.has_value(), valid);
        if (valid) {
            QCOMPARE(QByteArray::fromStdString(*decoded), bytes);
            QCOMPARE(QByteArray::fromStdString(encodeBase64(*decoded)), text);
        }
    }

    void buildNumbersCompareByParts_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("plain") << "99" << "100";
        QTest::newRow("not as text") << "1.9" << "1.10";
        QTest::newRow("longer") << "1.2" << "1.2.1";
        QTest::newRow("large") << "9223372036854775806" << "9223372036854775807";
    }
    void buildNumbersCompareByParts() {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        auto a = BuildNumber::parse(lower.toStdString());
        auto b = BuildNumber::parse(higher.toStdString());
        QVERIFY(a && b);
        QVERIFY(*a < *b);
        QVERIFY(*b > *a);
    }

    void buildNumbersRejectOtherText_data() {
        QTest::addColumn<QString>("text");
        for (const char* text : {"", "1.", ".1", "1..2", "1.a", "-1", "+1", " 1", "1e3", "99999999999999999999"})
            QTest::newRow(text) << QString(text);
    }
    void buildNumbersRejectOtherText() {
        QFETCH(QString, text);
        QVERIFY(!BuildNumber::parse(text.toStdString()));
    }

    void trailingZeroPartsAreEqual() {
        QVERIFY(*BuildNumber::parse("1.2") == *BuildNumber::parse("1.2.0"));
    }

    void feedSignatures_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("requireSigned");
        QTest::addColumn<QString>("error");
        auto items = itemsJSON("101", archiveSignature);
        auto good = *signedFeed(items, keys.secretKey);
        auto byOther = *signedFeed(items, otherKeys.secretKey);
        auto tampered = good;
        tampered.replace(tampered.find("101"), 3, "102");
        QTest::newRow("signed") << QByteArray::fromStdString(good) << true << "";
        QTest::newRow("unsigned, not required") << QByteArray::fromStdString(unsignedFeed(items)) << false << "";
        QTest::newRow("unsigned, required")
            << QByteArray::fromStdString(unsignedFeed(items)) << true << "The update feed isn't signed.";
        QTest::newRow("signed by another key")
            << QByteArray::fromStdString(byOther) << true << "The update feed's signature is invalid.";
        QTest::newRow("wrong signature, not required")
            << QByteArray::fromStdString(byOther) << false << "The update feed's signature is invalid.";
        QTest::newRow("changed after signing")
            << QByteArray::fromStdString(tampered) << true << "The update feed's signature is invalid.";
        QTest::newRow("signature not base64")
            << QByteArray::fromStdString("{\"feed\": " + jsonString(items) + ", \"signature\": \"??\"}") << true
            << "The update feed's signature is invalid.";
        QTest::newRow("not JSON") << QByteArray("<rss/>") << false
                                  << "The update feed is malformed: it is not JSON (at byte 1).";
        QTest::newRow("items outside the envelope")
            << QByteArray::fromStdString(items) << false << "The update feed is malformed: feed is missing.";
    }
    void feedSignatures() {
        QFETCH(QByteArray, body);
        QFETCH(bool, requireSigned);
        QFETCH(QString, error);
        try {
            auto items = readFeed(body.toStdString(), keys.publicKey, requireSigned);
            QVERIFY2(error.isEmpty(), "the feed should have been refused");
            QCOMPARE(items.size(), size_t{1});
            QCOMPARE(items[0].build, std::string("101"));
            QCOMPARE(items[0].length, uint64_t{10});
            QCOMPARE(items[0].signature, std::string(64, 'x'));
        } catch (const FeedError& failure) {
            QCOMPARE(QString(failure.what()), error);
        }
    }

    void malformedItemsRefuseTheFeed_data() {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QString>("error");
        auto sig = archiveSignature;
        auto item = [&](const std::string& fields) { return QByteArray::fromStdString("{\"items\": [{" + fields + "}]}"); };
        std::string common = "\"version\": \"1\", \"notes\": \"\", ";
        QTest::newRow("build not a number")
            << item(common + "\"build\": \"beta\", \"url\": \"http://h/a\", \"length\": 1, \"signature\": \"" + sig + "\"")
            << "items[0].build is not dot-separated whole numbers";
        QTest::newRow("length as text")
            << item(common + "\"build\": \"2\", \"url\": \"http://h/a\", \"length\": \"1\", \"signature\": \"" + sig + "\"")
            << "items[0].length is not a whole number above 0";
        QTest::newRow("negative length")
            << item(common + "\"build\": \"2\", \"url\": \"http://h/a\", \"length\": -1, \"signature\": \"" + sig + "\"")
            << "items[0].length is not a whole number above 0";
        QTest::newRow("fractional length")
            << item(common + "\"build\": \"2\", \"url\": \"http://h/a\", \"length\": 1.5, \"signature\": \"" + sig + "\"")
            << "items[0].length is not a whole number above 0";
        QTest::newRow("no length") << item(common + "\"build\": \"2\", \"url\": \"http://h/a\", \"signature\": \"" + sig + "\"")
                                   << "items[0].length is missing";
        QTest::newRow("file address")
            << item(common + "\"build\": \"2\", \"url\": \"file:///etc/passwd\", \"length\": 1, \"signature\": \"" + sig + "\"")
            << "items[0].url is not an http or https address";
        QTest::newRow("short signature")
            << item(common + "\"build\": \"2\", \"url\": \"http://h/a\", \"length\": 1, \"signature\": \"YWJj\"")
            << "items[0].signature is not the base64 text of a 64-byte signature";
        QTest::newRow("no signature") << item(common + "\"build\": \"2\", \"url\": \"http://h/a\", \"length\": 1")
                                      << "items[0].signature is missing";
        QTest::newRow("version a number")
            << item("\"version\": 1, \"build\": \"2\", \"url\": \"http://h/a\", \"length\": 1, \"signature\": \"" + sig + "\"")
            << "items[0].version is not a text";
        QTest::newRow("item not an object") << QByteArray("{\"items\": [\"1.2\"]}") << "items[0] is not an object";
        QTest::newRow("items not a list") << QByteArray("{\"items\": {}}") << "items is not a list";
        QTest::newRow("no items") << QByteArray("{\"releases\": []}") << "items is missing";
        QTest::newRow("not JSON") << QByteArray("{\"items\": [,]}") << "the items document is not JSON (at byte 12)";
    }
    void malformedItemsRefuseTheFeed() {
        QFETCH(QByteArray, items);
        QFETCH(QString, error);
        auto body = *signedFeed(items.toStdString(), keys.secretKey);
        try {
            readFeed(body, keys.publicKey, true);
            QFAIL("the feed should have been refused");
        } catch (const FeedError& failure) {
            QCOMPARE(QString(failure.what()), "The update feed is malformed: " + error + ".");
        }
    }

    void onlyANewerBuildIsOffered_data() {
        QTest::addColumn<QStringList>("builds");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("offered");
        QTest::newRow("same build") << QStringList{"100"} << "100" << "";
        QTest::newRow("older build") << QStringList{"99"} << "100" << "";
        QTest::newRow("newest of several") << QStringList{"101", "103", "102", "90"} << "100" << "103";
        QTest::newRow("by parts, not as text") << QStringList{"1.9", "1.10"} << "1.2" << "1.10";
        QTest::newRow("bundle without a build") << QStringList{"1"} << "0" << "1";
    }
    void onlyANewerBuildIsOffered() {
        QFETCH(QStringList, builds);
        QFETCH(QString, current);
        QFETCH(QString, offered);
        std::vector<FeedItem> items;
        for (const auto& build : builds) items.push_back({"v", build.toStdString(), "", "http://h/a", 1, ""});
        auto item = newestItem(items, current.toStdString());
        QCOMPARE(item ? QString::fromStdString(item->build) : QString(), offered);
    }

    void hostileArchivesAreRefused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        using Kind = TarEntry::Kind;
        QTest::newRow("absolute path") << int(Kind::file) << "/tmp/evil" << "The update archive holds an absolute path: /tmp/evil";
        QTest::newRow("parent folder") << int(Kind::file) << "Contents/../../evil"
                                       << "The update archive holds a path with \"..\": Contents/../../evil";
        QTest::newRow("leading parent") << int(Kind::directory) << "../evil"
                                        << "The update archive holds a path with \"..\": ../evil/";
        QTest::newRow("symbolic link") << int(Kind::symbolicLink) << "Contents/link"
                                       << "The update archive holds a link: Contents/link";
        QTest::newRow("hard link") << int(Kind::hardLink) << "Contents/hard" << "The update archive holds a link: Contents/hard";
    }
    void hostileArchivesAreRefused() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, error);
        TemporaryFolder folder;
        auto destination = folder.path / "staged";
        std::filesystem::create_directories(destination);
        TarWriter writer;
        writer.add({"Contents/", TarEntry::Kind::directory});
        writer.add({name.toStdString(), static_cast<TarEntry::Kind>(kind), "payload", "/etc/passwd"});
        try {
            unpackArchive(writer.finish(), destination);
            QFAIL("the archive should have been refused");
        } catch (const ArchiveError& failure) {
            QCOMPARE(QString(failure.what()), error);
        }
        auto outside = folderSnapshot(folder.path);
        QCOMPARE(outside, (std::map<std::string, std::string>{{"staged", "folder"}, {"staged/Contents", "folder"}}));
    }

    void brokenArchivesAreRefused_data() {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("error");
        TarWriter writer;
        writer.add({"Contents/a", TarEntry::Kind::file, std::string(700, 'a')});
        auto whole = writer.finish();
        auto badChecksum = whole;
        badChecksum[0] = 'B';
        auto fifo = withFirstEntryType(whole, '6');
        TarWriter twice;
        twice.add({"a", TarEntry::Kind::file, "1"});
        twice.add({"a", TarEntry::Kind::file, "2"});
        TarWriter fileThenFolder;
        fileThenFolder.add({"a", TarEntry::Kind::file, "1"});
        fileThenFolder.add({"a/b", TarEntry::Kind::file, "2"});
        QTest::newRow("cut inside the data") << QByteArray::fromStdString(whole.substr(0, 900)) << "The update archive is truncated.";
        QTest::newRow("no end blocks") << QByteArray::fromStdString(whole.substr(0, 1536)) << "The update archive is truncated.";
        QTest::newRow("checksum") << QByteArray::fromStdString(badChecksum) << "The update archive isn't a valid ustar archive.";
        QTest::newRow("not tar") << QByteArray(1024, 'z') << "The update archive isn't a valid ustar archive.";
        QTest::newRow("a named pipe") << QByteArray::fromStdString(fifo)
                                      << "The update archive holds an entry that is neither a file nor a folder: Contents/a";
        QTest::newRow("a file twice") << QByteArray::fromStdString(twice.finish())
                                      << "The update archive's entry can't be unpacked: a (it appears twice)";
        QTest::newRow("a file used as a folder") << QByteArray::fromStdString(fileThenFolder.finish())
                                                 << "The update archive's entry can't be unpacked: a/b";
    }
    void brokenArchivesAreRefused() {
        QFETCH(QByteArray, archive);
        QFETCH(QString, error);
        TemporaryFolder folder;
        try {
            unpackArchive(archive.toStdString(), folder.path);
            QFAIL("the archive should have been refused");
        } catch (const ArchiveError& failure) {
            QVERIFY2(QString(failure.what()).startsWith(error), failure.what());
        }
    }

    void archivesKeepFilesFoldersAndTheExecuteBit() {
        TemporaryFolder source;
        auto longFolder = std::string("Contents/Resources/") + std::string(90, 'r') + "/" + std::string(60, 's');
        std::filesystem::create_directories(source.path / longFolder);
        std::filesystem::create_directories(source.path / "Contents" / "MacOS");
        std::filesystem::create_directories(source.path / "Contents" / "Empty");
        writeFileAtomically(source.path / "Contents" / "MacOS" / "Hoardwell", "#!/bin/sh\n");
        std::filesystem::permissions(source.path / "Contents" / "MacOS" / "Hoardwell", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        writeFileAtomically(source.path / longFolder / "deep.txt", std::string(1025, 'd'));
        writeFileAtomically(source.path / "Contents" / "empty.txt", "");
        TarWriter writer;
        writer.addFolder(source.path);
        TemporaryFolder destination;
        unpackArchive(writer.finish(), destination.path);
        QCOMPARE(folderSnapshot(destination.path), folderSnapshot(source.path));
    }

    // Cancel is asked before every entry and every mebibyte of a file; the answer true
    // stops at once.
    void unpackingStopsWhenCancelled_data() {
        QTest::addColumn<int>("trueFromCall");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<qint64>("bigFileSize");  // -1: not there
        QTest::newRow("before the first entry") << 1 << QStringList() << qint64(-1);
        QTest::newRow("after three entries") << 4 << QStringList({"Contents", "Contents/a", "Contents/b"}) << qint64(-1);
        QTest::newRow("within a large file") << 7 << QStringList({"Contents", "Contents/a", "Contents/b", "Contents/big", "Contents/c"})
                                             << qint64(2 << 20);
        QTest::newRow("never") << 1000 << QStringList({"Contents", "Contents/a", "Contents/b", "Contents/big", "Contents/c", "Contents/d"})
                               << qint64(3 << 20);
    }
    void unpackingStopsWhenCancelled() {
        QFETCH(int, trueFromCall);
        QFETCH(QStringList, left);
        QFETCH(qint64, bigFileSize);
        TarWriter writer;
        writer.add({"Contents/", TarEntry::Kind::directory});
        for (const char* name : {"a", "b", "c"}) writer.add({std::string("Contents/") + name, TarEntry::Kind::file, name});
        writer.add({"Contents/big", TarEntry::Kind::file, std::string(3 << 20, 'x')});
        writer.add({"Contents/d", TarEntry::Kind::file, "d"});
        TemporaryFolder destination;
        int calls = 0;
        const bool cancelled = [&] {
            try {
                unpackArchive(writer.finish(), destination.path, [&] { return ++calls >= trueFromCall; });
                return false;
            } catch (const UnpackCancelled&) {
                return true;
            }
        }();
        QCOMPARE(cancelled, trueFromCall < 1000);
        QStringList found;
        for (const auto& [name, contents] : folderSnapshot(destination.path)) found << QString::fromStdString(name);
        QCOMPARE(found, left);
        const auto big = destination.path / "Contents" / "big";
        QCOMPARE(std::filesystem::exists(big) ? qint64(std::filesystem::file_size(big)) : qint64(-1), bigFileSize);
    }

    void linksCannotBePacked() {
        TemporaryFolder source;
        std::filesystem::create_symlink("/etc/passwd", source.path / "link");
        TarWriter writer;
        QVERIFY_THROWS_EXCEPTION(ArchiveError, writer.addFolder(source.path));
    }

    void settingsRoundTripAndFallBack() {
        TemporaryFolder folder;
        auto file = updateSettingsFile(folder.path / "Updates", "dev.corvane.hoardwell");
        UpdateSettings defaults{true, false, std::nullopt, ""};
        QCOMPARE(loadUpdateSettings(file, defaults), defaults);
        UpdateSettings saved{false, true, Date::fromSeconds(1'800'000'000), "105"};
        saveUpdateSettings(file, saved);
        QCOMPARE(loadUpdateSettings(file, defaults), saved);

        writeFileAtomically(file, R"({"automaticallyChecksForUpdates": "yes", "lastUpdateCheckDate": 5, "skippedBuild": "7"})");
        QCOMPARE(loadUpdateSettings(file, defaults), (UpdateSettings{true, false, std::nullopt, "7"}));
        writeFileAtomically(file, "not json");
        QCOMPARE(loadUpdateSettings(file, defaults), defaults);
    }

    void settingsFileNamesStayInTheFolder_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "dev.corvane.hoardwell" << "dev.corvane.hoardwell.json";
        QTest::newRow("separator") << "../../etc/x" << ".._.._etc_x.json";
        QTest::newRow("dots only") << ".." << "_...json";
        QTest::newRow("empty") << "" << "_.json";
    }
    void settingsFileNamesStayInTheFolder() {
        QFETCH(QString, identifier);
        QFETCH(QString, fileName);
        auto file = updateSettingsFile("/base", identifier.toStdString());
        QCOMPARE(QString::fromStdString(file.parent_path().string()), QString("/base"));
        QCOMPARE(QString::fromStdString(file.filename().string()), fileName);
    }
};

QTEST_GUILESS_MAIN(UpdateFrameworkPartsTests)
#include "UpdateFrameworkPartsTests.moc"
