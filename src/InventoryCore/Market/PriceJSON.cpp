#include "InventoryCore/Market/PriceJSON.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "Platform/Cancellation.h"
#include "Platform/Numbers.h"

namespace hoardwell::PriceJSON {

namespace {

// Reads every token and keeps nothing but the depth, so a body of any size costs no memory
// beyond its longest string.
class DepthCheck {
public:
    using Json = nlohmann::json;

    explicit DepthCheck(const std::string& shape) : shape_(shape) {}

    bool null() { return step(); }
    bool boolean(bool) { return step(); }
    bool number_integer(Json::number_integer_t) { return step(); }
    bool number_unsigned(Json::number_unsigned_t) { return step(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return step(); }
    bool string(Json::string_t&) { return step(); }
    bool binary(Json::binary_t&) { return step(); }
    bool key(Json::string_t&) { return step(); }
    bool start_object(std::size_t) { return descend(); }
    bool end_object() { return ascend(); }
    bool start_array(std::size_t) { return descend(); }
    bool end_array() { return ascend(); }

    // The reader's own error, exactly as parsing the body into a tree throws it.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    bool step() {
        if ((++steps_ & 0xFFFF) == 0) throwIfCancelled();
        if (steps_ > maxValues) throw MarketDecodingError(shape_ + " of more than " + integerText(maxValues) + " values");
        return true;
    }
    bool descend() {
        if (++depth_ > maxDepth) throw MarketDecodingError(shape_ + " nested deeper than " + integerText(maxDepth) + " levels");
        return step();
    }
    bool ascend() {
        --depth_;
        return step();
    }

    const std::string& shape_;
    int depth_ = 0;
    int64_t steps_ = 0;
};

}  // namespace

void check(std::string_view body, const std::string& shape) {
    throwIfCancelled();
    DepthCheck handler(shape);
    nlohmann::json::sax_parse(body, &handler);
}

void tooMany(const std::string& shape, int64_t limit, const char* what) {
    throw MarketDecodingError(shape + " with more than " + integerText(limit) + " " + what);
}

Document::Document(std::string body, const std::string& shape) : shape_(shape), text_(std::move(body)) {
    check(text_, shape);
    // The JSON reader skips a byte order mark; so must the decoder that follows it.
    if (text_.starts_with("\xEF\xBB\xBF")) text_.erase(0, 3);
    // The reader may look a little past the end: room for that beside the body, not a copy.
    text_.reserve(text_.size() + simdjson::SIMDJSON_PADDING);
    const simdjson::padded_string_view text(text_.data(), text_.size(), text_.capacity());
    if (parser_.allocate(text_.size(), maxDepth) != simdjson::SUCCESS) throw std::bad_alloc();
    if (parser_.iterate(text).get(document_) != simdjson::SUCCESS) wrongShape();
}

od::object Document::root() {
    od::json_type type;
    if (document_.type().get(type) != simdjson::SUCCESS || type != od::json_type::object) wrongShape();
    return take(document_.get_object(), *this);
}

void Document::wrongShape() const { throw MarketDecodingError(shape_); }

}  // namespace hoardwell::PriceJSON
