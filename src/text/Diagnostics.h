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

// A place in a source text or in a binary module. Lines and columns count
// from 1 (columns in bytes); 0 means the place has none. A place in a
// binary file (a syntax module) has a byte offset instead.
struct SourcePlace {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::int64_t offset = -1;

    // No file, line or offset: the place of nothing in particular.
    bool empty() const { return file.empty() && line == 0 && offset < 0; }
};

struct DiagnosticNote {
    SourcePlace place;  // may be empty: a note about the whole diagnostic
    std::string message;
    // The text of the line at place.line, as in Diagnostic; empty when none.
    std::string sourceLine;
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
};

class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    virtual void report(const Diagnostic& diagnostic) = 0;
};

}  // namespace vst
