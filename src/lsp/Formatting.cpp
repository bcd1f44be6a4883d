// Formatting and range formatting: the formatter of `vst_c f` over the
// document's text (it proves its layout on the compiled bytes), answered as
// one edit that replaces the lines that changed.
#include <algorithm>

#include "format/Formatter.h"
#include "lsp/Features.h"

namespace vst::lsp {

Json formatting(const Analysis& analysis, const TextRange* range) {
    FormatOptions options;
    options.compile.sourceName = analysis.sourceName();
    options.compile.searchDirs = analysis.searchDirs();
    if (range) {
        const LineIndex& lines = analysis.lines();
        const std::size_t from = lines.lineOf(analysis.offsetOf(range->start));
        std::size_t to = lines.lineOf(analysis.offsetOf(range->end));
        // A range that ends at the start of a line leaves that line out.
        if (to > from && range->end.character == 0) --to;
        options.lines.push_back(LineRange{static_cast<std::uint32_t>(from + 1), static_cast<std::uint32_t>(to + 1)});
    }
    const std::string& before = analysis.text();
    const FormatResult result = formatText(before, options);
    Json edits = Json::array();
    if (result.status != FormatResult::Status::Formatted || !result.changed) return edits;
    const std::string& after = result.text;
    // The lines before the first difference and after the last stay: the
    // edit covers whole lines, so that no position falls inside a
    // character or between CR and LF.
    std::size_t head = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head]) ++head;
    while (head > 0 && before[head - 1] != '\n') --head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    while (tail > 0 && before[before.size() - tail - 1] != '\n') --tail;
    const Span replaced{static_cast<std::uint32_t>(head), static_cast<std::uint32_t>(before.size() - tail)};
    edits.push_back(Json{{"range", analysis.rangeJson(replaced)},
                         {"newText", after.substr(head, after.size() - tail - head)}});
    return edits;
}

}  // namespace vst::lsp
