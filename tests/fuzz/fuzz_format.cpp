// Formats the input as a Vestra source, as `vst_c f` does. A text that
// compiles must format to a text that compiles to the same bytes (the
// formatter's own proof must never fail), keep every comment byte for byte
// and in order, and format to itself a second time. The input's length
// picks the width and whether only some lines are formatted, so that one
// corpus serves all of them. Sources can load the bundled and the example
// vocabulary (FuzzSupport.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "format/CommentList.h"
#include "compiler/ParseListener.h"
#include "format/Formatter.h"

namespace {

std::vector<std::string> commentsOf(const std::string& text) {
    vst::test::CommentList list(text);
    vst::CompileOptions options;
    options.sourceName = "fuzzed.vst";
    (void)vst::compileListened(text, options, &list);
    return list.comments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::prepareVocabularies();
    const std::string text(reinterpret_cast<const char*>(data), size);
    vst::FormatOptions options;
    options.compile.sourceName = "fuzzed.vst";
    options.width = static_cast<std::uint32_t>(16 + size % 97);
    if (size % 5 == 0 && size > 0) {
        const std::uint32_t first = 1 + data[0] % 8;
        options.lines.push_back(vst::LineRange{first, first + data[size - 1] % 4});
    }
    const vst::FormatResult once = vst::formatText(text, options);
    if (once.status == vst::FormatResult::Status::DoesNotCompile) return 0;
    if (once.status == vst::FormatResult::Status::Defect) vst::fuzz::finding(once.defect.c_str());
    if (commentsOf(once.text) != commentsOf(text)) vst::fuzz::finding("a comment changed, went or moved");
    // Chosen lines move when lines are joined or split; the whole text
    // formats to itself again.
    if (!options.lines.empty()) options.lines.clear();
    const vst::FormatResult all = vst::formatText(once.text, options);
    if (all.status != vst::FormatResult::Status::Formatted) vst::fuzz::finding("the formatted text fails to format");
    const vst::FormatResult twice = vst::formatText(all.text, options);
    if (twice.status != vst::FormatResult::Status::Formatted || twice.changed)
        vst::fuzz::finding("formatting a formatted text changed it");
    return 0;
}
