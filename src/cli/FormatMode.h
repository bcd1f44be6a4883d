// The f mode of the command line: Vestra texts in the formatter's layout,
// checked by compiling them before and after; and the decompiler's text
// given that layout.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/WholeFile.h"
#include "text/Diagnostics.h"

namespace vst {

// Formats the text of `source`, read from `path`, with the options of the
// command line into `formatted` (`changed`: it differs). Returns the exit
// code: 0, or 11 after the diagnostics went to `sink`: those of the text
// when it does not compile, or the formatter's defect when the formatted
// text would compile to other bytes.
int formatSource(const CommandLine& line, const char* path, const platform::FileBytes& source,
                 DiagnosticSink* sink, std::string& formatted, bool& changed);

// What --check and --diff print for a file that would change, on `out`:
// its name, or the unified diff from `original` to `formatted`.
void printChange(const CommandLine& line, const char* path, const platform::FileBytes& original,
                 const std::string& formatted, std::FILE* out);

// The text the decompiler made for `destination` in the formatter's
// layout, so that f leaves a decompiled file as it is. The decompiler
// writes that layout itself; only a text that is to take CR LF line ends
// (its values hold more of them than it has lines) goes through the
// formatter, and stays as it was should that fail.
std::string formattedDecompiledText(std::string text, const char* destination,
                                    const std::vector<std::string>& searchDirs);

}  // namespace vst
