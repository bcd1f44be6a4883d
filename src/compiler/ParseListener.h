// What the parser tells about the text it reads, for the tools that need the
// text's shape and not only its bytes (the formatter, the language server):
// each element, parameter, closing tag, comment and error, with where it
// stands. The listener is optional; without one the parser pays a null test
// per event and nothing else. The compiler's parser is the only reader of
// Vestra text, so a listener sees exactly the grammar that compiles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/CompileOptions.h"
#include "text/Diagnostics.h"

namespace vst {

class ChunkDef;
class ValueClass;

// Bytes [begin, end) of the text the compilation was given, as offsets from
// its first byte (a byte order mark counts).
struct TextSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool empty() const { return begin == end; }
    bool operator==(const TextSpan& other) const { return begin == other.begin && end == other.end; }
};

// Every call has an empty default, so a listener takes only what it wants.
// Events come in the order of the text. A chunk gives elementOpened, its
// parameters, headEnded, then its children and closingTag when it has
// children, and elementClosed last; a directive (a name beginning with '!')
// gives elementOpened, its parameters and elementClosed. An error ends the
// events of the elements it stands in. With CompileOptions::recover the
// events go on after an error with the elements read from where reading
// resumed: an element that failed after its elementOpened gets
// elementFailed instead of elementClosed, and nothing is told of the
// children of a chunk whose head failed (nor of its closing tag).
class ParseListener {
public:
    virtual ~ParseListener() = default;

    // '<' ws name: a chunk or a directive begins at `start` (its '<', up to
    // the end of the name); `name` is the name as written, `def` what it
    // names.
    virtual void elementOpened(TextSpan /*start*/, TextSpan /*name*/, const ChunkDef& /*def*/) {}
    // [name ws] '=' value: `name` is empty for a positional value, `equals`
    // is the '=', `value` the text its class read (for a !raw value, the
    // class tag with the value).
    virtual void parameter(TextSpan /*name*/, TextSpan /*equals*/, TextSpan /*value*/,
                           const ValueClass* /*valueClass*/) {}
    // A '{', ',' or '}' of a structure or array value, as the class reads
    // it: the marks of a value come before the parameter that holds it.
    virtual void valueMark(TextSpan /*mark*/) {}
    // The bytes of the value that parameter() told of just before: from
    // `offset` on in the output (the offset in the chunk file the text
    // compiles to), `size` of them. Told for every value written to the
    // output, not for the file name of !loadsyntax.
    virtual void valueWritten(std::uint32_t /*offset*/, std::uint32_t /*size*/) {}
    // The head of a chunk ends: "/>" (`selfClosing`: no children follow) or
    // '>', the span from '/' or '>' to the '>'.
    virtual void headEnded(TextSpan /*end*/, bool /*selfClosing*/) {}
    // '<' ws '/' name ws '>': the whole tag, and the name as written (it may
    // differ from the chunk it closes, or be empty). It closes the innermost
    // open chunk, whose elementClosed follows.
    virtual void closingTag(TextSpan /*tag*/, TextSpan /*name*/) {}
    // A chunk or directive is complete: `element` runs from its '<' to the
    // end of its last '>'.
    virtual void elementClosed(TextSpan /*element*/, const ChunkDef& /*def*/) {}
    // The element whose elementOpened was told last and that has not been
    // closed failed (its error was told); reading resumes behind
    // `skipped`, which runs from its '<' over what was passed over.
    virtual void elementFailed(TextSpan /*skipped*/) {}
    // '<' ws '!--' ... '>': the whole comment, and its text: all between
    // "!--" and the '>' (a "--" before the '>' is part of it: the comment
    // ends at its first '>', whatever stands before).
    virtual void comment(TextSpan /*range*/, std::string_view /*text*/) {}
    // An error or a warning, as the sink gets it.
    virtual void diagnostic(const Diagnostic& /*diagnostic*/) {}
};

// A compilation of one text with a listener, for tools built on the
// parser: whether it compiled, its bytes (the top-level chunks, as a chunk
// file holds them), every diagnostic in the order found, and the module
// files it read.
struct ListenedCompilation {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::vector<Diagnostic> diagnostics;
    std::vector<std::string> loadedFiles;
};

// Compiles `text` with `options` (its sink, if any, gets the diagnostics
// too), telling `listener` (none: nobody) what it reads.
ListenedCompilation compileListened(std::string_view text, CompileOptions options, ParseListener* listener);

// The span [begin, end) of a text that starts at `origin`.
inline TextSpan spanIn(const char* origin, const char* begin, const char* end) {
    return TextSpan{static_cast<std::uint32_t>(begin - origin), static_cast<std::uint32_t>(end - origin)};
}

}  // namespace vst
