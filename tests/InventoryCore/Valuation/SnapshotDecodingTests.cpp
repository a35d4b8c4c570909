// The streaming snapshot reader against the reference that reads through a full JSON tree,
// and what it adds: error texts that name the file, and reading without item history.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/TreeSnapshotDecoder.h"
#include "Platform/Files.h"
#include "Platform/UTF8.h"

using namespace hoardwell;
using hoardwell::testing::decodersDisagree;
using hoardwell::testing::decodeSnapshotInPieces;
using hoardwell::testing::readingWaysDisagree;
using hoardwell::testing::sampleSnapshot;
using nlohmann::json;

namespace {

const std::filesystem::path fixtures = HOARDWELL_FIXTURES;

// The sample's text with `from` replaced by `to` once.
std::string sampleWith(std::string_view from, std::string_view to) {
    std::string text = snapshotJSON(sampleSnapshot()).dump();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string decodingError(std::string_view text, std::string_view fileName = "snapshot.json",
                          SnapshotReadOptions options = {}) {
    try {
        decodeSnapshot(text, fileName, options);
    } catch (const SnapshotDecodingError& error) {
        return error.what();
    }
    return "(decoded)";
}

// The golden file, the command-line tool's and the fuzz target's seeds.
std::vector<std::filesystem::path> fixtureFiles() {
    std::vector<std::filesystem::path> files = {fixtures / "valuation" / "golden" / "snapshot.json",
                                                fixtures / "cli" / "snapshot.json"};
    const auto corpus = fixtures / ".." / ".." / "fuzz" / "corpus" / "SnapshotDecoderFuzzer";
    if (std::filesystem::is_directory(corpus))
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) files.push_back(entry.path());
    return files;
}

struct Case {
    const char* name;
    std::string text;
};

// Texts at the edges of JSON and of the snapshot's shape.
std::vector<Case> edgeCases() {
    const std::string good = snapshotJSON(sampleSnapshot()).dump();
    return {
        {"member written twice, last valid", sampleWith("\"count\":40", "\"count\":\"x\",\"count\":40")},
        {"member written twice, last invalid", sampleWith("\"count\":40", "\"count\":40,\"count\":\"x\"")},
        {"optional written, then null", sampleWith("\"unitPrice\":2450", "\"unitPrice\":2450,\"unitPrice\":null")},
        {"required member null", sampleWith("\"decision\":\"keep\"", "\"decision\":null")},
        {"optional record null", sampleWith("\"prices\":{", "\"prices\":null,\"x\":{")},
        {"escaped member name", sampleWith("\"decision\":", "\"d\\u0065cision\":")},
        {"unknown member of every kind", sampleWith("\"count\":40", "\"count\":40,\"extra\":[{\"a\":[1,-2.5e3,true,null]},\"\\u00e9\"]")},
        {"unknown member with a broken atom", sampleWith("\"count\":40", "\"count\":40,\"extra\":tru")},
        {"unknown member with a bad escape", sampleWith("\"count\":40", "\"count\":40,\"extra\":\"\\x\"")},
        {"shape error before a syntax error", sampleWith("\"count\":40", "\"count\":\"x\",\"extra\":[1 2]")},
        {"two shape errors out of field order", sampleWith("\"count\":40", "\"count\":\"x\",\"id\":5")},
        {"missing and wrong members", sampleWith("\"folder\":", "\"gone\":").replace(1, 0, "\"items\":7,")},
        {"error in a later element", sampleWith("\"place\":\"mail\"", "\"place\":\"inbox\"")},
        {"integer as -0", sampleWith("\"count\":40", "\"count\":-0")},
        {"integer as 1.0", sampleWith("\"count\":40", "\"count\":1.0")},
        {"integer as 1e2", sampleWith("\"count\":40", "\"count\":1e2")},
        {"integer of 2^63", sampleWith("\"count\":40", "\"count\":9223372036854775808")},
        {"integer of -2^63", sampleWith("\"count\":40", "\"count\":-9223372036854775808")},
        {"integer with a leading zero", sampleWith("\"count\":40", "\"count\":040")},
        {"real as a large integer", sampleWith("\"saleRate\":0.25", "\"saleRate\":123456789012345678901234567890")},
        {"real beyond a double", sampleWith("\"saleRate\":0.25", "\"saleRate\":1e400")},
        {"real below the smallest double", sampleWith("\"saleRate\":0.25", "\"saleRate\":2.5e-400")},
        {"real as a lone minus", sampleWith("\"saleRate\":0.25", "\"saleRate\":-")},
        {"lone surrogate", sampleWith("\"Iron Ore\"", "\"\\ud800\"")},
        {"surrogate pair", sampleWith("\"Iron Ore\"", "\"\\ud83d\\ude00\"")},
        {"bytes that are not UTF-8", sampleWith("Iron Ore", "Iron \xff\xfe Ore")},
        {"control character in a name", sampleWith("Iron Ore", "Iron\tOre")},
        {"trailing content", good + " x"},
        {"trailing bracket", good + "}"},
        {"second document", good + good},
        {"trailing white space", good + " \n\t\r"},
        {"unclosed", good.substr(0, good.size() - 1)},
        {"top level array", "[" + good + "]"},
        {"top level array, broken", "[1 2]"},
        {"top level number", "5"},
        {"top level number and more", "5 6"},
        {"top level null", "null"},
        {"top level string", "\"x\""},
        {"empty", ""},
        {"only white space", "  \n"},
        {"byte order mark", "\xEF\xBB\xBF" + good},
    };
}

}  // namespace

TEST(SnapshotDecoding, AgreesWithTheTreeReaderOnTheFixtureFiles) {
    const std::vector<std::filesystem::path> files = fixtureFiles();
    for (const auto& file : files) {
        const std::string text = readFile(file);
        EXPECT_EQ(decodersDisagree(text), std::nullopt) << file;
    }
    EXPECT_EQ(decodeSnapshot(readFile(files[0])), hoardwell::testing::treeDecodeSnapshot(readFile(files[0])));
}

TEST(SnapshotDecoding, AgreesWithTheTreeReaderOnEdgesOfJSON) {
    for (const auto& c : edgeCases()) EXPECT_EQ(decodersDisagree(c.text), std::nullopt) << c.name;
}

TEST(SnapshotDecoding, ReadingPieceByPieceAgreesWithReadingTheWholeDocument) {
    for (const auto& file : fixtureFiles()) EXPECT_EQ(readingWaysDisagree(readFile(file)), std::nullopt) << file;
    for (const auto& c : edgeCases()) EXPECT_EQ(readingWaysDisagree(c.text), std::nullopt) << c.name;

    // What the quick scan of brackets and strings must get right, or leave to the whole read.
    const std::string pretty = encodeSnapshot(sampleSnapshot());
    std::string crlf;
    for (char c : pretty) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    json noItems = snapshotJSON(sampleSnapshot());
    noItems["items"] = json::array();
    json itemNotObject = snapshotJSON(sampleSnapshot());
    itemNotObject["items"][1] = 5;
    const Case cases[] = {
        {"the published layout", pretty},
        {"line breaks of CR LF", crlf},
        {"brackets and quotes in a name", sampleWith("Iron Ore", "Iron ]}\\\" [{ Ore")},
        {"a name ending in a backslash", sampleWith("Iron Ore", "Iron Ore\\\\")},
        {"no items", noItems.dump()},
        {"items not an array", sampleWith("\"items\":[", "\"items\":7,\"x\":[")},
        {"an item that is not an object", itemNotObject.dump()},
        {"items written twice", sampleWith("{", "{\"items\":[],")},
        {"items under an escaped name", sampleWith("\"items\":", "\"it\\u0065ms\":")},
        {"a comma after the last item", sampleWith("}],\"prices\"", "},],\"prices\"")},
        {"an unknown member holding brackets", sampleWith("{", "{\"aaa\":[1,{\"b\":\"]}\"}],")},
        {"an unknown member that is not JSON", sampleWith("{", "{\"aaa\":[1,{]],")},
        {"a closing bracket of the wrong kind", sampleWith("}],\"prices\"", "}},\"prices\"")},
        {"an item left open", sampleWith("}],\"prices\"", "],\"prices\"")},
        {"nothing after the items", sampleWith("],\"prices\"", "]")},
        {"a broken member name", sampleWith("\"folder\"", "\"folder")},
    };
    for (const auto& c : cases) EXPECT_EQ(readingWaysDisagree(c.text), std::nullopt) << c.name;

    // An escape at every place in the scan's blocks of sixteen bytes.
    for (size_t offset = 0; offset < 40; ++offset) {
        const std::string text = sampleWith("Iron Ore", std::string(offset, 'x') + "\\\"]}\\\\");
        EXPECT_EQ(readingWaysDisagree(text), std::nullopt) << offset;
        ASSERT_EQ(decodeSnapshot(text).items[0].name, std::string(offset, 'x') + "\"]}\\");
    }
}

TEST(SnapshotDecoding, ReadingInPiecesAgreesWhereTheTextOutgrowsItsWindow) {
    // Each part larger than the megabyte the reader starts with: the members before the
    // items, the items and the members after them.
    InventorySnapshot large = sampleSnapshot();
    const InventorySnapshot sample = sampleSnapshot();
    for (size_t copy = 0; copy < 4000; ++copy) {
        large.characters.push_back(sample.characters[copy % sample.characters.size()]);
        for (const InventoryWarning& warning : sample.warnings) large.warnings.push_back(warning);
        ValuedItem item = sample.items[copy % sample.items.size()];
        item.id += "-" + std::to_string(copy);
        large.items.push_back(std::move(item));
    }
    const std::string text = encodeSnapshot(large);
    const size_t items = text.find("\n  \"items\""), after = text.find("\n  \"prices\"");
    ASSERT_GT(items, size_t{1} << 20);
    ASSERT_GT(after - items, size_t{1} << 20);
    ASSERT_GT(text.size() - after, size_t{1} << 20);
    EXPECT_EQ(decodeSnapshotInPieces(text), large);
    EXPECT_EQ(readingWaysDisagree(text), std::nullopt);

    // Faults near the end, found after the window has moved on; the whole read words them.
    const auto replacedLast = [&](std::string_view from, std::string_view to) {
        std::string damaged = text;
        const size_t at = damaged.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        damaged.replace(at, from.size(), to);
        return damaged;
    };
    const auto errorOf = [](const std::function<InventorySnapshot()>& decode) {
        try {
            decode();
        } catch (const SnapshotDecodingError& error) {
            return std::string(error.what());
        }
        return std::string("(decoded)");
    };
    const std::pair<std::string, std::string> cases[] = {
        {replacedLast("\"reason\" : \"", "\"reason\" : 5, \"x\" : \""),
         "snapshot.json: items[" + std::to_string(large.items.size() - 1) + "].reason is not a string"},
        {replacedLast("\"kind\" : \"", "\"kind\" : \"\\x"), "snapshot.json is not valid JSON: it holds a malformed string."},
        {replacedLast("}", "}}"), "snapshot.json is not valid JSON: its structure is broken."},
        {replacedLast("\"totals\"", "\"items\" : [], \"totals\""), "(decoded)"},
    };
    for (const auto& [damaged, error] : cases) {
        EXPECT_EQ(errorOf([&] { return decodeSnapshotInPieces(damaged); }), error);
        EXPECT_EQ(errorOf([&] { return decodeSnapshot(damaged, "snapshot.json", {.piecewise = false}); }), error);
    }
}

TEST(SnapshotDecoding, ReadingWithoutItemsCountsThemAndChecksOnlyTheirStructure) {
    const SnapshotReadOptions withoutItems{.itemHistory = false, .items = false};
    InventorySnapshot expected = sampleSnapshot();
    const size_t itemCount = expected.items.size();
    expected.items.clear();
    const auto read = [&](const std::string& text) {
        size_t count = 0;
        InventorySnapshot snapshot = decodeSnapshot(text, "snapshot.json", withoutItems, &count);
        EXPECT_EQ(count, itemCount);
        return snapshot;
    };
    EXPECT_EQ(read(encodeSnapshot(sampleSnapshot())), expected);
    EXPECT_EQ(read(snapshotJSON(sampleSnapshot()).dump()), expected);

    // An item of the wrong shape goes unnoticed; text that is not JSON in the items does not.
    EXPECT_EQ(read(sampleWith("\"decision\":\"keep\"", "\"decision\":5")), expected);
    const std::string notJSON = "snapshot.json is not valid JSON: ";
    EXPECT_EQ(decodingError(sampleWith("Iron Ore", "Iron \xff Ore"), "snapshot.json", withoutItems),
              notJSON + "it holds bytes that are not UTF-8 text.");
    EXPECT_EQ(decodingError(sampleWith("\"Iron Ore\"", "\"Iron Ore"), "snapshot.json", withoutItems),
              notJSON + "it holds a malformed string.");
    EXPECT_EQ(decodingError(sampleWith("Iron Ore", "Iron\tOre"), "snapshot.json", withoutItems),
              notJSON + "it holds a malformed string.");
    json itemsObject = snapshotJSON(sampleSnapshot());
    itemsObject["items"] = json::object();
    EXPECT_EQ(decodingError(itemsObject.dump(), "snapshot.json", withoutItems), "snapshot.json: items is not an array");
    // The rest of the snapshot is read as always.
    EXPECT_EQ(decodingError(sampleWith("\"folder\":", "\"gone\":"), "snapshot.json", withoutItems),
              "snapshot.json: folder is missing");
}

TEST(SnapshotDecoding, ShapeErrorsKeepTheirTextsAndNameTheFile) {
    const std::string path = "/home/player/.local/share/Hoardwell/snapshot.json";
    EXPECT_EQ(decodingError(sampleWith("\"decision\":\"keep\"", "\"decision\":null"), path),
              path + ": items[0].decision is missing");
    EXPECT_EQ(decodingError(sampleWith("\"place\":\"mail\"", "\"place\":\"inbox\""), path),
              path + ": items[0].holdings[1].place has the unknown value \"inbox\"");
    EXPECT_EQ(decodingError("[]", path), path + ": the top level is not an object");
}

TEST(SnapshotDecoding, SyntaxErrorsNameTheFileAndQuoteNoBytes) {
    const std::string path = "/data/snapshot.json";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {sampleWith("Iron Ore", "Iron \xff\xfe Ore"), path + " is not valid JSON: it holds bytes that are not UTF-8 text."},
        {"", path + " is not valid JSON: it is empty."},
        {"{\"a\": [1 2]}", path + " is not valid JSON: its structure is broken."},
        {"{\"a\": 1e400}", path + " is not valid JSON: it holds a malformed number or one beyond the range of a double."},
        {"{\"a\": \"\\x\"}", path + " is not valid JSON: it holds a malformed string."},
    };
    for (const auto& c : cases) {
        const std::string error = decodingError(c.text, path);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(isValidUTF8(error)) << error;
    }
}

TEST(SnapshotDecoding, NestingBeyondTheLimitIsRefusedNotFollowed) {
    for (size_t depth : {600, 100000, 1000000}) {
        const std::string nested = std::string(depth, '[') + std::string(depth, ']');
        const std::string error = decodingError(sampleWith("\"count\":40", "\"count\":40,\"extra\":" + nested));
        EXPECT_EQ(error, "snapshot.json is not valid JSON: it nests values more than 512 levels deep.") << depth;
    }
    const std::string nested = std::string(400, '[') + std::string(400, ']');
    EXPECT_EQ(decodeSnapshot(sampleWith("\"count\":40", "\"count\":40,\"extra\":" + nested)), sampleSnapshot());
}

TEST(SnapshotDecoding, ReadingWithoutHistoryLeavesItOutUnchecked) {
    const SnapshotReadOptions withoutHistory{.itemHistory = false};
    InventorySnapshot expected = sampleSnapshot();
    for (ValuedItem& item : expected.items) item.history.clear();
    EXPECT_EQ(decodeSnapshot(encodeSnapshot(sampleSnapshot()), "snapshot.json", withoutHistory), expected);

    json damaged = snapshotJSON(sampleSnapshot());
    damaged["items"][0]["history"] = json::array({{{"date", 5}}});
    EXPECT_EQ(decodeSnapshot(damaged.dump(), "snapshot.json", withoutHistory), expected);
    EXPECT_EQ(decodingError(damaged.dump()), "snapshot.json: items[0].history[0].date is not a date of the form "
                                             "YYYY-MM-DDThh:mm:ssZ");
}
