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
    return json(bytes).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string written(std::string_view bytes) {
    std::string out;
    appendJSONString(out, bytes);
    return out;
}

}  // namespace

TEST(JSONTextWriter, StringsAreEscapedAndRepairedAsTheReferenceWriterDoes) {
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
        for (char& c : bytes) c = static_cast<char>(byte(random) < 160 ? byte(random) % 128 : byte(random));
        ASSERT_EQ(written(bytes), referenceString(bytes));
    }
}

TEST(JSONTextWriter, EmptyAndNestedContainersTakeThePublishedLayout) {
    const json value = {{"a", json::array()},
                        {"b", json::object()},
                        {"c", {1, json::array({json::object(), 2.5}), "x"}},
                        {"d", {{"e", nullptr}, {"f", false}}},
                        {"g", -9223372036854775807LL - 1},
                        {"h", 18446744073709551615ULL}};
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
    EXPECT_EQ(prettyJSON("a/b"), "\"a/b\"");
}

TEST(JSONTextWriter, SnapshotRecordsComeInSortedKeyOrder) {
    // The reference tree sorts members itself, so the same text back means the records
    // wrote theirs sorted; the sample has every optional member somewhere.
    const std::string text = encodeSnapshot(hoardwell::testing::sampleSnapshot());
    EXPECT_EQ(prettyJSON(json::parse(text)), text);
}
