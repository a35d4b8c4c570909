/*
 * Runs the varnel-sign command-line tool as a child process and checks what it prints, what it
 * writes and how it refuses bad input. Each test calls varnelSign, which waits up to the shared
 * patience for the tool to end and returns its status with both output streams. The release test
 * chains key generation, packing, archive signing and feed signing. It then reads the result back
 * with the library's own feed, archive and staging code, so the tool and the library must agree on
 * every format. The data-driven tests check the exact error texts and that a failed run leaves no
 * output file behind.
 */
#include <QProcess>
#include <QTest>

#include "Platform/Files.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/BundleInstaller.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/TarArchive.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

namespace {

// Outcome of one tool run: the exit status plus both output streams as UTF-8 text.
struct Run {
    int status;
    QString output;
    QString errors;
};

// A run that could not start or has not ended fails the check, naming it, and gives no
// status of 0: QProcess reports a normal exit with code 0 until the process has ended.
Run varnelSign(const QStringList& arguments) {
    QProcess process;
    process.start(VARNEL_SIGN, arguments);
    // patienceMilliseconds bounds the wait, so a hung tool fails the test instead of blocking the
    // whole run.
    if (!process.waitForFinished(patienceMilliseconds)) {
        const QString run = "varnel-sign " + arguments.join(' ');
        const QString failure = process.state() == QProcess::NotRunning
                                    ? run + " could not start: " + process.errorString()
                                    : run + " had not ended after " + QString::number(patience.count() / 1000) + " s";
        QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
        return {-1, {}, failure};
    }
    // A crash gives -1, so a status of 0 means a normal exit with code 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Converts a filesystem path to the QString form that the argument list needs.
QString path(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

}  // namespace

class VarnelSignToolTests : public QObject {
    Q_OBJECT

private slots:
    // What a release does: make keys, pack the bundle, sign the archive, write and sign the feed.
    void aPublishedReleaseVerifiesWithThePrintedKey() {
        TemporaryFolder folder;
        auto secret = folder.path / "release.key";
        auto generated = varnelSign({"generate-key", path(secret)});
        QCOMPARE(generated.status, 0);
        // generate-key prints the public key on standard output; trimming drops the line end
        // before the text is parsed.
        auto publicKeyText = generated.output.trimmed().toStdString();
        auto publicKey = publicKeyFromBase64(publicKeyText);
        QVERIFY(publicKey.has_value());
        // Masking with perms::all keeps only the permission bits, so the secret key file must be
        // readable and writable by its owner alone.
        QCOMPARE(std::filesystem::status(secret).permissions() & std::filesystem::perms::all,
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // public-key must derive, from the stored secret, the very text that generate-key printed.
        QCOMPARE(varnelSign({"public-key", path(secret)}).output.trimmed().toStdString(), publicKeyText);

        InfoDictionary info{{"CFBundleIdentifier", std::string("dev.corvane.hoardwell")},
                            {"CFBundleVersion", std::string("101")}};
        // The bundle being released carries build 101 and the binary text "new build", which the
        // staging check at the end looks for.
        writeBundle(folder.path / "Hoardwell.app", info, "new build");
        auto archive = folder.path / "Hoardwell-1.1.0.tar";
        QCOMPARE(varnelSign({"archive", path(folder.path / "Hoardwell.app"), path(archive)}).status, 0);
        auto signature = varnelSign({"sign-archive", path(secret), path(archive)});
        QCOMPARE(signature.status, 0);

        auto items = "{\"items\": [{\"version\": \"1.1.0\", \"build\": \"101\", \"notes\": \"Faster.\", "
                     "\"url\": \"https://example.invalid/Hoardwell-1.1.0.tar\", " +
                     signature.output.toStdString() + "}]}";
        writeFileAtomically(folder.path / "items.json", items);
        auto feedFile = folder.path / "feed.json";
        QCOMPARE(varnelSign({"sign-feed", path(secret), path(folder.path / "items.json"), path(feedFile)}).status, 0);

        // Reading the feed with the printed public key proves that it was signed by the generated
        // secret.
        auto read = readFeed(readFile(feedFile), *publicKey, true);
        QCOMPARE(read.size(), size_t{1});
        auto bytes = readFile(archive);
        verifyArchive(bytes, read[0], *publicKey);

        TemporaryFolder host;
        // The installed host is build 100, older than the released 101, so staging has an update
        // to apply.
        auto hostBundle = writeBundle(host.path / "Hoardwell.app", {{"CFBundleIdentifier", std::string("dev.corvane.hoardwell")},
                                                                    {"CFBundleVersion", std::string("100")}},
                                      "old build");
        // The staged bundle must hold the new build's binary, not the host's "old build".
        auto staged = stageUpdate(bytes, hostBundle, read[0]);
        QCOMPARE(readFile(staged / "Contents" / "MacOS" / "Hoardwell"), std::string("new build"));
        discardStagedUpdate(staged);
    }

    // An update archive reaches the users' machines, so nothing in it may point into the
    // machine that built it.
    void theBuildsUpdateArchiveNamesNoPathOfTheBuild() {
        TemporaryFolder folder;
        auto archive = folder.path / "Hoardwell.tar";
        // HOARDWELL_BUILD_BUNDLE is the bundle this build produced, so the check covers the real
        // packaging and not a fixture.
        auto packed = varnelSign({"archive", HOARDWELL_BUILD_BUNDLE, path(archive)});
        QVERIFY2(packed.status == 0, qPrintable(packed.errors));
        auto unpacked = folder.path / "unpacked";
        std::filesystem::create_directory(unpacked);
        // Unpacking with the library's own reader shows the files as an installer would see them.
        unpackArchive(readFile(archive), unpacked);

        QStringList textFiles;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(unpacked / "Contents" / "Resources")) {
            if (!entry.is_regular_file()) continue;
            auto contents = readFile(entry.path());
            // A file holding a NUL byte is taken as binary and is not searched.
            if (contents.find('\0') != std::string::npos) continue;
            auto name = QString::fromStdString(std::filesystem::relative(entry.path(), unpacked).string());
            textFiles << name;
            for (const char* tree : {HOARDWELL_BUILD_TREE, HOARDWELL_SOURCE_TREE})
                QVERIFY2(contents.find(tree) == std::string::npos, qPrintable(name + " names " + tree));
        }
        // Requiring the desktop entry keeps the test from passing on an empty or misplaced
        // Resources folder; the message lists what was scanned.
        QVERIFY2(textFiles.contains("Contents/Resources/dev.corvane.hoardwell.desktop"), qPrintable(textFiles.join(", ")));
    }

    // Each row pairs an items document with the reason the tool must give after its fixed prefix.
    void signFeedNamesTheFaultyField_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("error");
        // Encodes 64 'x' bytes, so every row that has a signature carries a well-formed base64 one
        // and the named field stays the only fault.
        QString signature = QString::fromStdString(encodeBase64(std::string(64, 'x')));
        QTest::newRow("length as text")
            << "{\"items\": [{\"version\": \"1.1.0\", \"build\": \"101\", \"url\": \"https://example.com/a.tar\", "
               "\"length\": \"10\", \"signature\": \"" + signature + "\"}]}"
            << "items[0].length is not a whole number above 0";
        QTest::newRow("no signature")
            << "{\"items\": [{\"version\": \"1\", \"build\": \"2\", \"url\": \"http://h/a\", \"length\": 1}]}"
            << "items[0].signature is missing";
        // The tool must report this exact byte offset, 14, for the trailing comma before the
        // closing brace.
        QTest::newRow("trailing comma") << "{\"items\": [],}" << "the items document is not JSON (at byte 14)";
    }
    void signFeedNamesTheFaultyField() {
        QFETCH(QString, items);
        QFETCH(QString, error);
        TemporaryFolder folder;
        // A freshly made secret key, base64 with a line end, so the run gets as far as the items
        // document before it fails.
        writeFileAtomically(folder.path / "secret", encodeBase64(makeSigningKeyPair().secretKey) + "\n");
        writeFileAtomically(folder.path / "items.json", items.toStdString());
        auto run = varnelSign({"sign-feed", path(folder.path / "secret"), path(folder.path / "items.json"),
                               path(folder.path / "feed.json")});
        QVERIFY(run.status != 0);
        QCOMPARE(run.errors, "varnel-sign: The update feed is malformed: " + error + ".\n");
        // A refused feed must not leave a partial or empty feed file.
        QVERIFY(!std::filesystem::exists(folder.path / "feed.json"));
    }

    // Each row's expected text need only appear somewhere in standard error.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no command") << QStringList{} << "usage:";
        QTest::newRow("unknown command") << QStringList{"verify"} << "usage:";
        // The '@' marks a file in the temporary folder, which does not exist until the test runs;
        // the loop in refusals expands it.
        QTest::newRow("not a key") << QStringList{"public-key", "@notakey"} << "holds no secret signing key";
        // generate-key must refuse to overwrite a file that already exists; the expected text is
        // the system's message for that error.
        QTest::newRow("existing key file") << QStringList{"generate-key", "@existing"} << "File exists";
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        TemporaryFolder folder;
        // Valid base64 text that does not hold a secret signing key.
        writeFileAtomically(folder.path / "notakey", "c2hvcnQ=\n");
        writeFileAtomically(folder.path / "existing", "keep me");
        // Each '@name' argument becomes the path of that file in this run's temporary folder.
        for (auto& argument : arguments)
            if (argument.startsWith('@')) argument = path(folder.path / argument.mid(1).toStdString());
        auto run = varnelSign(arguments);
        QVERIFY(run.status != 0);
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        // Whichever command ran, the existing file must stay unchanged.
        QCOMPARE(readFile(folder.path / "existing"), std::string("keep me"));
    }
};

QTEST_GUILESS_MAIN(VarnelSignToolTests)
#include "VarnelSignToolTests.moc"
