// The options that may stand before the mode letter, and the words after
// them. One table describes every option, so that a new mode or option is
// one more row, and the help text is made from the same table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vst {

struct CommandLine {
    std::vector<std::string> searchDirs;  // -I DIR, in order
    bool plainDiagnostics = false;         // --diagnostics=plain
    bool strict = false;                   // --strict
    bool warnings = true;                  // -w turns them off
    bool help = false;                     // -h, --help
    bool version = false;                  // --version
    std::vector<std::string> syntaxModules;  // --syntax FILE, for d, in order
    bool tree = false;                     // --tree: d writes the chunk tree
    bool salvage = false;                  // --salvage: d keeps damaged bytes as raw values
    std::string depfile;                   // --depfile FILE; empty: none
    // The words after the options: the mode and the files, or "/?".
    std::vector<const char*> words;
    // What was wrong with the options; empty when nothing.
    std::string error;
};

// Reads the options from argv[1] on, up to the first word that is not one
// ("-" alone is a word: standard input or output; "--" ends the options).
// False, with `error` set, on an unknown option or a missing value.
bool parseCommandLine(int argc, char** argv, CommandLine& out);

// One line per option, for the help text.
void printOptionHelp(std::FILE* to);

}  // namespace vst
