#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "InventoryCore/Lua/LuaParser.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/TradeSkillMaster/AppDataReader.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"
#include "Platform/Files.h"

// Decodes one document in a process of its own, so decode_peaks.py can read its peak memory:
//   DecodePeakOnce houses|items|history|csv|appdata|lua FILE   reads FILE, then decodes it
//   DecodePeakOnce fetch URL CACHE                    loads an items document through the
//                                                     price client (URL is its API root)
// Prints the peak resident size in KiB after reading and after decoding, and the outcome.
namespace {

// The process's own high-water mark; unlike getrusage's it starts afresh at exec.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hoardwell;
    if (argc != 3 && argc != 4) {
        std::fputs("usage: DecodePeakOnce houses|items|history|csv|appdata|lua FILE | fetch URL CACHE\n", stderr);
        return 2;
    }
    const std::string kind = argv[1];
    long afterRead = 0;
    std::string outcome = "decoded";
    try {
        if (kind == "fetch") {
            MarketClient client(argv[3], true, "Hoardwell-bench");
            client.baseURL = argv[2];
            afterRead = peakKiB();
            client.snapshot("eu", "eu-a", "horde");
        } else {
            std::string bytes = readRegularFile(argv[2], size_t{1} << 30);
            afterRead = peakKiB();
            if (kind == "houses") MarketDecoder::houses(std::move(bytes));
            if (kind == "items") MarketDecoder::snapshot(std::move(bytes));
            if (kind == "history") MarketDecoder::history(std::move(bytes));
            if (kind == "csv") TradeSkillMaster::csv(bytes);
            if (kind == "appdata") TradeSkillMaster::parseAppData(bytes, std::string("realm-horde"), "Horde", "EU");
            if (kind == "lua") LuaParser::parseFile(std::move(bytes));
        }
    } catch (const std::exception& error) {
        outcome = std::string("refused: ") + error.what();
        if (outcome.size() > 160) outcome.resize(160);
    }
    std::printf("%ld %ld %s\n", afterRead, peakKiB(), outcome.c_str());
    return 0;
}
