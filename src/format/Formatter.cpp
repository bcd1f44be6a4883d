// The formatter (see Formatter.h): the parser's events through the layout,
// and the proof that the layout changed nothing but layout.
#include "format/Formatter.h"

#include <utility>

#include "compiler/ParseListener.h"

namespace vst {

namespace {

// The first offset at which two byte strings differ.
std::size_t firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

FormatResult formatText(std::string_view text, const FormatOptions& options) {
    FormatResult result;
    LayoutRecorder recorder;
    ListenedCompilation before = compileListened(text, options.compile, &recorder);
    result.loadedFiles = std::move(before.loadedFiles);
    if (!before.ok) {
        result.status = FormatResult::Status::DoesNotCompile;
        result.diagnostics = std::move(before.diagnostics);
        return result;
    }
    LayoutOptions layout;
    layout.width = options.width;
    layout.lines = options.lines;
    if (!layoutText(text, recorder.events, layout, result.text)) {
        result.status = FormatResult::Status::Defect;
        result.defect = "the parser's report does not cover the text";
        return result;
    }
    recorder.events.clear();
    recorder.events.shrink_to_fit();
    result.changed = result.text != text;
    if (!result.changed) return result;

    // The proof: the formatted text compiles to the same bytes. Its
    // diagnostics were given already, for the text as it was.
    CompileOptions quiet = options.compile;
    quiet.sink = nullptr;
    const ListenedCompilation after = compileListened(result.text, quiet, nullptr);
    if (!after.ok) {
        result.status = FormatResult::Status::Defect;
        result.defect = "the formatted text does not compile";
        if (!after.diagnostics.empty()) result.defect += ": " + after.diagnostics.front().outputLine;
    } else if (after.bytes != before.bytes) {
        result.status = FormatResult::Status::Defect;
        result.defect = "the formatted text compiles to other bytes (from byte " +
                        std::to_string(firstDifference(before.bytes, after.bytes)) + " on)";
    }
    if (result.status == FormatResult::Status::Defect) result.text.clear();
    return result;
}

}  // namespace vst
