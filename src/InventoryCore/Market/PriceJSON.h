#pragma once

#include <cstdint>
#include <simdjson.h>
#include <string>
#include <string_view>

namespace hoardwell::PriceJSON {

namespace od = simdjson::ondemand;

// The price documents nest four levels at most (the houses document's "houses" maps, the
// history's points); a cell may hold a small structure of its own that the decoders skip.
constexpr int maxDepth = 8;

// The reader's index costs 4 bytes per structural character, up to two per value (scalars,
// keys and brackets counted alike), so a body of 250 MiB of one-character values would need
// 1 GiB of index alone. A realistic items document of a region's few hundred thousand rows
// of a dozen cells holds a few million values, a history of a hundred thousand items over a
// month some twenty million; beyond this budget a document is refused before it is indexed.
constexpr int64_t maxValues = 24'000'000;

// Checks that the body is valid JSON nested at most maxDepth levels and of at most maxValues
// values, in constant memory. Invalid JSON throws the JSON reader's own error, as reading it
// whole would; deeper nesting throws MarketDecodingError(shape + " nested deeper than 8
// levels"), more values MarketDecodingError(shape + " of more than 24000000 values"). Stops
// at the current thread's cancellation (CancelledError).
void check(std::string_view body, const std::string& shape);

// The error of a list longer than its budget: MarketDecodingError(shape + " with more than
// <limit> <what>").
[[noreturn]] void tooMany(const std::string& shape, int64_t limit, const char* what);

// A checked body and the parser that reads it on demand: memory stays the body and the
// reader's index (at most 8 bytes per value) whatever it holds.
class Document {
public:
    // Throws as check() does. The body is kept and read in place rather than copied.
    Document(std::string body, const std::string& shape);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The top-level object; the shape error when the top level is anything else.
    od::object root();
    // The shape error of this document.
    [[noreturn]] void wrongShape() const;

private:
    std::string shape_;
    std::string text_;
    od::parser parser_;
    od::document document_;
};

// Unwraps a result of a body that check() accepted; an error there means the reader and the
// decoder disagree, reported as the document's shape error.
template <typename T>
T take(simdjson::simdjson_result<T>&& result, const Document& document) {
    T value;
    if (std::move(result).get(value) != simdjson::SUCCESS) document.wrongShape();
    return value;
}

}  // namespace hoardwell::PriceJSON
