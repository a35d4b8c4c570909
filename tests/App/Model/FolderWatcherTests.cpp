// The folder watcher on real file writes: which names each way of saving delivers, the
// batching, subfolders, and the folder's life before, during and after the watcher's.

#include <QSaveFile>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <fstream>

#include "App/Model/FolderWatcher.h"
#include "App/Support/Waiting.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::TemporaryFolder;

namespace {

using Names = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Any delivered name that starts with this prefix is sorted out by the Recorder's handler, so
// markers never show up in batches or in the expected names.
const std::string markerPrefix = ".marker-";

// Opens with truncation, so an existing file is overwritten through its own name rather than
// replaced. Empty text still creates or empties the file, which is how mark() makes its markers.
void writeInPlace(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The batches a watcher delivers and when, but for the markers a test writes to learn that
// the watcher has delivered everything before them: events come in the order they happened.
struct Recorder {
    // The handler's lambda captures copies of these shared pointers. The vectors the watcher fills
    // are then the same ones the Recorder reads, however long the watcher keeps the handler.
    std::shared_ptr<std::vector<Names>> batches = std::make_shared<std::vector<Names>>();
    std::shared_ptr<std::vector<Clock::time_point>> deliveries = std::make_shared<std::vector<Clock::time_point>>();
    std::shared_ptr<Names> markersSeen = std::make_shared<Names>();
    // Counts the markers written so far; marked() looks only for the latest one.
    int markersWritten = 0;

    // Each delivery is split in two: markers go to markersSeen, and every other name is kept as
    // one batch in its original order.
    FolderWatcher::Handler handler() {
        return [batches = batches, deliveries = deliveries, markersSeen = markersSeen](const Names& names) {
            Names batch;
            for (const auto& name : names)
                (name.starts_with(markerPrefix) ? *markersSeen : batch).push_back(name);
            // A delivery that holds only markers records nothing. This keeps batches and
            // deliveries the same length, and it means a marker alone never counts as a batch.
            if (batch.empty()) return;
            batches->push_back(batch);
            deliveries->push_back(Clock::now());
        };
    }
    // Writes a marker after the changes made so far; marked() tells when it has come.
    void mark(const std::filesystem::path& folder) {
        // The counter is raised before the name is made, so the first marker is the prefix plus
        // "1". Each marker name is new, so an earlier marker can never satisfy marked().
        writeInPlace(folder / (markerPrefix + std::to_string(++markersWritten)), "");
    }
    bool marked() const {
        // Events arrive in the order they happened, so once the latest marker has been seen, every
        // change made before it has been delivered.
        return std::count(markersSeen->begin(), markersSeen->end(), markerPrefix + std::to_string(markersWritten)) > 0;
    }
    // All names delivered, a name repeated across neighbouring batches counted once.
    Names names() const {
        // Only neighbouring repeats are dropped. For example, batches {a, a} and {a, b} give a, b,
        // but a single batch {a, b, a} keeps all three.
        Names all;
        for (const auto& batch : *batches)
            for (const auto& name : batch)
                if (all.empty() || all.back() != name) all.push_back(name);
        return all;
    }
    // Unlike names(), this counts every name in every batch, repeats included.
    size_t total() const {
        size_t count = 0;
        for (const auto& batch : *batches) count += batch.size();
        return count;
    }
};

// QSaveFile writes to a separate file and puts it in place of the target only on commit(), so the
// watcher sees a rename rather than a write to the file itself.
void saveAtomically(const std::filesystem::path& file, const std::string& text) {
    QSaveFile save(QString::fromStdString(file.string()));
    QVERIFY(save.open(QIODevice::WriteOnly));
    save.write(text.data(), static_cast<qint64>(text.size()));
    QVERIFY(save.commit());
}

// Whether `expected` appears in `names` in order, other names allowed between.
bool inOrder(const Names& names, const Names& expected) {
    // Greedy subsequence match with an index into expected. For example, names {x.tmp, y, x}
    // against expected {x.tmp, x}: the index moves 0→1 at x.tmp, y is skipped, and x moves it to
    // 2, which equals the size, so the result is true. An empty expected list is always true.
    size_t next = 0;
    for (const auto& name : names)
        if (next < expected.size() && name == expected[next]) ++next;
    return next == expected.size();
}

// A short look for deliveries that must not come: a busy machine only shortens what it sees.
void lookForStrays() { QTest::qWait(900); }

}  // namespace

// Each test slot makes its own temporary folder, recorder and watcher, so nothing carries over
// between slots.
class FolderWatcherTests : public QObject {
    Q_OBJECT

private slots:
    // The expected lists are checked with inOrder, so they give a required order, not the complete
    // set of delivered names.
    void writeMethods_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("in place") << "in place" << QStringList{"Syndicator.lua"};
        QTest::newRow("temporary file and rename") << "rename" << QStringList{"Syndicator.lua.tmp", "Syndicator.lua"};
        // Only the final name is required; whatever name QSaveFile writes to first may come in
        // between.
        QTest::newRow("atomic save of a new file") << "save new" << QStringList{"Auctionator.lua"};
        QTest::newRow("atomic save of an existing file") << "save existing" << QStringList{"Syndicator.lua"};
        // The backup row expects the moved-away name between two events for the original name.
        QTest::newRow("rename to .bak, then write")
            << "backup" << QStringList{"Syndicator.lua", "Syndicator.lua.bak", "Syndicator.lua"};
        // The row expects the bare file name even though the change is inside Sub.
        QTest::newRow("existing subfolder") << "subfolder" << QStringList{"Syndicator.lua"};
        // The new subfolder must be named before the file written inside it right after it was
        // made.
        QTest::newRow("subfolder made later") << "new subfolder" << QStringList{"Later", "Syndicator.lua"};
        QTest::newRow("delete") << "delete" << QStringList{"Syndicator.lua"};
        // 10 MB in 4 KB chunks is 2560 separate flushed writes.
        QTest::newRow("10 MB in 4 KB chunks") << "chunked" << QStringList{"Syndicator.lua"};
    }

    void writeMethods() {
        QFETCH(QString, method);
        QFETCH(QStringList, expected);
        TemporaryFolder folder;
        const auto file = folder.path / "Syndicator.lua";
        writeInPlace(file, "SYNDICATOR_DATA = {}\n");
        // Sub and its file exist before the watcher starts, so the "subfolder" row changes a
        // folder that was already there.
        std::filesystem::create_directories(folder.path / "Sub");
        writeInPlace(folder.path / "Sub" / "Syndicator.lua", "old\n");

        Recorder recorder;
        FolderWatcher watcher(folder.path, recorder.handler());
        // Checked before any change is made, so a watcher that failed to start shows up as such
        // rather than as missing names.
        QVERIFY(watcher.isRunning());
        if (method == "in place") writeInPlace(file, "SYNDICATOR_DATA = {1}\n");
        if (method == "rename") {
            writeInPlace(folder.path / "Syndicator.lua.tmp", "new\n");
            // Renames over the existing Syndicator.lua, replacing it.
            std::filesystem::rename(folder.path / "Syndicator.lua.tmp", file);
        }
        if (method == "save new") saveAtomically(folder.path / "Auctionator.lua", "AUCTIONATOR = {}\n");
        if (method == "save existing") saveAtomically(file, "SYNDICATOR_DATA = {2}\n");
        if (method == "backup") {
            std::filesystem::rename(file, folder.path / "Syndicator.lua.bak");
            writeInPlace(file, "new\n");
        }
        if (method == "subfolder") writeInPlace(folder.path / "Sub" / "Syndicator.lua", "new\n");
        if (method == "new subfolder") {
            std::filesystem::create_directories(folder.path / "Later");
            writeInPlace(folder.path / "Later" / "Syndicator.lua", "new\n");
        }
        if (method == "delete") std::filesystem::remove(file);
        if (method == "chunked") {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            const std::string chunk(4096, 'x');
            // Each chunk is flushed, so it reaches the file as its own write rather than being
            // gathered in the stream's buffer.
            for (int written = 0; written < 10 * 1024 * 1024; written += 4096) {
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                out.flush();
            }
        }
        recorder.mark(folder.path);
        // Once the marker is seen, every event from the changes above has been delivered, so the
        // checks below see all of them.
        WAIT_FOR(recorder.marked(), "the marker written after the changes");

        Names wanted;
        for (const QString& name : expected) wanted.push_back(name.toStdString());
        const Names names = recorder.names();
        QStringList delivered;
        for (const auto& name : names) delivered << QString::fromStdString(name);
        // On failure, the message lists every name that was delivered.
        QVERIFY2(inOrder(names, wanted), qPrintable(delivered.join(", ")));
        // total() counts repeats, so the 2560 chunk writes must come through as no more than 4
        // names across all batches.
        if (method == "chunked") QVERIFY(recorder.total() <= 4);  // a thousand modifications, merged
    }

    // Each save is one change, however many writes it takes: saved twice before the watcher
    // reads its events, the file is named twice in that one batch.
    void everySaveIsNamed_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("saves");
        QTest::newRow("in place, once") << "in place" << 1;
        QTest::newRow("in place, twice") << "in place" << 2;
        QTest::newRow("in place, three times") << "in place" << 3;
        QTest::newRow("atomic save, twice") << "atomic" << 2;
        QTest::newRow("in 4 KB chunks, twice") << "chunked" << 2;
    }
    void everySaveIsNamed() {
        QFETCH(QString, method);
        QFETCH(int, saves);
        TemporaryFolder folder;
        const auto file = folder.path / "Syndicator.lua";
        writeInPlace(file, "SYNDICATOR_DATA = {}\n");
        Recorder recorder;
        FolderWatcher watcher(folder.path, recorder.handler());
        // The saves run back to back with no waiting, so they all fall inside the watcher's one
        // batch.
        for (int save = 1; save <= saves; ++save) {
            const std::string text = "SYNDICATOR_DATA = {" + std::to_string(save) + "}\n";
            if (method == "in place") writeInPlace(file, text);
            if (method == "atomic") saveAtomically(file, text);
            if (method == "chunked") {
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                // 64 chunks of 4096 bytes is 256 KB per save, made of 64 flushed writes.
                for (int chunk = 0; chunk < 64; ++chunk) {
                    out << std::string(4096, 'x');
                    out.flush();
                }
            }
        }
        recorder.mark(folder.path);
        WAIT_FOR(recorder.marked(), "the marker written after the saves");
        // Deliveries that hold only markers are dropped by the handler, so this counts the saves'
        // batches alone.
        QCOMPARE(recorder.batches->size(), size_t(1));
        const Names& batch = recorder.batches->front();
        // Only the exact name counts, so any other name a save produces is ignored. For example,
        // two chunked saves make 128 writes but must give a count of 2.
        QCOMPARE(static_cast<int>(std::count(batch.begin(), batch.end(), std::string("Syndicator.lua"))), saves);
    }

    void burstsComeInBatches() {
        TemporaryFolder folder;
        Recorder recorder;
        FolderWatcher watcher(folder.path, recorder.handler());
        // Taken before the first write, so the elapsed time below covers the whole burst.
        const auto firstWrite = Clock::now();
        // 20 writes 50 ms apart spread the burst over about a second.
        for (int n = 0; n < 20; ++n) {
            writeInPlace(folder.path / ("File" + std::to_string(n) + ".lua"), "x");
            QTest::qWait(50);
        }
        recorder.mark(folder.path);
        WAIT_FOR(recorder.marked(), "the marker written after the writes");
        // About a second of writes: the first at once, then at most one batch per half second
        // (less the millisecond its timer rounds away), so a busy machine that draws the writes
        // out allows more.
        QVERIFY(recorder.batches->size() >= 2);
        // Dividing one duration by another gives a truncated whole count. For example, with a 500
        // ms interval and a last delivery 1200 ms after the first write: 1200 / 499 = 2, so at
        // most 3 batches are allowed.
        const auto allowed = 1 + (recorder.deliveries->back() - firstWrite) /
                                     (FolderWatcher::batchInterval - std::chrono::milliseconds(1));
        QVERIFY2(recorder.batches->size() <= static_cast<size_t>(allowed),
                 qPrintable(QStringLiteral("%1 batches, at most %2 allowed").arg(recorder.batches->size()).arg(allowed)));
        // A file named in two neighbouring batches is counted once, so this checks that all 20
        // files were named.
        QCOMPARE(recorder.names().size(), size_t(20));
        QCOMPARE(recorder.batches->front().front(), std::string("File0.lua"));
    }

    void nothingBeforeConstructionOrAfterDestruction() {
        TemporaryFolder folder;
        Recorder recorder;
        // Written before the watcher exists; the check after the marker below shows this write is
        // never reported.
        writeInPlace(folder.path / "Syndicator.lua", "before");
        auto watcher = std::make_unique<FolderWatcher>(folder.path, recorder.handler());
        recorder.mark(folder.path);
        WAIT_FOR(recorder.marked(), "the marker written after the watcher began");
        // The marker itself is not recorded as a batch, so an empty list here means nothing
        // earlier came through.
        QVERIFY(recorder.batches->empty());

        writeInPlace(folder.path / "Syndicator.lua", "during");
        WAIT_FOR(!recorder.batches->empty(), "the change made while watching");
        writeInPlace(folder.path / "Auctionator.lua", "pending");  // inside the half second, then gone
        // Destroying the watcher must drop the pending Auctionator.lua change as well as every
        // later one.
        watcher.reset();
        writeInPlace(folder.path / "Syndicator.lua", "after");
        lookForStrays();
        // Only the write made while watching may appear.
        QCOMPARE(recorder.names(), Names{"Syndicator.lua"});
    }

    void aFolderDeletedAndMadeAnewIsWatchedAgain() {
        TemporaryFolder base;
        const auto folder = base.path / "SavedVariables";
        // The subfolder means that removing the folder also removes a folder nested inside it.
        std::filesystem::create_directories(folder / "Sub");
        Recorder recorder;
        FolderWatcher watcher(folder, recorder.handler());
        // The whole watched folder is removed while the watcher is running.
        std::filesystem::remove_all(folder);

        std::filesystem::create_directories(folder);
        writeInPlace(folder / "Syndicator.lua", "again");
        // inOrder is used because the removal may deliver other names before this one.
        WAIT_FOR(inOrder(recorder.names(), Names{"Syndicator.lua"}), "the save in the folder made anew");
        // Only batches are cleared; deliveries is not used in this test.
        recorder.batches->clear();
        writeInPlace(folder / "Syndicator.lua", "once more");
        recorder.mark(folder);
        WAIT_FOR(recorder.marked(), "the marker written after the save");
        // After the clear, the second write in the remade folder must be the only name delivered.
        QCOMPARE(recorder.names(), Names{"Syndicator.lua"});
    }

    void aWatcherThatCannotStartStaysSilent() {
        Recorder recorder;
        // A path with a missing root: constructing the watcher must not throw, and it must report
        // that it is not running.
        FolderWatcher watcher("/nonexistent-root-folder/WTF/SavedVariables", recorder.handler());
        QVERIFY(!watcher.isRunning());
        lookForStrays();
        QVERIFY(recorder.batches->empty());
    }
};

// QTEST_MAIN supplies main(), which runs every private slot in turn.
QTEST_MAIN(FolderWatcherTests)
#include "FolderWatcherTests.moc"
