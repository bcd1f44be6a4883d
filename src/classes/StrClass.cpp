#include "classes/StrClass.h"

#include <algorithm>
#include <cstring>

#include "chunks/IWriteStream.h"
#include "text/MessageFormat.h"
#include "text/SourceCursor.h"

namespace vst {

namespace {

const char kNul = '\0';

void writeRange(IWriteStream& stream, const char* begin, const char* end) {
    stream.writeData(begin, static_cast<std::uint32_t>(end - begin));
}

}  // namespace

int StrClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    cursor.skipWhitespace();
    if (cursor.peek() == '"') return parseQuoted(cursor, stream);

    // A bare token runs to the next delimiter; quotes inside it are ordinary
    // characters. It may be empty and never fails.
    const char* begin = cursor.pos;
    cursor.scanName();
    writeRange(stream, begin, cursor.pos);
    stream.writeData(&kNul, 1);
    return 1;
}

// Everything between the quotes stands for itself, line ends and delimiters
// included, except that a doubled quote stands for one quote. The text is
// written piece by piece, each piece ending with the first quote of a pair.
int StrClass::parseQuoted(SourceCursor& cursor, IWriteStream& stream) {
    const char* opening = cursor.pos;
    ++cursor.pos;  // the opening quote
    for (;;) {
        const char* quote = std::strchr(cursor.pos, '"');
        if (!quote)
            return refuseValue(cursor, opening, [] {
                return std::string("the quoted text has no closing quote");
            });
        if (quote[1] != '"') {
            writeRange(stream, cursor.pos, quote);
            cursor.pos = quote + 1;
            break;
        }
        writeRange(stream, cursor.pos, quote + 1);
        cursor.pos = quote + 2;
    }
    if (!isDelimiter(cursor.peek()))
        return refuseValue(cursor, cursor.pos, [&] {
            return "the closing quote must be followed by a blank, '/', '>' or another delimiter, not " +
                   describeFound(cursor.pos) + " (a quote inside quotes is written twice: \"\")";
        });
    stream.writeData(&kNul, 1);
    return 1;
}

// A text that parse would read as it stands is given bare; one that holds a
// delimiter (a blank, a comma, a slash, ...) or begins with a quote is given
// in quotes, each quote inside doubled. The empty text is given as "", which
// reads back wherever it stands (bare, nothing would let a value behind it
// be taken by its name).
int StrClass::format(const std::uint8_t*& readPos, const char*& text) {
    const char* source = reinterpret_cast<const char*>(readPos);
    const std::size_t length = std::strlen(source);
    readPos += length + 1;

    bool bare = length != 0 && source[0] != '"';
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (source[i] == '"') ++quotes;
        else if (isDelimiter(source[i])) bare = false;
    }
    // The copy only grows: the text ends with its NUL, older characters may
    // stand behind it.
    const std::size_t size = bare ? length : length + quotes + 2;
    if (lastCopy.size() < size + 1) lastCopy.resize(std::max(size + 1, 2 * lastCopy.size()));
    char* out = &lastCopy[0];
    if (bare) {
        std::memcpy(out, source, length);
        out += length;
    } else {
        *out++ = '"';
        if (quotes == 0) {
            std::memcpy(out, source, length);
            out += length;
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                if (source[i] == '"') *out++ = '"';
                *out++ = source[i];
            }
        }
        *out++ = '"';
    }
    *out = '\0';
    text = lastCopy.c_str();
    return 1;
}

// Given bare when that reads back whole, else quoted with its quotes
// doubled: every text reads back.
ValueLayout StrClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::String;
    layout.readBack = ValueLayout::ReadBack::Always;
    return layout;
}

}  // namespace vst
