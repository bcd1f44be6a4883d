// Compiles a text through a fresh CompilerContext and collects what came
// out: the success flag, the output bytes and the diagnostics printed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "compiler/CompilerContext.h"

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

// Reads back everything written to a temporary file.
inline std::string readAll(std::FILE* file) {
    std::string text;
    std::fflush(file);
    std::rewind(file);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

// Collects a context's diagnostics in a temporary file for as long as it
// lives.
class DiagnosticsCapture {
public:
    explicit DiagnosticsCapture(CompilerContext& context) : file_(temporaryFile()) {
        context.setLines(file_);
    }
    ~DiagnosticsCapture() {
        if (file_) std::fclose(file_);
    }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;
    std::string text() const { return file_ ? readAll(file_) : std::string(); }

private:
    std::FILE* file_;
};

struct Compilation {
    bool ok = false;
    Bytes bytes;              // the output, root header left out
    std::string diagnostics;  // everything reportError printed
    int errorFlag = 0;
};

// `configure` may set the context up before it compiles.
inline Compilation compileText(const std::string& text,
                               const std::function<void(CompilerContext&)>& configure = {}) {
    CompilerContext context;
    if (configure) configure(context);
    DiagnosticsCapture capture(context);
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    Compilation result;
    result.ok = context.compile(text.c_str(), &start, &length) != 0;
    if (result.ok) result.bytes.assign(start, start + length);
    result.diagnostics = capture.text();
    result.errorFlag = context.parser().errorFlag;
    return result;
}

inline std::string diagnostic(int line, const std::string& message) {
    return "error:at line:" + std::to_string(line) + ":" + message + "\n";
}

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Concatenates byte pieces.
inline Bytes join(std::initializer_list<Bytes> pieces) {
    Bytes all;
    for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

}  // namespace vst::test
