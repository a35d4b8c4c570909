#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>

#include "GeneratedSavedVariables.h"
#include "InventoryCore/Lua/LuaParser.h"
#include "Platform/Files.h"
#include "Platform/Numbers.h"

// A lean program for comparing whole processes with lua5.4 loading the same file:
//   LuaParseOnce FILE                     reads and parses FILE, exit status 0 on success
//   LuaParseOnce --time RUNS FILE         prints the best time of RUNS reads and parses, in µs
//   LuaParseOnce --write-generated FILE   writes the generated 30 MB SavedVariables file
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-generated") == 0) {
        std::ofstream(argv[2], std::ios::binary) << generatedSavedVariables(generatedSavedVariablesSize);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--time") == 0) {
        const int64_t runs = hoardwell::parseInt64(argv[2]).value_or(1);
        int64_t best = INT64_MAX;
        for (int64_t run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            hoardwell::LuaFile file = hoardwell::LuaParser::parseFile(hoardwell::readFile(argv[3]));
            auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            best = std::min<int64_t>(best, elapsed.count());
        }
        std::puts(hoardwell::integerText(best).c_str());
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: LuaParseOnce FILE | --time RUNS FILE | --write-generated FILE\n", stderr);
        return 2;
    }
    try {
        hoardwell::LuaFile file = hoardwell::LuaParser::parseFile(hoardwell::readFile(argv[1]));
        return 0;
    } catch (const std::exception& error) {
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
