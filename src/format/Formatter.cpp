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
    LayoutOptions layout;
    layout.width = options.width;
    layout.lines = options.lines;
    LayoutWriter writer(text, layout, result.text);
    ListenedCompilation before = compileListened(text, options.compile, &writer);
    result.loadedFiles = std::move(before.loadedFiles);
    if (!before.ok) {
        result.status = FormatResult::Status::DoesNotCompile;
        result.diagnostics = std::move(before.diagnostics);
        result.text.clear();
        return result;
    }
    if (!writer.finish()) {
        // The text's unit became known, or turned out inconsistent, only
        // after some of it was laid out with another: once more with it.
        layout.unit = writer.unit();
        CompileOptions quiet = options.compile;
        quiet.sink = nullptr;
        LayoutWriter again(text, layout, result.text);
        if (!compileListened(text, quiet, &again).ok || !again.finish()) {
            result.status = FormatResult::Status::Defect;
            result.defect = "the text laid out again came out otherwise";
            result.text.clear();
            return result;
        }
    }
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
