// The d mode of the command line: a chunk file read back as Vestra text, or
// as a tree of its chunks.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "text/Diagnostics.h"
#include "platform/WholeFile.h"

namespace vst {

// The name by which the text's !loadsyntax names the --syntax module
// `module`, so that the text compiles from its own folder: a module found
// relative to the current directory is named by its path from the folder of
// `destination`; one found there or through an -I directory (or named by
// an absolute path) keeps its name.
std::string moduleNameInText(const std::string& module, const std::string& destination,
                             const std::vector<std::string>& searchDirs);

// Decompiles the bytes of the source into `text`, with the modules and
// options of the command line; `destination` is where the text will stand
// (its directory is searched for modules as when the text is compiled).
// Returns the exit code: 0, or 11 after the diagnostics have gone to the
// sink, each failure with its line for scripts ("error:at offset:<n>:..."
// for a damaged file, "error:at line:..." for a module that did not load).
int decompileSource(const CommandLine& line, const char* sourceName, const char* destination,
                    const platform::FileBytes& source, DiagnosticSink* sink, std::string& text);

}  // namespace vst
