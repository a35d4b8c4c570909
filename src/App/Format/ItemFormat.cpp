#include "App/Format/ItemFormat.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "App/Format/QtText.h"
#include "Platform/Numbers.h"

namespace hoardwell {

const AdaptiveColor& qualityColor(const ValuedItem& item, const Theme& theme) {
    // sRGB triples, dark then light: uncommon (0.12, 1.0, 0.0) / (0.16, 0.5, 0.1),
    // rare (0.3, 0.64, 1.0) / (0.0, 0.4, 0.78), epic (0.78, 0.5, 1.0) / (0.55, 0.2, 0.84),
    // legendary (1.0, 0.55, 0.1) / (0.8, 0.4, 0.0), each channel × 255 rounded.
    static const AdaptiveColor uncommon{0x1FFF00, 0x29801A};
    static const AdaptiveColor rare{0x4DA3FF, 0x0066C7};
    static const AdaptiveColor epic{0xC780FF, 0x8C33D6};
    static const AdaptiveColor legendary{0xFF8C1A, 0xCC6600};
    switch (item.quality) {
        case 0: return theme.muted;
        case 2: return uncommon;
        case 3: return rare;
        case 4: return epic;
        case 5: return legendary;
        default: return theme.ink;
    }
}

int64_t sortUnit(const ValuedItem& item) { return item.unitPrice.value_or(0); }

double sortTrend(const ValuedItem& item) {
    if (!item.unitPrice || !item.average7d || *item.average7d <= 0) return 0;
    return static_cast<double>(*item.unitPrice) / static_cast<double>(*item.average7d) - 1;
}

QString whereText(const ValuedItem& item) {
    struct CharacterParts {
        const std::string* name;
        QStringList parts;
    };
    std::vector<CharacterParts> characters;
    for (const Holding& holding : item.holdings) {
        auto found = std::find_if(characters.begin(), characters.end(),
                                  [&](const CharacterParts& c) { return *c.name == holding.character; });
        if (found == characters.end()) found = characters.insert(characters.end(), {&holding.character, {}});
        found->parts.append(qtText(label(holding.place)) + u' ' + qtText(integerText(holding.count)));
    }
    QStringList perCharacter;
    for (const CharacterParts& character : characters)
        perCharacter.append(qtText(*character.name) + QStringLiteral(": ") + character.parts.join(QStringLiteral(", ")));
    return perCharacter.join(QStringLiteral(" \u00B7 "));
}

}  // namespace hoardwell
