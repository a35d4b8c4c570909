#include "InventoryCore/CBOR/CBORValue.h"

#include <cmath>

#include "Platform/Numbers.h"

namespace hoardwell {

std::optional<int64_t> CBORValue::integer() const {
    if (const int64_t* value = std::get_if<0>(&storage_)) return *value;
    if (const double* value = std::get_if<1>(&storage_)) {
        if (*value != std::round(*value)) return std::nullopt;
        return checkedInt64(*value);
    }
    return std::nullopt;
}

std::optional<double> CBORValue::floating() const {
    if (const double* value = std::get_if<1>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<bool> CBORValue::boolean() const {
    if (const bool* value = std::get_if<5>(&storage_)) return *value;
    return std::nullopt;
}

std::string cborKeyText(const CBORValue& key) {
    switch (key.kind()) {
        case CBORValue::Kind::integer: return integerText(*key.integer());
        case CBORValue::Kind::floating: return shortestText(*key.floating());
        case CBORValue::Kind::text: return *key.text();
        case CBORValue::Kind::boolean: return *key.boolean() ? "true" : "false";
        case CBORValue::Kind::array:
        case CBORValue::Kind::map:
        case CBORValue::Kind::null: return "";
    }
    return "";
}

}  // namespace hoardwell
