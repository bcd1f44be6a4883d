// The options that one compilation runs with: the source's name, where
// modules are searched, how warnings are treated and where diagnostics go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/Diagnostics.h"

namespace vst {

class VocabularyLayer;
class ParseListener;

struct CompileOptions {
    // The source as it was named ("-" for standard input): it names the
    // source in diagnostics, and its directory is searched for modules.
    std::string sourceName;
    // Further directories searched for modules, in order (-I).
    std::vector<std::string> searchDirs;
    // A module's name is tried as written, from the current directory,
    // first; false leaves the current directory out of the search.
    bool searchCurrentDirectory = true;
    // Where the output will be written (empty: not known). A text that
    // writes a vocabulary is checked as a text loading it from there would
    // load it: its includes are looked for beside it.
    std::string destinationName;
    // Every warning becomes an error.
    bool strict = false;
    // Warnings are reported (false: -w silences them).
    bool warnings = true;
    // Where diagnostics go, each with its standard-output line; none:
    // nowhere (the compiler never prints).
    DiagnosticSink* sink = nullptr;
    // A vocabulary loaded beforehand that the compilation reads and never
    // changes (what the text loads goes into a layer of its own over it);
    // none: the built-in vocabulary, made for the compilation. It must
    // outlive the compilation.
    const VocabularyLayer* vocabulary = nullptr;
    // The threads a text is compiled on (0: one per core); the result is
    // the same for any number.
    unsigned jobs = 1;
    // The size of the ranges that a text compiled on several threads is cut
    // into, and no text too short to be cut (0: chosen from the text's size
    // and the threads, and short texts kept whole). For tests.
    std::size_t rangeBytes = 0;
    // Who hears what the parser reads (ParseListener.h); none: nobody.
    ParseListener* listener = nullptr;
    // After an error the parser goes on at the next element it can trust, so
    // that every independent error is reported; only the first has a
    // standard-output line, and the compilation fails all the same. Off: it
    // stops at the first error. A listener hears the elements after an
    // error too, but nothing of those that failed after the failure, and
    // nothing among the children of a chunk whose head failed.
    bool recover = false;
};

}  // namespace vst
