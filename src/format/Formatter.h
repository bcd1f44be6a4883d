// The formatter: a Vestra text in its one canonical layout, proved to
// compile to exactly the bytes the text compiled to. The command line's
// `f` mode and the language server's formatting call it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/CompileOptions.h"
#include "format/Layout.h"
#include "text/Diagnostics.h"

namespace vst {

struct FormatOptions {
    // Heads wider than this many columns break, one parameter a line.
    std::uint32_t width = layout::kDefaultWidth;
    // Only the elements that touch these lines are laid out; none: all.
    std::vector<LineRange> lines;
    // The indentation unit; empty: the text's own when it is consistent,
    // else two blanks.
    std::string unit;
    // How the text is compiled to be checked: its name (modules are found
    // beside it), the search directories, strictness.
    CompileOptions compile;
};

struct FormatResult {
    enum class Status {
        Formatted,       // `text` is the formatted text (maybe the same)
        DoesNotCompile,  // the text does not compile: `diagnostics`
        Defect,          // the layout changed what the text compiles to: `defect`
    };
    Status status = Status::Formatted;
    std::string text;
    bool changed = false;  // `text` differs from the input
    std::vector<Diagnostic> diagnostics;
    std::string defect;
    std::vector<std::string> loadedFiles;  // the modules the compilation read
};

// Formats `text`: compiles it, lays it out from what the parser reported,
// and compiles the result, which stands only when it gives the same bytes.
FormatResult formatText(std::string_view text, const FormatOptions& options);
// The same for a text with a NUL behind it (text[size] == 0), read where it
// stands.
FormatResult formatText(const char* text, std::size_t size, const FormatOptions& options);

}  // namespace vst
