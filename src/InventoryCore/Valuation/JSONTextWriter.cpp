#include "InventoryCore/Valuation/JSONTextWriter.h"

#include <array>
#include <charconv>
#include <cmath>

#include "Platform/Numbers.h"
#include "Platform/UTF8.h"

namespace hoardwell {

namespace {

// For each byte below 0x80: the escape that replaces it, or nothing when it is written as is.
constexpr std::array<std::string_view, 128> asciiEscapes = [] {
    std::array<std::string_view, 128> escapes{};
    constexpr std::string_view control[32] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (size_t c = 0; c < 32; ++c) escapes[c] = control[c];
    escapes['"'] = "\\\"";
    escapes['\\'] = "\\\\";
    return escapes;
}();

void appendEscaped(std::string& out, std::string_view text) {
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || asciiEscapes[byte].empty()) continue;
        out.append(text.data() + runStart, i - runStart);
        out.append(asciiEscapes[byte]);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

bool isASCII(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void appendJSONString(std::string& out, std::string_view text) {
    out.push_back('"');
    if (isASCII(text) || isValidUTF8(text))
        appendEscaped(out, text);
    else
        appendEscaped(out, replacingInvalidUTF8(text));
    out.push_back('"');
}

void JSONTextWriter::handOver() {
    sink_(out_);
    out_.clear();
}

void JSONTextWriter::finish() {
    if (sink_ && !out_.empty()) handOver();
}

void JSONTextWriter::newLineAndIndent() {
    static constexpr std::string_view spaces = "                                                                ";
    if (out_.size() >= pieceBytes_) handOver();
    out_.push_back('\n');
    size_t indent = static_cast<size_t>(depth_) * 2;
    while (indent > 0) {
        const size_t part = indent < spaces.size() ? indent : spaces.size();
        out_.append(spaces.data(), part);
        indent -= part;
    }
}

void JSONTextWriter::beginValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    if (!containerEmpty_) out_.push_back(',');
    containerEmpty_ = false;
    newLineAndIndent();
}

void JSONTextWriter::key(std::string_view name) {
    if (!containerEmpty_) out_.push_back(',');
    containerEmpty_ = false;
    newLineAndIndent();
    appendJSONString(out_, name);
    out_.append(" : ");
    afterKey_ = true;
}

void JSONTextWriter::open(char bracket) {
    beginValue();
    out_.push_back(bracket);
    ++depth_;
    containerEmpty_ = true;
}

void JSONTextWriter::close(char bracket) {
    --depth_;
    if (!containerEmpty_) newLineAndIndent();
    out_.push_back(bracket);
    containerEmpty_ = false;
}

void JSONTextWriter::beginObject() { open('{'); }
void JSONTextWriter::endObject() { close('}'); }
void JSONTextWriter::beginArray() { open('['); }
void JSONTextWriter::endArray() { close(']'); }

void JSONTextWriter::string(std::string_view text) {
    beginValue();
    appendJSONString(out_, text);
}

namespace {

template <typename Integer>
void appendDigits(std::string& out, Integer value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

}  // namespace

void JSONTextWriter::integer(int64_t value) {
    beginValue();
    appendDigits(out_, value);
}

void JSONTextWriter::unsignedInteger(uint64_t value) {
    beginValue();
    appendDigits(out_, value);
}

void JSONTextWriter::real(double value) {
    beginValue();
    out_.append(std::isfinite(value) ? shortestText(value) : "null");
}

void JSONTextWriter::boolean(bool value) {
    beginValue();
    out_.append(value ? "true" : "false");
}

void JSONTextWriter::null() {
    beginValue();
    out_.append("null");
}

}  // namespace hoardwell
