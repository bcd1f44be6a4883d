// Rendering of diagnostics for a person: see DiagnosticRenderer.h.
#include "cli/DiagnosticRenderer.h"

namespace vst {

namespace {

// The ANSI escapes: bold, and bold in a colour; kReset ends either.
const char kBold[] = "\033[1m";
const char kReset[] = "\033[m";
const char kCaretColour[] = "\033[1;32m";

// How a severity is shown: its word, and the colour of the word.
struct SeverityLook {
    const char* word;
    const char* colour;
};

SeverityLook lookOf(Severity severity) {
    switch (severity) {
        case Severity::Error: break;
        case Severity::Warning: return {severityWord(severity), "\033[1;35m"};
        case Severity::Note: return {severityWord(severity), "\033[1;36m"};
    }
    return {severityWord(Severity::Error), "\033[1;31m"};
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
void appendSourceLine(std::string& out, const SourcePlace& place, const std::string& line, bool colour) {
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
    out += colour ? std::string(kCaretColour) + "^" + kReset + "\n" : std::string("^\n");
}

// "FILE:LINE:COLUMN: error: " with the place in bold and the word in its
// colour.
void appendHead(std::string& out, const SourcePlace& place, Severity severity, bool colour) {
    const std::string prefix = placePrefix(place);
    if (!colour) {
        out += prefix + lookOf(severity).word + ": ";
        return;
    }
    const SeverityLook look = lookOf(severity);
    out += std::string(kBold) + prefix.substr(0, prefix.size() - 1) + kReset + " " + look.colour + look.word + ":" +
           kReset + " ";
}

}  // namespace

std::string DiagnosticRenderer::render(const Diagnostic& diagnostic, bool colour) {
    std::string out;
    appendHead(out, diagnostic.place, diagnostic.severity, colour);
    out += diagnostic.message + "\n";
    appendSourceLine(out, diagnostic.place, diagnostic.sourceLine, colour);
    for (const DiagnosticNote& note : diagnostic.notes) {
        // A note without a place of its own is about the diagnostic's place.
        const bool placed = !note.place.empty();
        appendHead(out, placed ? note.place : diagnostic.place, Severity::Note, colour);
        out += note.message + "\n";
        if (placed) appendSourceLine(out, note.place, note.sourceLine, colour);
    }
    return out;
}

void DiagnosticRenderer::report(const Diagnostic& diagnostic) {
    const std::string text = render(diagnostic, colour_);
    std::fwrite(text.data(), 1, text.size(), to_);
    std::fflush(to_);
}

}  // namespace vst

namespace vst {

bool wantColour(ColorMode mode, bool stderrIsTerminal, const char* noColor) {
    switch (mode) {
        case ColorMode::Always: return true;
        case ColorMode::Never: return false;
        case ColorMode::Auto: break;
    }
    return stderrIsTerminal && !(noColor && noColor[0] != '\0');
}

}  // namespace vst
