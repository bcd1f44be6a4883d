// The shape of one text as the compiler's parser read it, recorded from the
// parse listener: every element with the spans of its name, head, closing
// tag and whole, every parameter with its name, '=' and value and where the
// value's bytes lie in the output, every comment, and the definitions and
// value classes the text used (copied out of the compilation, which is gone
// once the shape is made). Everything the language server says about places
// in a document comes from here; it reads no Vestra text of its own.
//
// The records are plain arrays indexed by number (an element's parent, a
// parameter's element, a definition, a class), so that a large text costs
// a few dozen bytes per element and nothing is allocated per value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classes/StrValueReader.h"
#include "text/Diagnostics.h"

namespace vst::lsp {

inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Bytes [begin, end) of the document's text.
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool empty() const { return begin == end; }
    bool contains(std::size_t offset) const { return begin <= offset && offset < end; }
    // As contains, and the place just behind the span too (a cursor at
    // the end of a name still stands on it).
    bool touches(std::size_t offset) const { return begin <= offset && offset <= end; }
};

// The records of elements and parameters are the bulk of what a large
// text costs, so they keep offsets only (names and values stay in the
// text) and nothing that follows from the others: an element's start runs
// from its '<' to the end of its name, its whole from the '<' to `end`, its
// closing tag ends where it does; a parameter's element is the one whose
// parameters hold its index (DocumentShape::elementOf).
struct ShapeElement {
    std::uint32_t begin = 0;      // the '<'
    std::uint32_t nameBegin = 0;  // the name as written
    std::uint32_t nameEnd = 0;
    std::uint32_t headBegin = 0;  // "/>" or '>' ending the head; empty while not read
    std::uint32_t headEnd = 0;
    std::uint32_t closingNameBegin = 0;  // the name written in the closing tag; empty: none
    std::uint32_t closingNameEnd = 0;
    // Behind the last '>', or behind what the parser passed over when the
    // element failed (an error in it; reading resumed there); 0 while open.
    std::uint32_t end = 0;
    std::uint32_t parent = kNone;
    std::uint32_t def = kNone;  // index in DocumentShape::defs
    std::uint32_t firstParam = 0;
    std::uint32_t paramCount = 0;

    Span start() const { return Span{begin, nameEnd}; }
    Span name() const { return Span{nameBegin, nameEnd}; }
    Span head() const { return Span{headBegin, headEnd}; }
    Span closingName() const { return Span{closingNameBegin, closingNameEnd}; }
    Span whole() const { return Span{begin, end}; }
    // Read to its end, or failed and passed over.
    bool closed() const { return end != 0; }
};

struct ShapeParam {
    std::uint32_t nameBegin = 0;  // empty for a positional value
    std::uint32_t nameEnd = 0;
    std::uint32_t equalsAt = kNone;  // the '='; kNone for a !raw value
    std::uint32_t valueBegin = 0;
    std::uint32_t valueEnd = 0;
    std::uint32_t index = 0;            // which parameter of the definition
    std::uint32_t valueClass = kNone;   // index in DocumentShape::classes
    std::uint32_t outputOffset = kNone; // where the value's bytes lie in the output
    std::uint32_t outputSize = 0;

    Span name() const { return Span{nameBegin, nameEnd}; }
    Span equals() const { return equalsAt == kNone ? Span{} : Span{equalsAt, equalsAt + 1}; }
    Span value() const { return Span{valueBegin, valueEnd}; }
};

struct ShapeClass {
    std::string name;
    std::string kind;  // "integer", "real", "string", "enumeration", ...
    std::uint32_t width = 0;
    std::string aliasOf;  // the class an alias stands for
    std::vector<std::pair<std::string, std::int32_t>> enumerators;  // enumerations, in definition order
};

struct ShapeDefParam {
    std::string name;
    std::uint32_t valueClass = kNone;
};

struct ShapeDef {
    std::string name;
    std::uint16_t id = 0;
    std::vector<ShapeDefParam> params;
    bool directive() const { return !name.empty() && name[0] == '!'; }
};

// A !loadsyntax directive that loaded its module: the module's name as the
// directive gives it, and the end of the directive (what it defines is
// known from there on).
struct ShapeLoad {
    std::string name;
    std::uint32_t end = 0;
};

struct DocumentShape {
    std::vector<ShapeElement> elements;  // in text order (a parent before its children)
    std::vector<ShapeParam> params;      // in text order, each element's together
    std::vector<Span> comments;
    std::vector<ShapeDef> defs;
    std::vector<ShapeClass> classes;
    std::vector<ShapeLoad> loads;
    bool ok = false;
    std::vector<std::uint8_t> bytes;  // the output, when the text compiled
    // What the compiler said; the analysis takes them (into the protocol's
    // form) and leaves this empty.
    std::vector<Diagnostic> diagnostics;
    std::vector<std::string> loadedFiles;

    // The innermost element whose head or children hold `offset`: one
    // opened before it and not closed before it (kNone: the top level).
    std::uint32_t elementAt(std::size_t offset) const;
    // The element whose name `offset` touches; kNone when none.
    std::uint32_t elementNamedAt(std::size_t offset) const;
    // The parameter whose name or value `offset` touches; kNone when none.
    std::uint32_t paramAt(std::size_t offset) const;
    // The element whose parameter the one at `paramIndex` is.
    std::uint32_t elementOf(std::uint32_t paramIndex) const;
    const ShapeElement& elementOf(const ShapeParam& param) const {
        return elements[elementOf(static_cast<std::uint32_t>(&param - params.data()))];
    }
    const ShapeDef* defOf(const ShapeElement& element) const {
        return element.def == kNone ? nullptr : &defs[element.def];
    }
    // The element's parameter whose definition calls it `name` (ignoring
    // case); none when it was not given.
    const ShapeParam* paramNamed(const ShapeElement& element, const char* name) const;
    const ShapeClass* classOf(std::uint32_t index) const { return index == kNone ? nullptr : &classes[index]; }
};

// Compiles the text as the compiler does (its name names it in the
// diagnostics and its directory is searched for modules first) and records
// its shape.
DocumentShape readShape(const std::string& text, const std::string& sourceName,
                        const std::vector<std::string>& searchDirs);

}  // namespace vst::lsp
