#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hoardwell {

// Writes JSON in the published text form: two-space indentation, "key" : value, "/"
// unescaped, integers as plain digits and reals as their shortest round-trip text. Text
// that is not valid UTF-8 gets U+FFFD in place of the broken bytes. The caller gives an
// object's members in sorted key order; the writer adds the commas, line breaks and
// indentation, and writes an empty object or array as {} or [].
// The text is made in a bounded buffer of the writer's own and handed on as it fills: into
// one string, complete there once the outermost value is closed, or piece by piece to a
// sink, so a long text never sits whole in memory.
class JSONTextWriter {
public:
    // Takes the text in pieces, in order.
    using Sink = std::function<void(std::string_view)>;

    explicit JSONTextWriter(std::string& out);

    // Hands the text to `sink` in pieces of about `pieceBytes`; finish() hands over the rest.
    JSONTextWriter(Sink sink, size_t pieceBytes);

    ~JSONTextWriter();
    JSONTextWriter(const JSONTextWriter&) = delete;
    JSONTextWriter& operator=(const JSONTextWriter&) = delete;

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
    // Room for `bytes` more at cursor_, after handing on what the buffer holds if needed.
    char* room(size_t bytes);
    char* roomAfterHandOver(size_t bytes);
    void handOver();
    void put(std::string_view bytes);
    void putString(std::string_view text);
    void beginValue();
    void endValue();
    void open(char bracket);
    void close(char bracket);
    size_t separatorRoom() const;
    char* writeSeparator(char* out);
    char* writeNewLine(char* out) const;

    Sink sink_;
    size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    char* cursor_;
    // Into a string, each outermost value is handed on once complete.
    bool handOverValues_ = false;
    int depth_ = 0;
    bool containerEmpty_ = false;
    bool afterKey_ = false;
};

// `text` as a quoted JSON string: '"', '\\' and control characters escaped, everything
// else as UTF-8, with U+FFFD for each maximal invalid subpart.
void appendJSONString(std::string& out, std::string_view text);

}  // namespace hoardwell
