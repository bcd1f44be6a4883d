// The compiler as a library: a Vestra text in memory becomes the bytes of a
// chunk file, or a failure, with every message (errors, warnings and their
// notes, each with its file, line and column) handed to a callback as it is
// found and kept in the result. Each call compiles with a context of its
// own and shares nothing that changes, so any number of threads may compile
// at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vst_c/Export.h"
#include "vst_c/Stream.h"

namespace vst {

enum class MessageSeverity { Error, Warning, Note };

struct CompileMessage {
    MessageSeverity severity = MessageSeverity::Error;
    std::string file;          // the source or module it concerns; may be empty
    std::uint32_t line = 0;    // from 1; 0: none
    std::uint32_t column = 0;  // from 1, in bytes; 0: none
    std::int64_t offset = -1;  // a byte offset in a binary module; -1: none
    std::string text;
    // The stable code of the finding ("VST-E0005"; README, diagnostic
    // codes); a note has that of the diagnostic it belongs to; empty: none.
    std::string code;
};

struct CompileSettings {
    // Names the source in messages; its directory is searched for modules
    // after the current directory.
    std::string sourceName;
    // Further directories searched for modules, in order.
    std::vector<std::string> searchDirs;
    // A module's name is tried as written, from the current directory,
    // first; false leaves the current directory out, so that a stale file
    // there cannot win.
    bool searchCurrentDirectory = true;
    // Every warning becomes an error.
    bool strict = false;
    // Warnings are reported.
    bool warnings = true;
    // The threads the text is compiled on; 0: one per core. Any number
    // gives the same result: bytes, messages and their order, module files.
    // Messages still reach onMessage in text order, from the calling thread.
    unsigned jobs = 1;
    // Called with each message as it is found, on the compiling thread. A
    // note follows the message it belongs to; one that names no place of
    // its own (a suggestion, say) carries that message's file, line and
    // column.
    std::function<void(const CompileMessage&)> onMessage;
};

class CompileResult {
public:
    bool ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    // The chunk file: the top-level chunks; none after a failure.
    const std::uint8_t* data() const noexcept { return block_.payload(); }
    std::uint32_t size() const noexcept { return block_.payloadSize(); }
    // Every message, in the order in which they were found.
    const std::vector<CompileMessage>& messages() const noexcept { return messages_; }
    // The module files read (those the text loads and those they include),
    // each once, as they were opened.
    const std::vector<std::string>& loadedFiles() const noexcept { return loadedFiles_; }

private:
    friend class CompileRun;
    bool ok_ = false;
    ChunkBlock block_;
    std::vector<CompileMessage> messages_;
    std::vector<std::string> loadedFiles_;
};

// Compiles the text; modules are read from the file system as the text
// names them. A NUL byte in the text fails the compilation.
[[nodiscard]] VST_API CompileResult compile(std::string_view text,
                                            const CompileSettings& settings = {});

}  // namespace vst
