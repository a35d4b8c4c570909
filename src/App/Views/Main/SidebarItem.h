#pragma once

#include <QMetaType>
#include <QString>
#include <optional>
#include <string_view>

#include "InventoryCore/Valuation/Decision.h"

namespace hoardwell {

// What the sidebar selects: the overview, all items, or one decision's list.
class SidebarItem {
public:
    enum class Kind { overview, all, decision };

    SidebarItem() = default;  // the overview

    static SidebarItem overview() { return SidebarItem(Kind::overview, Decision::sell); }
    static SidebarItem all() { return SidebarItem(Kind::all, Decision::sell); }
    static SidebarItem decision(Decision decision) { return SidebarItem(Kind::decision, decision); }

    // The selection a launch option names: "all", a decision's raw value, else the overview.
    static SidebarItem fromLaunchOption(std::string_view option);

    Kind kind() const { return kind_; }
    // The decision of a decision list; nothing for the overview and all items.
    std::optional<Decision> listDecision() const;
    // The window title while this is selected.
    QString title() const;

    friend bool operator==(const SidebarItem& a, const SidebarItem& b) {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::decision || a.decision_ == b.decision_);
    }

private:
    SidebarItem(Kind kind, Decision decision) : kind_(kind), decision_(decision) {}

    Kind kind_ = Kind::overview;
    Decision decision_ = Decision::sell;
};

}  // namespace hoardwell

Q_DECLARE_METATYPE(hoardwell::SidebarItem)
