#include "InventoryCore/Account/GameText.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Platform/Numbers.h"

namespace hoardwell::GameText {

namespace {

constexpr size_t npos = std::string_view::npos;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isNameCharacter(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

std::string lowercased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The length of a colour after "|c": eight hex digits, or "n", a colour name and ":"
// ("|cnIQ4:", "|cnGREEN_FONT_COLOR:"); 0 when it is neither.
size_t colourLength(std::string_view rest) {
    if (rest.size() >= 8 && std::all_of(rest.begin(), rest.begin() + 8, isHex)) return 8;
    if (rest.empty() || rest.front() != 'n') return 0;
    size_t end = 1;
    while (end < rest.size() && isNameCharacter(rest[end])) ++end;
    return end > 1 && end < rest.size() && rest[end] == ':' ? end + 1 : 0;
}

// The tier a crafted-quality atlas stands for, from what lies between "|A" and "|a":
// ":Professions-ChatIcon-Quality-Tier2:17:23::1", "Professions-ChatIcon-Quality-12-Tier1:20:20",
// "Professions-Icon-Quality-Tier3-Small". Atlas names ignore letter case.
std::optional<int64_t> qualityTier(std::string_view atlas) {
    if (!atlas.empty() && atlas.front() == ':') atlas.remove_prefix(1);
    const std::string name = lowercased(atlas.substr(0, atlas.find(':')));
    constexpr std::string_view quality = "-quality-";
    const size_t at = name.find(quality);
    if (!name.starts_with("professions-") || at == npos) return std::nullopt;
    std::string_view rest = std::string_view(name).substr(at + quality.size());
    // The set of an expansion that counts its ranks anew: "12-Tier1".
    const size_t set = static_cast<size_t>(std::find_if_not(rest.begin(), rest.end(), isDigit) - rest.begin());
    if (set > 0 && set < rest.size() && rest[set] == '-') rest.remove_prefix(set + 1);
    if (!rest.starts_with("tier")) return std::nullopt;
    rest.remove_prefix(4);
    const size_t digits = static_cast<size_t>(std::find_if_not(rest.begin(), rest.end(), isDigit) - rest.begin());
    if (digits == 0 || (digits < rest.size() && rest[digits] != '-')) return std::nullopt;
    return parseInt64(rest.substr(0, digits));
}

// Where an icon was left out, the blanks around it read as one between two words and go
// at either end of the text.
void closeGaps(std::string& text, const std::vector<size_t>& gaps) {
    for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
        size_t begin = std::min(*gap, text.size());
        size_t end = begin;
        while (begin > 0 && text[begin - 1] == ' ') --begin;
        while (end < text.size() && text[end] == ' ') ++end;
        const bool between = begin > 0 && end < text.size();
        text.replace(begin, end - begin, between && end > begin ? " " : "");
    }
}

}  // namespace

std::string plain(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::vector<size_t> gaps;
    std::optional<int64_t> tier;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '|' || at + 1 == text.size()) {
            shown += text[at++];
            continue;
        }
        const char code = text[at + 1];
        size_t next = npos;  // where reading goes on when this starts an escape
        switch (code) {
            case '|':
                shown += '|';
                next = at + 2;
                break;
            case 'n':
                shown += ' ';
                next = at + 2;
                break;
            case 'r':
            case 'h':
            case 't':
            case 'a':
            case 'k':
            case 'W':
            case 'w':
                next = at + 2;
                break;
            case 'c':
                if (const size_t length = colourLength(text.substr(at + 2))) next = at + 2 + length;
                break;
            case 'H':
                if (const size_t end = text.find("|h", at + 2); end != npos) next = end + 2;
                break;
            case 'T':
            case 'A':
            case 'K': {
                const std::string_view close = code == 'T' ? "|t" : code == 'A' ? "|a" : "|k";
                const size_t end = text.find(close, at + 2);
                if (end == npos) break;
                if (code == 'A' && !tier) tier = qualityTier(text.substr(at + 2, end - at - 2));
                gaps.push_back(shown.size());
                next = end + 2;
                break;
            }
            default:
                break;
        }
        if (next == npos) {
            shown += '|';
            ++at;
        } else {
            at = next;
        }
    }
    closeGaps(shown, gaps);
    if (tier) shown += (shown.empty() ? "(Tier " : " (Tier ") + integerText(*tier) + ")";
    return shown;
}

}  // namespace hoardwell::GameText
