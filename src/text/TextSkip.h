// Stepping over pieces of Vestra text without reading their values: quoted
// texts, braced groups, values and the rest of a head. Two readers share
// these rules: the structural pass that cuts a text for several threads
// (parallel/StructuralScan), and the parser when it resumes after an error
// (compiler/ChunkParser). Every function stops at the text's NUL and never
// reads past it.
#pragma once

#include <cstring>

#include "text/SourceCursor.h"

namespace vst {

// Behind a run of whitespace.
inline const char* skipBlanks(const char* p) {
    while (isWhitespace(*p)) ++p;
    return p;
}

// Behind a name or a bare token: up to the first delimiter, as scanName
// reads it.
inline const char* skipToken(const char* p) {
    while (!isDelimiter(*p)) ++p;
    return p;
}

// quoted -> '"' {any but '"' | '""'} '"'; `p` stands on the opening quote.
// Behind the closing quote; null when the text ends first.
inline const char* skipQuoted(const char* p) {
    ++p;
    for (;;) {
        const char* quote = std::strchr(p, '"');
        if (!quote) return nullptr;
        if (quote[1] != '"') return quote + 1;
        p = quote + 2;
    }
}

// A structure's or an array's members, nested groups among them; `p`
// stands on the '{'. Behind the matching '}'; null when the text ends first.
// A quote that begins a member begins a quoted text.
inline const char* skipBraces(const char* p) {
    unsigned long depth = 0;
    bool memberStart = true;
    for (;; ++p) {
        const char c = *p;
        if (c == '\0') return nullptr;
        if (c == '{') {
            ++depth;
            memberStart = true;
        } else if (c == '}') {
            if (--depth == 0) return p + 1;
            memberStart = false;
        } else if (c == ',' || c == '>' || c == '=') {
            memberStart = true;
        } else if (c == '"') {
            if (memberStart) {
                p = skipQuoted(p);
                if (!p) return nullptr;
                --p;  // the loop steps over the closing quote
            }
            memberStart = false;
        } else if (!isWhitespace(c)) {
            memberStart = false;
        }
    }
}

// value -> ws ( quoted | '{' ... '}' | '<' ws name ws '>' value | token ).
// Behind the value; null when it cannot be told where it ends.
inline const char* skipValue(const char* p) {
    for (;;) {
        p = skipBlanks(p);
        if (*p == '"') return skipQuoted(p);
        if (*p == '{') return skipBraces(p);
        if (*p != '<') return skipToken(p);
        p = skipBlanks(skipToken(skipBlanks(p + 1)));
        if (*p != '>') return nullptr;
        ++p;  // the value of the named class follows
    }
}

// How a head ended.
enum class HeadEnd {
    Complete,  // '/' ws '>': no children
    Opened,    // '>': children follow
    Unsure     // something no head holds, or the text's end; `p` stands there
};

// head -> {ws ( [name ws] '=' value | value )} ws ( '>' | '/' ws '>' ), from
// behind the element's name. With `rawValues` a '<' begins a raw value (as
// !raw reads them); without, a '<' is where the head should have ended.
// `p` ends behind the head, or where it became unsure.
inline HeadEnd skipHead(const char*& p, bool rawValues) {
    for (;;) {
        p = skipBlanks(p);
        const char* next = nullptr;
        switch (*p) {
            case '>':
                ++p;
                return HeadEnd::Opened;
            case '/': {
                const char* end = skipBlanks(p + 1);
                if (*end != '>') return HeadEnd::Unsure;
                p = end + 1;
                return HeadEnd::Complete;
            }
            case '=':
                next = skipValue(p + 1);
                break;
            case '<':
                if (!rawValues) return HeadEnd::Unsure;
                next = skipValue(p);
                break;
            case '\0':
                return HeadEnd::Unsure;
            default:
                next = skipToken(p);
                if (next == p) return HeadEnd::Unsure;  // ',', '{' or '}' where a name is due
                break;
        }
        if (!next) return HeadEnd::Unsure;
        p = next;
    }
}

// Behind any text up to the next '<' that begins an element head or a
// closing tag, quoted texts and braced groups stepped over whole; the text's
// NUL when there is none; null when a quote or brace is never closed.
const char* skipToElement(const char* p);

}  // namespace vst
