#pragma once

#include <cstdint>
#include <string>

#include "Platform/Numbers.h"

// A large SavedVariables file shaped like Syndicator's and Auctionator's: nested tables
// with bracketed text and integer keys, item links with escapes, CRLF line ends, nil array
// items, integers and fractions. Deterministic for a given size.
inline constexpr size_t generatedSavedVariablesSize = 30 * 1024 * 1024;

inline std::string generatedSavedVariables(size_t targetBytes) {
    std::string text;
    text.reserve(targetBytes + 4096);
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    text += "\r\nGENERATED_DATA = {\r\n[\"Version\"] = 2,\r\n[\"Characters\"] = {\r\n";
    for (int character = 0; text.size() < targetBytes; ++character) {
        text += "[\"Hero" + hoardwell::integerText(character) + "-Realm\"] = {\r\n[\"money\"] = " +
                hoardwell::integerText(next() % 10000000000) + ",\r\n[\"details\"] = {\r\n[\"character\"] = \"Hero" +
                hoardwell::integerText(character) + "\",\r\n[\"realm\"] = \"Realm\",\r\n[\"faction\"] = \"Horde\",\r\n},\r\n";
        text += "[\"bags\"] = {\r\n";
        for (int bag = 0; bag < 5; ++bag) {
            text += "{\r\n";
            for (int slot = 0; slot < 30; ++slot) {
                if (next() % 5 == 0) {
                    text += "{\r\n},\r\n";
                    continue;
                }
                uint64_t item = 10000 + next() % 200000;
                text += "{\r\n[\"itemID\"] = " + hoardwell::integerText(item) + ",\r\n[\"itemCount\"] = " +
                        hoardwell::integerText(1 + next() % 200) + ",\r\n[\"quality\"] = " + hoardwell::integerText(next() % 5) +
                        ",\r\n[\"isBound\"] = " + (next() % 2 ? "true" : "false") +
                        ",\r\n[\"itemLink\"] = \"|cff1eff00|Hitem:" + hoardwell::integerText(item) +
                        "::::::::70:::::|h[Item \\\"" + hoardwell::integerText(item) + "\\\"]|h|r\",\r\n},\r\n";
            }
            text += "},\r\n";
        }
        text += "},\r\n[\"currencies\"] = {\r\n";
        for (int currency = 0; currency < 10; ++currency)
            text += "[" + hoardwell::integerText(2000 + currency) + "] = " + hoardwell::integerText(next() % 7000) + ",\r\n";
        text += "},\r\n[\"prices\"] = {\r\n";
        for (int price = 0; price < 10; ++price)
            text += hoardwell::integerText(next() % 100000) + "." + hoardwell::integerText(next() % 10) + ", nil,\r\n";
        text += "},\r\n[\"blob\"] = \"\\000\\r\\n\\\\\\\"" + hoardwell::integerText(static_cast<int64_t>(next() % 1000000000)) + "\\0012\",\r\n},\r\n";
    }
    text += "},\r\n}\r\n";
    return text;
}
