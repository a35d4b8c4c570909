#include "VarnelUpdates/UpdateFramework/PropertyList.h"

#include <memory>
#include <plist/plist.h>
#include <stdexcept>

namespace hoardwell::updates {

std::string xmlPropertyList(const InfoDictionary& dictionary) {
    std::unique_ptr<void, void (*)(plist_t)> root(plist_new_dict(), plist_free);
    for (const auto& [key, value] : dictionary) {
        plist_t node = nullptr;
        if (auto* text = std::get_if<std::string>(&value)) node = plist_new_string(text->c_str());
        else if (auto* flag = std::get_if<bool>(&value)) node = plist_new_bool(*flag ? 1 : 0);
        else {
            auto number = std::get<int64_t>(value);
            if (number < 0) throw std::invalid_argument("A negative integer can't be written to an Info.plist: " + key);
            node = plist_new_uint(static_cast<uint64_t>(number));
        }
        plist_dict_set_item(root.get(), key.c_str(), node);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) throw std::runtime_error("The property list couldn't be serialized.");
    std::string bytes(xml, length);
    plist_to_xml_free(xml);
    return bytes;
}

}  // namespace hoardwell::updates
