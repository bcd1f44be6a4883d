// The answers to the requests about one document, each made from its
// analysis alone (its text, its shape as the parser read it and the
// vocabulary visible at each place), so that they see one version of the
// text. The answers that grow with the text (the outline, the tokens) are
// written as JSON text at once, without a tree of values first.
#pragma once

#include <string>
#include <vector>

#include "lsp/Analysis.h"
#include "lsp/Json.h"
#include "lsp/TextDocument.h"

namespace vst::lsp {

// textDocument/documentSymbol: the chunk tree, every element (elements
// nested deeper than kMaxOutlineDepth are listed under their ancestor at
// that depth, so that no answer nests deeper than a client parses).
inline constexpr std::uint32_t kMaxOutlineDepth = 100;
RawJson documentSymbols(const Analysis& analysis);
// textDocument/foldingRange: every element and comment over several lines.
Json foldingRanges(const Analysis& analysis);

// textDocument/completion at the position.
Json completion(const Analysis& analysis, Position position);
// textDocument/hover at the position; null when nothing is there.
Json hover(const Analysis& analysis, Position position);
// textDocument/definition at the position; null when nothing is there.
// `roots` are the workspace folders, searched for a module's source.
Json definition(const Analysis& analysis, Position position, const std::vector<std::string>& roots);

// textDocument/semanticTokens/full, and the legend the server announces.
Json semanticTokensLegend();
RawJson semanticTokens(const Analysis& analysis);
// textDocument/inlayHint over the range.
Json inlayHints(const Analysis& analysis, const TextRange& range);
// textDocument/codeAction over the range: the diagnostics' fix-its.
Json codeActions(const Analysis& analysis, const TextRange& range);
// textDocument/formatting (no range) and rangeFormatting: the formatter's
// layout of the text (of the elements that touch the range's lines) as one
// edit of the lines that change; none when the text does not compile.
Json formatting(const Analysis& analysis, const TextRange* range);

}  // namespace vst::lsp
