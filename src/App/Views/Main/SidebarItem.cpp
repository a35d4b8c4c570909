#include "App/Views/Main/SidebarItem.h"

#include "App/Format/QtText.h"

namespace hoardwell {

SidebarItem SidebarItem::fromLaunchOption(std::string_view option) {
    if (option == "all") return all();
    if (auto list = decisionFromRaw(option)) return decision(*list);
    return overview();
}

std::optional<Decision> SidebarItem::listDecision() const {
    if (kind_ != Kind::decision) return std::nullopt;
    return decision_;
}

QString SidebarItem::title() const {
    switch (kind_) {
    case Kind::overview: return QStringLiteral("Overview");
    case Kind::all: return QStringLiteral("All Items");
    case Kind::decision: return qtText(hoardwell::title(decision_));
    }
    return {};
}

}  // namespace hoardwell
