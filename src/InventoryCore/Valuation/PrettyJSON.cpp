/*
 * Renders an nlohmann::json value as text by walking it recursively and making one JSONTextWriter
 * call per value; the writer adds the separators and indentation.
 */
#include "InventoryCore/Valuation/PrettyJSON.h"

#include "InventoryCore/Valuation/JSONTextWriter.h"

namespace hoardwell {

namespace {

// Binary and discarded values have no JSON text of their own and are written as null.
void write(JSONTextWriter& writer, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            writer.beginObject();
            // nlohmann::json keeps object members in a std::map, so they come sorted.
            for (const auto& [key, member] : value.items()) {
                writer.key(key);
                write(writer, member);
            }
            writer.endObject();
            return;
        case nlohmann::json::value_t::array:
            writer.beginArray();
            for (const auto& element : value) write(writer, element);
            writer.endArray();
            return;
        case nlohmann::json::value_t::string:
            // get_ref passes the stored string on without copying it.
            writer.string(value.get_ref<const std::string&>());
            return;
        case nlohmann::json::value_t::boolean:
            writer.boolean(value.get<bool>());
            return;
        case nlohmann::json::value_t::number_integer:
            writer.integer(value.get<int64_t>());
            return;
        case nlohmann::json::value_t::number_unsigned:
            writer.unsignedInteger(value.get<uint64_t>());
            return;
        case nlohmann::json::value_t::number_float:
            writer.real(value.get<double>());
            return;
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded:
            writer.null();
            return;
    }
}

}  // namespace

// No finish() call is needed: a writer into a string hands its text over as soon as the outermost
// value closes, and write always produces exactly one complete value.
std::string prettyJSON(const nlohmann::json& value) {
    std::string out;
    JSONTextWriter writer(out);
    write(writer, value);
    return out;
}

}  // namespace hoardwell
