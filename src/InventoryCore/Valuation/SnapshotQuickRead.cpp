#include "InventoryCore/Valuation/SnapshotReading.h"

#include <cstring>
#include <memory>

#include "InventoryCore/Valuation/SnapshotLayout.h"

namespace hoardwell::snapshot_reading {

namespace {

// The bytes of a source from `base()` on, read as needed into a buffer that grows only when
// one part of the text needs more room, followed by snapshotTextPadding readable bytes.
class SourceWindow {
public:
    explicit SourceWindow(const ByteSource& source) : source_(source) { resize(initialCapacity); }

    size_t base() const { return base_; }
    std::string_view text() const { return {buffer_.get(), length_}; }
    bool ended() const { return ended_; }

    // Drops the bytes before `keep` and reads more; false when the source has no more.
    bool readMore(size_t keep) {
        if (ended_) return false;
        const size_t dropped = keep - base_;
        std::memmove(buffer_.get(), buffer_.get() + dropped, length_ - dropped);
        base_ = keep;
        length_ -= dropped;
        if (length_ > capacity_ / 2) resize(capacity_ * 2);
        while (length_ < capacity_) {
            const size_t count = source_(buffer_.get() + length_, capacity_ - length_);
            if (count == 0) {
                ended_ = true;
                break;
            }
            length_ += count;
        }
        // The scan and the parser may look into the padding: it holds nothing left over.
        std::memset(buffer_.get() + length_, 0, snapshotTextPadding);
        return true;
    }

private:
    // Small enough to stay in the processor's cache and to touch few fresh pages.
    static constexpr size_t initialCapacity = size_t{1} << 20;

    void resize(size_t capacity) {
        // Not cleared: only what is read and the padding after it are ever looked at.
        auto buffer = std::make_unique_for_overwrite<char[]>(capacity + snapshotTextPadding);
        if (buffer_) std::memcpy(buffer.get(), buffer_.get(), length_);
        buffer_ = std::move(buffer);
        capacity_ = capacity;
    }

    const ByteSource& source_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t base_ = 0;
    size_t length_ = 0;
    bool ended_ = false;
};

}  // namespace

// A quick read of a well-formed text that holds only a small window of it and touches little
// memory besides: the items one by one as they pass, each parsed on its own bytes with one
// parser (or, left out, only checked to be UTF-8), while the rest of the top level is kept
// and read at the end as a small document of its own with an empty items array. The parser
// checks the UTF-8 of what it reads; the scan, that nothing else lies between the items.
// Nothing when anything is unusual; the whole document is then read, which words the error.
std::optional<InventorySnapshot> readStreamed(const ByteSource& source, const Context& context, size_t& itemCount) {
    const SnapshotReadOptions& options = context.options;
    SourceWindow window(source);
    // Where the items array opens, its "[" kept as the end of the rest's first part.
    std::string rest;
    window.readMore(0);
    if (window.text().starts_with("\xEF\xBB\xBF")) return std::nullopt;
    std::optional<size_t> open;
    while (!(open = findItemsArray(window.text())))
        if (!window.readMore(0)) return std::nullopt;
    rest.assign(window.text().substr(0, *open + 1));
    try {
        od::parser parser;
        od::document document;
        std::vector<ValuedItem> items;
        size_t index = 0;
        size_t next = *open + 1;  // from the window's base
        for (bool first = true;; first = false) {
            std::optional<ItemsStep> step;
            while (!(step = stepThroughItems(window.text().substr(next - window.base()), 0, first))) {
                if (!window.readMore(next)) return std::nullopt;
            }
            if (step->item) {
                const std::string_view bytes =
                    window.text().substr(next - window.base() + step->item->begin, step->item->end - step->item->begin);
                if (!options.items) {
                    if (!simdjson::validate_utf8(bytes.data(), bytes.size())) return std::nullopt;
                } else {
                    check(parser.iterate(bytes.data(), bytes.size(), bytes.size() + snapshotTextPadding).get(document));
                    ValuedItem read = readItemDocument(document, index, context);
                    if (options.takeItem) options.takeItem(index, std::move(read));
                    else items.push_back(std::move(read));
                }
                ++index;
            }
            next += step->next;
            if (step->closesArray) break;
        }
        // The rest of the text after the items array.
        rest.append("]");
        rest.append(window.text().substr(next - window.base()));
        while (window.readMore(window.base() + window.text().size())) rest.append(window.text());
        const size_t restSize = rest.size();
        rest.append(snapshotTextPadding, ' ');
        if (!isSnapshotRest(std::string_view(rest).substr(0, restSize), *open)) return std::nullopt;
        check(parser.iterate(rest.data(), restSize, rest.size()).get(document));
        size_t emptyCount = 0;
        InventorySnapshot snapshot = readDocument(document, context, emptyCount);
        snapshot.items = std::move(items);
        itemCount = index;
        return snapshot;
    } catch (const SyntaxFailure&) {
        return std::nullopt;
    } catch (const ShapeFailure&) {
        return std::nullopt;
    }
}

}  // namespace hoardwell::snapshot_reading
