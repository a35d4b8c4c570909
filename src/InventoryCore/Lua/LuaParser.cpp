#include "InventoryCore/Lua/LuaParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "InventoryCore/Lua/LuaNumber.h"
#include "Platform/Cancellation.h"
#include "Platform/Numbers.h"
#include "Platform/UTF8.h"

namespace hoardwell {

namespace {

using ByteClass = std::array<bool, 256>;

constexpr ByteClass makeClass(std::string_view members, bool letters, bool digits) {
    ByteClass table{};
    for (char c : members) table[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 256; ++c) {
        if (letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) table[static_cast<size_t>(c)] = true;
        if (digits && c >= '0' && c <= '9') table[static_cast<size_t>(c)] = true;
    }
    return table;
}

constexpr ByteClass blankBytes = makeClass("\t\n\r ,;", false, false);
constexpr ByteClass nameStartBytes = makeClass("_", true, false);
constexpr ByteClass nameBytes = makeClass("_", true, true);
constexpr ByteClass numberBytes = makeClass("abcdefABCDEFxX.+-", false, true);

bool in(const ByteClass& set, char c) { return set[static_cast<unsigned char>(c)]; }

char escapedByte(char c) {
    switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'v': return '\v';
        default: return c;
    }
}

// Stable: among equal keys the later item stays last, and only that one is kept.
size_t sortKeepingLastOfEachKey(LuaField* fields, size_t count) {
    auto byKey = [](const LuaField& a, const LuaField& b) { return a.key < b.key; };
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i) {
            LuaField item = fields[i];
            size_t j = i;
            for (; j > 0 && byKey(item, fields[j - 1]); --j) fields[j] = fields[j - 1];
            fields[j] = item;
        }
    } else {
        std::stable_sort(fields, fields + count, byKey);
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + 1 < count && fields[i].key == fields[i + 1].key) continue;
        fields[kept++] = fields[i];
    }
    return kept;
}

}  // namespace

const LuaValue* LuaFile::operator[](std::string_view name) const {
    auto found = variables_.find(name);
    return found == variables_.end() ? nullptr : &found->second;
}

LuaParser::LuaParser(LuaArena& arena) : arena_(arena), bytes_(arena.input().data()), size_(arena.input().size()) {}

LuaFile LuaParser::parseFile(std::string bytes) {
    LuaFile file;
    file.arena_ = std::make_unique<LuaArena>(std::move(bytes));
    LuaParser parser(*file.arena_);
    parser.parseAssignments(file.variables_);
    return file;
}

LuaParsedValue LuaParser::parseValue(std::string_view text) {
    LuaParsedValue result;
    result.arena_ = std::make_unique<LuaArena>(std::string(text));
    LuaParser parser(*result.arena_);
    result.value_ = parser.value();
    return result;
}

void LuaParser::parseAssignments(std::unordered_map<std::string_view, LuaValue>& variables) {
    for (;;) {
        index_ = blanksEnd(index_);
        if (index_ >= size_) return;
        if (!in(nameStartBytes, bytes_[index_])) fail(index_, "expected a variable name");
        size_t start = index_;
        index_ = nameEnd(start);
        std::string_view name(bytes_ + start, index_ - start);
        index_ = blanksEnd(index_);
        expect('=');
        variables.insert_or_assign(name, value());
    }
}

LuaValue LuaParser::value() {
    // A file of hundreds of megabytes takes seconds; a quit must not wait for it.
    if ((++values_ & 0xFFFF) == 0) throwIfCancelled();
    index_ = blanksEnd(index_);
    if (index_ >= size_) fail(size_, "unexpected end of file");
    char c = bytes_[index_];
    if (c == '"' || c == '\'') return stringValue();
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) return numberValue();
    if (c == '{') return tableValue();
    if (in(nameStartBytes, c)) return nameValue();
    fail(index_, "unexpected byte " + integerText(static_cast<unsigned char>(c)));
}

LuaValue LuaParser::stringValue() {
    const size_t start = index_;
    const char quote = bytes_[index_++];
    auto find = [&](char byte, size_t from, size_t to) {
        const void* found = std::memchr(bytes_ + from, byte, to - from);
        return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes_) : to;
    };
    // Escapes can only remove quotes, so without a quote ahead the string is unterminated.
    size_t closing = find(quote, index_, size_);
    if (closing == size_) fail(size_, "unterminated string");

    // Escapes only ever shorten a string, so it is resolved in place: runs between escapes
    // move down to the write position, which trails the read position.
    char* const begin = bytes_ + index_;
    char* out = begin;
    size_t read = index_;
    for (;;) {
        size_t backslash = find('\\', read, closing);
        size_t run = backslash - read;
        if (out != bytes_ + read) std::memmove(out, bytes_ + read, run);
        out += run;
        read = backslash;
        if (backslash == closing) break;
        if (read + 1 >= size_) {
            *out++ = '\\';
            ++read;
        } else if (char next = bytes_[read + 1]; next >= '0' && next <= '9') {
            unsigned code = 0;
            size_t digit = read + 1;
            for (int n = 0; n < 3 && digit < size_ && bytes_[digit] >= '0' && bytes_[digit] <= '9'; ++n, ++digit)
                code = code * 10 + static_cast<unsigned>(bytes_[digit] - '0');
            *out++ = static_cast<char>(code % 256);
            read = digit;
        } else {
            *out++ = escapedByte(next);
            read += 2;
        }
        if (read > closing) {
            closing = find(quote, read, size_);
            if (closing == size_) fail(size_, "unterminated string");
        }
    }
    size_t length = static_cast<size_t>(out - begin);
    if (length > std::numeric_limits<uint32_t>::max()) fail(start, "string longer than 4 GiB");
    index_ = closing + 1;
    return LuaValue::string(begin, static_cast<uint32_t>(length));
}

LuaValue LuaParser::numberValue() {
    const size_t start = index_;
    size_t end = start;
    while (end < size_ && in(numberBytes, bytes_[end])) ++end;
    index_ = end;
    std::string_view literal(bytes_ + start, end - start);

    // Plain integers are by far the most common numbers; read them without the general path.
    size_t digitsStart = literal.front() == '-' ? 1 : 0;
    size_t digits = literal.size() - digitsStart;
    if (digits >= 1 && digits <= 15) {
        int64_t magnitude = 0;
        size_t i = digitsStart;
        for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i) magnitude = magnitude * 10 + (literal[i] - '0');
        if (i == literal.size()) {
            double number = static_cast<double>(magnitude);
            return LuaValue::number(digitsStart ? -number : number);
        }
    }
    std::optional<double> number = luaNumber(literal);
    if (!number) fail(start, "invalid number " + std::string(literal));
    return LuaValue::number(*number);
}

LuaValue LuaParser::nameValue() {
    size_t start = index_;
    index_ = nameEnd(start);
    std::string_view name(bytes_ + start, index_ - start);
    if (name == "true") return LuaValue::boolean(true);
    if (name == "false") return LuaValue::boolean(false);
    if (name == "nil") return LuaValue();
    return LuaValue::string(bytes_ + start, static_cast<uint32_t>(name.size()));
}

LuaValue LuaParser::tableValue() {
    if (++depth_ > maxTableDepth)
        fail(index_, "tables nested deeper than " + integerText(maxTableDepth) + " levels");
    ++index_;
    const size_t arrayBase = arrayItems_.size();
    const size_t fieldBase = fieldItems_.size();
    for (;;) {
        index_ = blanksEnd(index_);
        if (index_ >= size_) fail(size_, "unterminated table");
        char c = bytes_[index_];
        if (c == '}') {
            ++index_;
            break;
        }
        if (c == '[') {
            ++index_;
            LuaValue key = value();
            index_ = blanksEnd(index_);
            expect(']');
            index_ = blanksEnd(index_);
            expect('=');
            LuaValue item = value();
            fieldItems_.push_back(LuaField{keyFor(key), item});
            continue;
        }
        if (in(nameStartBytes, c)) {
            size_t end = nameEnd(index_);
            size_t equals = blanksEnd(end);
            if (equals < size_ && bytes_[equals] == '=' && !(equals + 1 < size_ && bytes_[equals + 1] == '=')) {
                LuaKey key = LuaKey::string(std::string_view(bytes_ + index_, end - index_));
                index_ = equals + 1;
                LuaValue item = value();
                fieldItems_.push_back(LuaField{key, item});
                continue;
            }
        }
        LuaValue item = value();
        arrayItems_.push_back(item);
    }

    const size_t arrayCount = arrayItems_.size() - arrayBase;
    if (arrayCount == 0 && fieldItems_.size() == fieldBase) {
        // Empty tables are common and all alike: they share one instead of 32 bytes each.
        static const LuaTable empty{{}, {}};
        --depth_;
        return LuaValue::table(&empty);
    }
    LuaValue* array = arena_.allocate<LuaValue>(arrayCount);
    std::uninitialized_copy_n(arrayItems_.data() + arrayBase, arrayCount, array);
    arrayItems_.resize(arrayBase);

    const size_t fieldCount = sortKeepingLastOfEachKey(fieldItems_.data() + fieldBase, fieldItems_.size() - fieldBase);
    LuaField* fields = arena_.allocate<LuaField>(fieldCount);
    std::uninitialized_copy_n(fieldItems_.data() + fieldBase, fieldCount, fields);
    fieldItems_.resize(fieldBase);

    LuaTable* table = new (arena_.allocate<LuaTable>(1))
        LuaTable(std::span<const LuaValue>(array, arrayCount), std::span<const LuaField>(fields, fieldCount));
    --depth_;
    return LuaValue::table(table);
}

LuaKey LuaParser::keyFor(const LuaValue& value) {
    if (std::optional<std::string_view> bytes = value.bytes()) {
        if (isValidUTF8(*bytes)) return LuaKey::string(*bytes);
        return LuaKey::string(arena_.copy(latin1ToUTF8(*bytes)));
    }
    if (std::optional<double> number = value.number()) {
        if (*number == std::round(*number))
            if (std::optional<int64_t> integer = checkedInt64(*number)) return LuaKey::integer(*integer);
        return LuaKey::string(arena_.copy(shortestText(*number)));
    }
    return LuaKey::string(std::string_view());
}

void LuaParser::expect(char byte) {
    if (index_ >= size_) fail(size_, std::string("expected ") + byte);
    if (bytes_[index_] != byte) fail(index_, std::string("expected ") + byte);
    ++index_;
}

size_t LuaParser::blanksEnd(size_t at) const {
    for (;;) {
        while (at < size_ && in(blankBytes, bytes_[at])) ++at;
        if (at + 1 >= size_ || bytes_[at] != '-' || bytes_[at + 1] != '-') return at;
        at += 2;
        if (at + 1 < size_ && bytes_[at] == '[' && bytes_[at + 1] == '[') {
            const char* close = static_cast<const char*>(memmem(bytes_ + at + 2, size_ - at - 2, "]]", 2));
            at = close ? static_cast<size_t>(close - bytes_) + 2 : size_;
        } else {
            const void* lineEnd = std::memchr(bytes_ + at, '\n', size_ - at);
            at = lineEnd ? static_cast<size_t>(static_cast<const char*>(lineEnd) - bytes_) : size_;
        }
    }
}

size_t LuaParser::nameEnd(size_t at) const {
    while (at < size_ && in(nameBytes, bytes_[at])) ++at;
    return at;
}

void LuaParser::fail(size_t offset, std::string message) const { throw LuaParseError(offset, std::move(message)); }

}  // namespace hoardwell
