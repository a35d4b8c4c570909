/*
 * Checks JSONTextWriter and prettyJSON against nlohmann::json as an independent reference. It
 * covers string escaping and repair of broken UTF-8, and the published pretty layout. It also
 * checks sorted keys in snapshot records, and that text handed to a sink in pieces joins to the
 * same text as writing to one string. Random inputs use fixed seeds, so a failure repeats on every
 * run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "InventoryCore/Valuation/JSONTextWriter.h"
#include "InventoryCore/Valuation/PrettyJSON.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"

using namespace hoardwell;
using nlohmann::json;

namespace {

// nlohmann's own writer, which replaces broken UTF-8 the same way, as the independent reference.
std::string referenceString(const std::string& bytes) {
    // dump(-1) gives compact text, and ensure_ascii false keeps non-ASCII bytes as they are. The
    // replace handler swaps each invalid UTF-8 sequence for U+FFFD instead of throwing.
    return json(bytes).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string written(std::string_view bytes) {
    std::string out;
    appendJSONString(out, bytes);
    return out;
}

}  // namespace

TEST(JSONTextWriter, StringsAreEscapedAndRepairedAsTheReferenceWriterDoes) {
    // Cases cover control characters, an embedded NUL and valid multi-byte text. They also cover
    // broken forms: lone and truncated leads, overlong encodings, surrogates, code points past
    // U+10FFFF, stray continuation bytes and five-byte leads.
    const std::string cases[] = {
        "plain", "", "quote \" backslash \\ slash /", std::string("nul \0 end", 9), "\x01\x08\t\n\x0b\x0c\r\x1f\x7f",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xff\xfe", "\xC3", "\xE2\x82", "\xE2\x82" "A", "\xE0\x80\x80",
        "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x90\x80", "\xC0\xAF", "\x80\x80", "ok\xF8\x88\x80\x80\x80ok",
    };
    for (const auto& bytes : cases) EXPECT_EQ(written(bytes), referenceString(bytes)) << referenceString(bytes);

    std::mt19937 random(13);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 24);
    for (int run = 0; run < 5000; ++run) {
        std::string bytes(length(random), '\0');
        // About five in eight bytes are ASCII, so control characters and valid text mix with high
        // bytes. The byte value is drawn separately from the draw that picks the kind.
        for (char& c : bytes) c = static_cast<char>(byte(random) < 160 ? byte(random) % 128 : byte(random));
        ASSERT_EQ(written(bytes), referenceString(bytes));
    }
}

TEST(JSONTextWriter, EmptyAndNestedContainersTakeThePublishedLayout) {
    // Values cover empty containers nested at depth, null, false and a double. They also hold the
    // int64 minimum and uint64 maximum, which must print exactly.
    const json value = {{"a", json::array()},
                        {"b", json::object()},
                        {"c", {1, json::array({json::object(), 2.5}), "x"}},
                        {"d", {{"e", nullptr}, {"f", false}}},
                        {"g", -9223372036854775807LL - 1},
                        {"h", 18446744073709551615ULL}};
    // Each level indents two spaces, keys and values are joined by " : ", and empty arrays and
    // objects stay on one line.
    EXPECT_EQ(prettyJSON(value),
              "{\n"
              "  \"a\" : [],\n"
              "  \"b\" : {},\n"
              "  \"c\" : [\n"
              "    1,\n"
              "    [\n"
              "      {},\n"
              "      2.5\n"
              "    ],\n"
              "    \"x\"\n"
              "  ],\n"
              "  \"d\" : {\n"
              "    \"e\" : null,\n"
              "    \"f\" : false\n"
              "  },\n"
              "  \"g\" : -9223372036854775808,\n"
              "  \"h\" : 18446744073709551615\n"
              "}");
    EXPECT_EQ(prettyJSON(json::array()), "[]");
    // A slash is written unescaped.
    EXPECT_EQ(prettyJSON("a/b"), "\"a/b\"");
}

TEST(JSONTextWriter, SnapshotRecordsComeInSortedKeyOrder) {
    // The reference tree sorts members itself, so the same text back means the records
    // wrote theirs sorted; the sample has every optional member somewhere.
    const std::string text = encodeSnapshot(hoardwell::testing::sampleSnapshot());
    EXPECT_EQ(prettyJSON(json::parse(text)), text);
}

TEST(JSONTextWriter, TextHandedOnInPiecesIsTheSameText) {
    // Long texts with escapes, broken UTF-8 and multi-byte characters across the places
    // where the writer hands on its buffer.
    json value = json::array();
    std::mt19937 random(29);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 9000);
    for (int run = 0; run < 60; ++run) {
        std::string bytes(length(random), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random) < 200 ? 'a' + byte(random) % 26 : byte(random));
        // Each element's members are written below in sorted key order (more, n, text) to match
        // prettyJSON.
        value.push_back({{"text", bytes}, {"n", run}, {"more", {"caf\xC3\xA9 \"x\"", 0.5}}});
    }
    std::string whole;
    JSONTextWriter(whole).string("head");
    EXPECT_EQ(whole, "\"head\"");

    const std::string expected = prettyJSON(value);
    // Confirms the expected text is valid JSON holding the same data as the reference writer's
    // output.
    EXPECT_EQ(json::parse(expected), json::parse(value.dump(-1, ' ', false, json::error_handler_t::replace)));
    // Piece sizes range from one byte to 64 KiB, so the hand-on points fall inside escapes and
    // multi-byte characters.
    for (size_t pieceBytes : {size_t{1}, size_t{100}, size_t{4096}, size_t{1} << 16}) {
        std::string joined;
        size_t largest = 0;
        JSONTextWriter out(
            [&](std::string_view piece) {
                joined.append(piece);
                largest = std::max(largest, piece.size());
            },
            pieceBytes);
        out.beginArray();
        for (const auto& element : value) {
            out.beginObject();
            out.key("more");
            out.beginArray();
            out.string(element["more"][0].get<std::string>());
            out.real(element["more"][1].get<double>());
            out.endArray();
            out.key("n");
            out.integer(element["n"].get<int64_t>());
            out.key("text");
            out.string(element["text"].get<std::string>());
            out.endObject();
        }
        out.endArray();
        // finish hands on the text still buffered before joined is compared.
        out.finish();
        EXPECT_EQ(joined, expected) << pieceBytes;
        // A piece outgrows the buffer only by what one value needs.
        EXPECT_LE(largest, std::max(pieceBytes, size_t{6} * 4100)) << pieceBytes;
    }

    const InventorySnapshot snapshot = hoardwell::testing::sampleSnapshot();
    std::string streamed;
    encodeSnapshot(snapshot, [&](std::string_view piece) { streamed.append(piece); });
    // The sink form of encodeSnapshot must give the same bytes as the string form.
    EXPECT_EQ(streamed, encodeSnapshot(snapshot));
}
