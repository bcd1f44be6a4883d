#pragma once

namespace vst {

// Results of parseChunk and of every handleDirective.
enum ParseResult : int {
    ParseError = 0,  // a diagnostic has been reported
    ChunkDone = 1,   // a chunk, comment or directive was read completely
    CloseTag = 2,    // a closing tag was read
    EndOfText = 3    // only whitespace remained
};

}  // namespace vst
