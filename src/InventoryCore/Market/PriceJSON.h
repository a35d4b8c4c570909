#pragma once

#include <simdjson.h>
#include <string>
#include <string_view>

namespace hoardwell::PriceJSON {

namespace od = simdjson::ondemand;

// The price documents nest four levels at most (the houses document's "houses" maps, the
// history's points); a cell may hold a small structure of its own that the decoders skip.
constexpr int maxDepth = 8;

// Checks that the body is valid JSON nested at most maxDepth levels, in constant memory.
// Invalid JSON throws the JSON reader's own error, as reading it whole would; deeper
// nesting throws MarketDecodingError(shape + " nested deeper than 8 levels"). Stops at the
// current thread's cancellation (CancelledError).
void check(std::string_view body, const std::string& shape);

// A checked body and the parser that reads it on demand: memory stays a few times the
// body's size whatever it holds.
class Document {
public:
    // Throws as check() does.
    Document(std::string_view body, const std::string& shape);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The top-level object; the shape error when the top level is anything else.
    od::object root();
    // The shape error of this document.
    [[noreturn]] void wrongShape() const;

private:
    std::string shape_;
    simdjson::padded_string text_;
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
