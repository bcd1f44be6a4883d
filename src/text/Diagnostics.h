// What a compilation tells a person about its input — errors, warnings and
// the notes that go with them, each with the place it concerns. The
// compiler hands every diagnostic to a sink; the command line renders them
// on standard error, a host application receives them through its own sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vst {

enum class Severity { Error, Warning, Note };

// "error", "warning" or "note": the severity as every form of diagnostic
// spells it.
inline const char* severityWord(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
    return "error";
}

// A place in a source text or in a binary module. Lines and columns count
// from 1 (columns in bytes, characters in UTF-8 code points); 0 means the
// place has none. A place in a binary file (a syntax module) has a byte
// offset instead. A place in a text may be a range: its end stands just
// behind the last byte it covers; without an end it is a point.
struct SourcePlace {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::int64_t offset = -1;
    std::uint32_t character = 0;  // the column in characters
    std::uint32_t endLine = 0;
    std::uint32_t endColumn = 0;
    std::uint32_t endCharacter = 0;

    // No file, line or offset: the place of nothing in particular.
    bool empty() const { return file.empty() && line == 0 && offset < 0; }
};

struct DiagnosticNote {
    SourcePlace place;  // may be empty: a note about the whole diagnostic
    std::string message;
    // The text of the line at place.line, as in Diagnostic; empty when none.
    std::string sourceLine;
};

// A change of the text that would mend what a diagnostic reports: the
// text at `place` (a range) replaced by `replacement`.
struct FixIt {
    SourcePlace place;
    std::string replacement;
    std::string description;  // the note that proposes it
};

struct Diagnostic {
    Severity severity = Severity::Error;
    SourcePlace place;
    std::string message;
    // The text of the line at place.line, without its line end, so that a
    // renderer can show it with a caret under the column; empty when none.
    std::string sourceLine;
    std::vector<DiagnosticNote> notes;
    // Its stable code ("VST-E0005", text/DiagnosticCodes.h); none for a
    // diagnostic of no kind that is told apart.
    const char* code = nullptr;
    // The standard-output line of a failure, in its fixed wording and
    // without a line end ("error:at line:3:unknown chunk"); empty when the
    // diagnostic has none. The core never prints it: the front end does.
    std::string outputLine;
    std::vector<FixIt> fixes;
};

class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    virtual void report(const Diagnostic& diagnostic) = 0;
};

}  // namespace vst
