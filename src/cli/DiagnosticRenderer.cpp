// Rendering of diagnostics for a person: see DiagnosticRenderer.h.
#include "cli/DiagnosticRenderer.h"

namespace vst {

namespace {

const char* severityWord(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
    return "error";
}

// "FILE:LINE:COLUMN: ", "FILE: byte N: ", "FILE: " or "vst_c: ".
std::string placePrefix(const SourcePlace& place) {
    if (place.empty()) return "vst_c: ";
    std::string out = place.file == "-" ? "<stdin>" : place.file;
    if (out.empty()) out = "vst_c";
    if (place.line > 0) {
        out += ":" + std::to_string(place.line);
        if (place.column > 0) out += ":" + std::to_string(place.column);
    } else if (place.offset >= 0) {
        out += ": byte " + std::to_string(place.offset);
    }
    return out + ": ";
}

// "   12 | the line" and "      |    ^" below it; tabs before the column
// are kept so that the caret stands under the right character. The column
// counts bytes, so a character of several UTF-8 bytes gets one place.
void appendSourceLine(std::string& out, const SourcePlace& place, const std::string& line) {
    if (place.line == 0 || line.empty()) return;
    std::string number = std::to_string(place.line);
    if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
    out += number + " | " + line + "\n";
    out += std::string(number.size(), ' ') + " | ";
    for (std::uint32_t i = 1; i < place.column && i - 1 < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i - 1]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        out += byte == '\t' ? '\t' : ' ';
    }
    out += "^\n";
}

}  // namespace

std::string DiagnosticRenderer::render(const Diagnostic& diagnostic) {
    std::string out = placePrefix(diagnostic.place) + severityWord(diagnostic.severity) + ": " +
                      diagnostic.message + "\n";
    appendSourceLine(out, diagnostic.place, diagnostic.sourceLine);
    for (const DiagnosticNote& note : diagnostic.notes) {
        // A note without a place of its own is about the diagnostic's place.
        const bool placed = !note.place.empty();
        out += placePrefix(placed ? note.place : diagnostic.place) + "note: " + note.message + "\n";
        if (placed) appendSourceLine(out, note.place, note.sourceLine);
    }
    return out;
}

void DiagnosticRenderer::report(const Diagnostic& diagnostic) {
    const std::string text = render(diagnostic);
    std::fwrite(text.data(), 1, text.size(), to_);
    std::fflush(to_);
}

}  // namespace vst
