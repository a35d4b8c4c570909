// Decoding the price sources against the bare cost of reading the same bytes: nlohmann's
// JSON parse for the service documents. The AppData.lua figure is compared with lua5.4 by
// bench/appdata_vs_lua.py, which asks this program to write its generated file to the path
// in HOARDWELL_BENCH_APPDATA.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/TradeSkillMaster/AppDataReader.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"
#include "Platform/Files.h"
#include "Platform/Numbers.h"

using namespace hoardwell;

namespace {

std::string number(int64_t value) { return integerText(value); }

std::string itemsDocument(int rows) {
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int64_t> price(1, 50'000'000);
    std::string body = R"({"region":"eu","set":"eu-silvermoon","label":"Silvermoon","faction":"horde","house":17,)"
                       R"("scanned":1700000000,"item_url":"https://umbral.example/forever/item/{id}",)"
                       R"("fields":["id","sfx","name","q","cls","sub","minp","mkt","med","qty","chg24","sold_per_day"],"rows":[)";
    for (int row = 0; row < rows; ++row) {
        if (row) body += ',';
        int64_t id = 1000 + row;
        body += "[" + number(id) + ",\"" + (row % 20 == 0 ? "of the Bear" : "") + "\",\"Generated Item " + number(id) +
                "\"," + number(row % 5) + "," + number(row % 17) + "," + number(row % 9) + "," + number(price(random)) +
                "," + number(price(random)) + "," + number(price(random)) + "," + number(row % 300) + "," +
                shortestText(static_cast<double>(row % 200) / 8 - 12) + "," + shortestText(static_cast<double>(row % 50) / 4) +
                "]";
    }
    return body + "]}";
}

std::string historyDocument(int items, int days) {
    std::mt19937_64 random(2);
    std::uniform_int_distribution<int64_t> price(1, 50'000'000);
    std::string body = R"({"house":17,"days":[)";
    for (int day = 0; day < days; ++day) body += (day ? "," : "") + number(1'700'000'000 + day * 86400);
    body += R"(],"fields":["minp","mkt","med","qty"],"items":{)";
    for (int item = 0; item < items; ++item) {
        body += (item ? ",\"" : "\"") + number(1000 + item) + "\":[";
        for (int day = 0; day < days; ++day)
            body += std::string(day ? "," : "") + "[" + number(price(random)) + "," + number(price(random)) + "," +
                    number(price(random)) + "," + number(item % 400) + "]";
        body += "]";
    }
    return body + "}}";
}

std::string base32Text(int64_t value) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuv";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 32]);
        value /= 32;
    } while (value);
    return text;
}

std::string dataLine(const std::string& tag, const std::string& key, const std::vector<std::string>& fields, int rows,
                     std::mt19937_64& random) {
    std::uniform_int_distribution<int64_t> price(1, 500'000'000);
    std::string line = "select(2, ...).LoadData(\"" + tag + "\",\"" + key + "\",[[return {downloadTime=1700000000,fields={";
    for (size_t index = 0; index < fields.size(); ++index) line += (index ? ",\"" : "\"") + fields[index] + "\"";
    line += "},data={";
    for (int row = 0; row < rows; ++row) {
        line += (row ? ",{\"i:" : "{\"i:") + number(1000 + row) + "\"";
        for (size_t index = 1; index < fields.size(); ++index) line += "," + base32Text(price(random));
        line += "}";
    }
    return line + "}}]]) --<" + tag + "," + key + ",1700000000>\n";
}

// About 5 MB: two realms' three blocks and the region's three blocks.
std::string appDataFile() {
    std::mt19937_64 random(3);
    std::string file;
    for (const std::string realm : {"Normal-Horde", "PvP-Horde"}) {
        file += dataLine("AUCTIONDB_NON_COMMODITY_DATA", realm, {"itemString", "minBuyout", "numAuctions", "marketValueRecent"},
                         20000, random);
        file += dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", realm, {"itemString", "marketValue"}, 20000, random);
        file += dataLine("AUCTIONDB_NON_COMMODITY_HISTORICAL", realm, {"itemString", "historical"}, 20000, random);
    }
    file += dataLine("AUCTIONDB_REGION_STAT", "Forever-EU", {"itemString", "regionMarketValue"}, 30000, random);
    file += dataLine("AUCTIONDB_REGION_SALE", "Forever-EU",
                     {"itemString", "regionSale", "regionSoldPerDay", "regionSalePercent"}, 30000, random);
    file += dataLine("AUCTIONDB_REGION_HISTORICAL", "Forever-EU", {"itemString", "regionHistorical"}, 30000, random);
    return file;
}

std::string realmCSV(int rows) {
    std::mt19937_64 random(4);
    std::uniform_int_distribution<int64_t> price(1, 500'000'000);
    std::string file = "itemId,marketValue,minBuyout,historical,recent,numAuctions,updatedAt\n";
    for (int row = 0; row < rows; ++row)
        file += number(1000 + row) + "," + number(price(random)) + "," + number(price(random)) + "," +
                number(price(random)) + "," + number(price(random)) + "," + number(row % 500) +
                ",2024-05-01T10:00:00Z\n";
    return file;
}

const std::string& items() {
    static const std::string body = itemsDocument(30000);
    return body;
}
const std::string& history() {
    static const std::string body = historyDocument(28000, 14);
    return body;
}
const std::string& appData() {
    static const std::string body = [] {
        std::string file = appDataFile();
        if (const char* path = std::getenv("HOARDWELL_BENCH_APPDATA")) writeFileAtomically(path, file);
        return file;
    }();
    return body;
}
const std::string& csvFile() {
    static const std::string body = realmCSV(80000);
    return body;
}

void ItemsDocument_JSONParseOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(items()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * items().size()));
}
void ItemsDocument_Decode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MarketDecoder::snapshot(items()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * items().size()));
}
void HistoryDocument_JSONParseOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(history()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * history().size()));
}
void HistoryDocument_Decode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MarketDecoder::history(history()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * history().size()));
}
void AppData_Parse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TradeSkillMaster::parseAppData(appData(), std::string("normal-horde"), "Horde", "EU"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * appData().size()));
}
void PriceFileCSV_Parse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TradeSkillMaster::parsePublicFiles(csvFile(), std::nullopt, "normal-horde", "eu"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csvFile().size()));
}

}  // namespace

BENCHMARK(ItemsDocument_JSONParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemsDocument_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryDocument_JSONParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryDocument_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(AppData_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(PriceFileCSV_Parse)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
