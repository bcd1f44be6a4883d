// The d mode of the command line: a chunk file read back as Vestra text, or
// as a tree of its chunks.
#pragma once

#include <string>

#include "cli/CommandLine.h"
#include "text/Diagnostics.h"
#include "platform/WholeFile.h"

namespace vst {

// Decompiles the bytes of the source into `text`, with the modules and
// options of the command line; `destination` is where the text will stand
// (its directory is searched for modules as when the text is compiled).
// Returns the exit code: 0, or 11 after the diagnostics have been printed
// ("error:at offset:<n>:<message>" on standard output for a damaged file).
int decompileSource(const CommandLine& line, const char* sourceName, const char* destination,
                    const platform::FileBytes& source, DiagnosticSink* sink, std::string& text);

}  // namespace vst
