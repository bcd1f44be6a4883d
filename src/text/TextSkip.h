// Stepping over pieces of Vestra text without reading their values: quoted
// texts, braced groups, values and the rest of a head. Two readers share
// these rules: the structural pass that cuts a text for several threads
// (parallel/StructuralScan), and the parser when it resumes after an error
// (compiler/ChunkParser). Every function stops at the text's NUL and never
// reads past it.
#pragma once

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
const char* skipQuoted(const char* p);

// A structure's or an array's members, nested groups among them; `p`
// stands on the '{'. Behind the matching '}'; null when the text ends first.
const char* skipBraces(const char* p);

// value -> ws ( quoted | '{' ... '}' | '<' ws name ws '>' value | token ).
// Behind the value; null when it cannot be told where it ends.
const char* skipValue(const char* p);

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
HeadEnd skipHead(const char*& p, bool rawValues);

// Behind any text up to the next '<' that begins an element head or a
// closing tag, quoted texts and braced groups stepped over whole; the text's
// NUL when there is none; null when a quote or brace is never closed.
const char* skipToElement(const char* p);

}  // namespace vst
