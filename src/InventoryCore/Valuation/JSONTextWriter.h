#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace hoardwell {

// Writes JSON straight into one string in the published text form: two-space indentation,
// "key" : value, "/" unescaped, integers as plain digits and reals as their shortest
// round-trip text. Text that is not valid UTF-8 gets U+FFFD in place of the broken bytes.
// The caller gives an object's members in sorted key order; the writer adds the commas,
// line breaks and indentation, and writes an empty object or array as {} or [].
class JSONTextWriter {
public:
    // Takes the text in pieces, in order.
    using Sink = std::function<void(std::string_view)>;

    explicit JSONTextWriter(std::string& out) : out_(out) {}

    // Writes into `buffer` and hands its text to `sink` whenever it holds `pieceBytes` or
    // more, so a long text never sits whole in memory; finish() hands over the rest.
    JSONTextWriter(std::string& buffer, Sink sink, size_t pieceBytes)
        : out_(buffer), sink_(std::move(sink)), pieceBytes_(pieceBytes) {}

    void finish();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void string(std::string_view text);
    void integer(int64_t value);
    void unsignedInteger(uint64_t value);
    // A real that is not finite is written as null, so callers leave such figures out.
    void real(double value);
    void boolean(bool value);
    void null();

private:
    void beginValue();
    void open(char bracket);
    void close(char bracket);
    void newLineAndIndent();

    void handOver();

    std::string& out_;
    Sink sink_;
    size_t pieceBytes_ = static_cast<size_t>(-1);
    int depth_ = 0;
    bool containerEmpty_ = false;
    bool afterKey_ = false;
};

// `text` as a quoted JSON string: '"', '\\' and control characters escaped, everything
// else as UTF-8, with U+FFFD for each maximal invalid subpart.
void appendJSONString(std::string& out, std::string_view text);

}  // namespace hoardwell
