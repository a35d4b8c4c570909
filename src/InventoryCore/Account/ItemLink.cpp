#include "InventoryCore/Account/ItemLink.h"

#include "InventoryCore/Account/GameText.h"
#include "Platform/Numbers.h"

namespace hoardwell::ItemLink {

std::optional<int64_t> suffixID(std::string_view link) {
    constexpr std::string_view marker = "Hitem:";
    size_t start = link.find(marker);
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view fields = link.substr(start + marker.size());
    fields = fields.substr(0, fields.find('|'));
    constexpr int suffixField = 7;
    for (int field = 1; field < suffixField; ++field) {
        size_t colon = fields.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        fields.remove_prefix(colon + 1);
    }
    std::string_view suffix = fields.substr(0, fields.find(':'));
    std::optional<int64_t> value = parseInt64(suffix);
    if (!value || *value == 0) return std::nullopt;
    return value;
}

std::optional<std::string> name(std::string_view link) {
    size_t open = link.find("|h[");
    if (open == std::string_view::npos) return std::nullopt;
    size_t start = open + 3;
    size_t close = link.find("]|h", start);
    if (close == std::string_view::npos) return std::nullopt;
    return GameText::plain(link.substr(start, close - start));
}

}  // namespace hoardwell::ItemLink
