/*
 * Ranks UTF-8 names with an ICU collator for the user's locale, falling back to the root locale,
 * at secondary strength with numeric ordering. ranks answers from the table of the previous call
 * when every name is found there. Otherwise rankAfresh builds all sort keys into one buffer, sorts
 * them on an eight-byte head read past the prefix they all share, and turns that order into dense
 * ranks. remember then replaces the table with this call's names and ranks.
 */
#include "App/Views/Items/NameOrder.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace hoardwell {

namespace {

// A name's sort key with the eight bytes after the prefix that every key shares read as one
// number: most comparisons end at that number, the rest compare the whole key.
struct Keyed {
    uint64_t head;
    std::string_view key;
    int index;
    // Bytes before the head are the same in every key, so the first differing byte decides both
    // comparisons. That keeps head order the same as byte order of whole keys, and equal heads
    // fall back to the full key.
    bool operator<(const Keyed& other) const { return head != other.head ? head < other.head : key < other.key; }
};

// Length of the longest prefix common to all keys, shrunk key by key; "abcd" and "abxy" give 2,
// and an empty list gives 0.
size_t sharedPrefix(const std::vector<std::string_view>& keys) {
    if (keys.empty()) return 0;
    size_t shared = keys.front().size();
    for (std::string_view key : keys) {
        size_t same = 0;
        while (same < shared && same < key.size() && key[same] == keys.front()[same]) ++same;
        shared = same;
    }
    return shared;
}

// Bytes past the end count as 0, which keeps a key that ends before another below it.
uint64_t headOf(std::string_view key, size_t from) {
    uint64_t head = 0;
    // Big-endian packing: key bytes 41 42 read from 0 give 0x4142000000000000.
    for (size_t at = from; at < from + 8; ++at) head = head << 8 | (at < key.size() ? static_cast<uint8_t>(key[at]) : 0u);
    return head;
}

}  // namespace

NameOrder::NameOrder(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // An unknown or failed locale falls back to the root collation; if even that fails, collator_
    // stays null.
    collator_.reset(icu::Collator::createInstance(icu::Locale(locale.name().toLatin1().constData()), status));
    if (U_FAILURE(status) || !collator_) {
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    // Without a collator every key below is empty, so all names share rank 0.
    if (!collator_) return;
    collator_->setStrength(icu::Collator::SECONDARY);  // letters and accents count, case does not
    collator_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

NameOrder::~NameOrder() = default;

std::vector<int> NameOrder::ranks(const std::vector<std::string_view>& names) {
    std::vector<int> ranks;
    ranks.reserve(names.size());
    for (std::string_view name : names) {
        // One unknown name sends the whole list to be ranked afresh, because ranks from different
        // calls are not comparable.
        const auto known = known_.constFind(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
        if (known == known_.cend()) return rankAfresh(names);
        ranks.push_back(*known);
    }
    return ranks;
}

std::vector<int> NameOrder::rankAfresh(const std::vector<std::string_view>& names) {
    // One sort key per name, all in one buffer, so sorting compares bytes that lie together.
    std::string keys;
    std::vector<size_t> ends;
    ends.reserve(names.size());
    // A reused 64-byte buffer; getSortKey returns the length it needs, so a longer key grows the
    // buffer and is fetched again, and later names reuse the larger buffer.
    std::string key(64, '\0');
    for (std::string_view name : names) {
        int32_t length = 0;
        if (collator_) {
            const icu::UnicodeString text =
                icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
            length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
            if (length > static_cast<int32_t>(key.size())) {
                key.resize(static_cast<size_t>(length));
                length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), length);
            }
        }
        // Only end offsets are kept while appending, because growing `keys` can move its bytes and
        // would invalidate views taken earlier.
        keys.append(key.data(), static_cast<size_t>(length));
        ends.push_back(keys.size());
    }
    std::vector<std::string_view> views;
    views.reserve(names.size());
    for (size_t index = 0; index < names.size(); ++index) {
        const size_t begin = index == 0 ? 0 : ends[index - 1];
        views.push_back(std::string_view(keys).substr(begin, ends[index] - begin));
    }
    // Skipping the shared prefix makes the head hold the bytes that actually differ between names.
    const size_t shared = sharedPrefix(views);
    std::vector<Keyed> sorted;
    sorted.reserve(names.size());
    for (size_t index = 0; index < views.size(); ++index)
        sorted.push_back({headOf(views[index], shared), views[index], static_cast<int>(index)});
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ranks(names.size(), 0);
    int rank = 0;
    // Equal neighbouring keys keep the rank; each new key adds one. Sorted keys a, a, b give ranks
    // 0, 0, 1, and sorted[0] keeps the zero it was given.
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i - 1].key != sorted[i].key) ++rank;
        ranks[static_cast<size_t>(sorted[i].index)] = rank;
    }
    remember(names, ranks);
    return ranks;
}

void NameOrder::remember(const std::vector<std::string_view>& names, const std::vector<int>& ranks) {
    size_t length = 0;
    for (std::string_view name : names) length += name.size();
    // Only the last call's names are remembered; known_ is cleared first since its keys view into
    // knownNames_.
    known_.clear();
    known_.reserve(static_cast<qsizetype>(names.size()));
    knownNames_.clear();
    knownNames_.reserve(length);  // no reallocation below, so the views stay valid
    for (size_t index = 0; index < names.size(); ++index) {
        const size_t offset = knownNames_.size();
        knownNames_.append(names[index]);
        known_.insert(QByteArrayView(knownNames_.data() + offset, static_cast<qsizetype>(names[index].size())), ranks[index]);
    }
}

}  // namespace hoardwell
