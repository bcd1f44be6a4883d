// The answers that walk the whole shape of a document: its outline, its
// folding ranges, its semantic tokens, the inlay hints of positional values
// and the quick fixes of its diagnostics.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "lsp/Features.h"
#include "text/JsonString.h"
#include "text/NameCompare.h"

namespace vst::lsp {

namespace {

// The protocol's symbol kinds.
constexpr int kSymbolModule = 2;
constexpr int kSymbolStruct = 23;
constexpr int kSymbolEvent = 24;

// Where an element's range ends: behind its last '>' when it was read to
// the end, else behind what was read of it.
std::uint32_t elementEnd(const DocumentShape& shape, std::uint32_t index) {
    const ShapeElement& element = shape.elements[index];
    if (element.closed()) return element.end;
    std::uint32_t end = std::max(element.name().end, element.head().end);
    // An element's parameters lie side by side from firstParam, so this index is its last one. The
    // count check keeps an element without parameters from reading a neighbour's.
    if (element.paramCount > 0) end = std::max(end, shape.params[element.firstParam + element.paramCount - 1].value().end);
    return end;
}

}  // namespace

namespace {

void appendNumber(std::string& out, std::uint32_t value) {
    // The largest 32-bit value has ten digits, so the conversion cannot run out of room and its
    // error code needs no check.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendRange(std::string& out, Position start, Position end) {
    out += "{\"start\":{\"line\":";
    appendNumber(out, start.line);
    out += ",\"character\":";
    appendNumber(out, start.character);
    out += "},\"end\":{\"line\":";
    appendNumber(out, end.line);
    out += ",\"character\":";
    appendNumber(out, end.character);
    out += "}}";
}

}  // namespace

// Works in three steps: place each element in the tree, convert all offsets in one call, then
// write the JSON text directly with a stack of open elements. Elements nested beyond
// kMaxOutlineDepth are listed flat under their ancestor at the last regular depth, so the answer's
// nesting stays bounded. Were the limit 3, a chain of depths 0 to 4 would list the elements of
// depth 3 and 4 both under the one of depth 2.
RawJson documentSymbols(const Analysis& analysis) {
    const DocumentShape& shape = analysis.shape();
    const std::string& text = analysis.text();
    const std::size_t count = shape.elements.size();
    // Each element's depth, and the element it is listed under.
    std::vector<std::uint32_t> depth(count), holder(count), listedUnder(count);
    std::vector<std::size_t> offsets;
    offsets.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const ShapeElement& element = shape.elements[i];
        const std::uint32_t parent = element.parent;
        // Reads the parent's entry, so a parent must stand before its children in shape.elements.
        depth[i] = parent == kNone ? 0 : depth[parent] + 1;
        holder[i] = depth[i] == kMaxOutlineDepth - 1 ? static_cast<std::uint32_t>(i)
                    : depth[i] >= kMaxOutlineDepth   ? holder[parent]
                                                     : kNone;
        // At or beyond the limit the parent has a holder already: it is either the last regular
        // element itself or has inherited that one.
        listedUnder[i] = depth[i] < kMaxOutlineDepth ? parent : holder[parent];
        // Four offsets for each element, in this order: the writing loop reads them back as
        // positions[4 * i] to positions[4 * i + 3].
        offsets.insert(offsets.end(), {element.begin, elementEnd(shape, static_cast<std::uint32_t>(i)),
                                       element.name().begin, element.name().end});
    }
    const std::vector<Position> positions = analysis.lines().positionsOf(text, offsets, analysis.encoding());
    // The elements come in text order, a parent before its children: each
    // is written when reached, inside the list of the element it is listed
    // under, which is on the stack of the elements still open.
    struct Open {
        std::uint32_t index;
        // Tells whether the "children" list has been begun, and so whether a comma is due before
        // the next child and a bracket when the element closes.
        bool hasChildren;
    };
    std::vector<Open> open;
    std::string out = "[";
    bool firstRoot = true;
    auto close = [&] {
        out += open.back().hasChildren ? "]}" : "}";
        open.pop_back();
    };
    for (std::size_t i = 0; i < count; ++i) {
        const ShapeElement& element = shape.elements[i];
        // Elements are closed until the one this belongs under is on top. For a root this is
        // kNone, which matches no open element, so the whole stack is closed.
        const std::uint32_t under = listedUnder[i];
        while (!open.empty() && open.back().index != under) close();
        if (open.empty()) {
            if (!firstRoot) out += ',';
            firstRoot = false;
        } else if (!open.back().hasChildren) {
            // The list is begun by the first child, so an element without children carries no
            // "children" member.
            out += ",\"children\":[";
            open.back().hasChildren = true;
        } else {
            out += ',';
        }
        const ShapeDef* def = shape.defOf(element);
        out += "{\"name\":";
        appendJsonString(out, std::string_view(text).substr(element.name().begin, element.name().end - element.name().begin));
        // A chunk shows its "Name" parameter and a directive its first parameter; an element
        // without a definition shows no detail.
        const ShapeParam* detail = nullptr;
        if (def && !def->directive())
            detail = shape.paramNamed(element, "Name");
        else if (def && element.paramCount > 0)
            detail = &shape.params[element.firstParam];
        if (detail && !detail->value().empty()) {
            out += ",\"detail\":";
            appendJsonString(out, std::string_view(text).substr(detail->value().begin, detail->value().end - detail->value().begin));
        }
        out += ",\"kind\":";
        // An element without a definition is shown with the same kind as a chunk.
        appendNumber(out, !def || !def->directive() ? kSymbolStruct : def->name == "!loadsyntax" ? kSymbolModule : kSymbolEvent);
        out += ",\"range\":";
        appendRange(out, positions[4 * i], positions[4 * i + 1]);
        out += ",\"selectionRange\":";
        appendRange(out, positions[4 * i + 2], positions[4 * i + 3]);
        // The object written above still lacks its closing brace. It stays on the stack so that
        // later elements can be put inside it, and close() finishes it.
        open.push_back({static_cast<std::uint32_t>(i), false});
    }
    while (!open.empty()) close();
    out += ']';
    return RawJson{std::move(out)};
}

Json foldingRanges(const Analysis& analysis) {
    const DocumentShape& shape = analysis.shape();
    const LineIndex& lines = analysis.lines();
    Json ranges = Json::array();
    // Elements and comments each come in text order; merged, the answer is
    // in text order too.
    std::vector<std::pair<Span, bool>> folds;  // span, comment
    for (std::uint32_t i = 0; i < shape.elements.size(); ++i)
        folds.push_back({Span{shape.elements[i].begin, elementEnd(shape, i)}, false});
    for (const Span& comment : shape.comments) folds.push_back({comment, true});
    // Elements were added before comments, and the stable sort keeps that order where two begin at
    // the same offset.
    std::stable_sort(folds.begin(), folds.end(), [](const auto& a, const auto& b) { return a.first.begin < b.first.begin; });
    for (const auto& [span, isComment] : folds) {
        // An empty span has no last byte, and span.end - 1 below would lie before its beginning.
        if (span.end <= span.begin) continue;
        const std::size_t first = lines.lineOf(span.begin);
        // The last byte decides, not the offset behind it: a span that ends just behind a line's
        // LF does not reach into the next line.
        const std::size_t last = lines.lineOf(span.end - 1);
        if (last <= first) continue;
        Json range{{"startLine", first}, {"endLine", last}};
        if (isComment) range["kind"] = "comment";
        ranges.push_back(std::move(range));
    }
    return ranges;
}

// The semantic token types, in the legend's order.
namespace token {
// The values are sent as indices into "tokenTypes" below, so both lists must change together:
// Number is 2, and entry 2 there is "number".
enum Type : int { Chunk, Parameter, Number, String, Enumerator, Comment, Directive, Class, Count };
}

Json semanticTokensLegend() {
    return Json{{"tokenTypes", {"type", "property", "number", "string", "enumMember", "comment", "macro", "class"}},
                {"tokenModifiers", Json::array()}};
}

namespace {

// Text is the fallback, both for a value without a class and for a kind not listed here.
int valueToken(const ShapeClass* valueClass) {
    if (!valueClass) return token::String;
    const std::string& kind = valueClass->kind;
    if (kind == "integer" || kind == "real" || kind == "structure" || kind == "array") return token::Number;
    if (kind == "enumeration") return token::Enumerator;
    if (kind == "raw") return token::Class;
    return token::String;
}

}  // namespace

// Gathers the pieces from three lists, sorts them, cuts them at line ends, converts all offsets in
// one call and writes differences between neighbours. The differences are unsigned, so the sort
// must come before the writing.
RawJson semanticTokens(const Analysis& analysis) {
    const DocumentShape& shape = analysis.shape();
    const LineIndex& lines = analysis.lines();
    struct Piece {
        std::uint32_t begin, end;
        int type;
    };
    std::vector<Piece> pieces;
    pieces.reserve(shape.elements.size() * 2 + shape.params.size() * 2 + shape.comments.size());
    for (const ShapeElement& element : shape.elements) {
        const ShapeDef* def = shape.defOf(element);
        const int type = def && def->directive() ? token::Directive : token::Chunk;
        pieces.push_back({element.name().begin, element.name().end, type});
        // The name in the closing tag gets the same type as the one in the opening tag.
        if (!element.closingName().empty()) pieces.push_back({element.closingName().begin, element.closingName().end, type});
    }
    for (const ShapeParam& param : shape.params) {
        if (!param.name().empty()) pieces.push_back({param.name().begin, param.name().end, token::Parameter});
        // An empty value is added here too; the cutting loop drops it.
        pieces.push_back({param.value().begin, param.value().end, valueToken(shape.classOf(param.valueClass))});
    }
    for (const Span& comment : shape.comments) pieces.push_back({comment.begin, comment.end, token::Comment});
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.begin < b.begin; });
    // A token stays on one line: one that crosses lines is cut at each.
    std::vector<Piece> cut;
    cut.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        if (piece.end <= piece.begin) continue;
        std::uint32_t begin = piece.begin;
        for (std::size_t line = lines.lineOf(begin);; ++line) {
            // lineEnd leaves out the line break, so no token covers one, and an empty line inside
            // a comment yields no piece.
            const std::size_t end = std::min<std::size_t>(piece.end, lines.lineEnd(analysis.text(), line));
            if (end > begin) cut.push_back({begin, static_cast<std::uint32_t>(end), piece.type});
            // Stops at the last line, or when the next one starts at or behind the piece's end;
            // otherwise the rest carries on from the next line's start.
            if (line + 1 >= lines.lineCount() || lines.lineStart(line + 1) >= piece.end) break;
            begin = static_cast<std::uint32_t>(lines.lineStart(line + 1));
        }
    }
    std::vector<std::size_t> offsets;
    offsets.reserve(cut.size() * 2);
    for (const Piece& piece : cut) {
        offsets.push_back(piece.begin);
        offsets.push_back(piece.end);
    }
    const std::vector<Position> positions = lines.positionsOf(analysis.text(), offsets, analysis.encoding());
    std::string out = "{\"data\":[";
    out.reserve(out.size() + cut.size() * 20);
    Position last;
    bool first = true;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const Position start = positions[2 * i];
        const Position end = positions[2 * i + 1];
        // A skipped token must not change `last`, since the next difference counts from the last
        // token written.
        if (end.character <= start.character || end.line != start.line) continue;
        const std::uint32_t values[5] = {start.line - last.line,
                                         start.line == last.line ? start.character - last.character : start.character,
                                         end.character - start.character, static_cast<std::uint32_t>(cut[i].type), 0};
        for (const std::uint32_t value : values) {
            if (!first) out += ',';
            first = false;
            appendNumber(out, value);
        }
        last = start;
    }
    out += "]}";
    return RawJson{std::move(out)};
}

Json inlayHints(const Analysis& analysis, const TextRange& range) {
    const DocumentShape& shape = analysis.shape();
    const std::size_t from = analysis.offsetOf(range.start);
    const std::size_t to = analysis.offsetOf(range.end);
    std::vector<const ShapeParam*> positional;
    std::vector<std::string> labels;
    // The binary search relies on the values' ends ascending through shape.params. It skips the
    // parameters whose value ends before the range; one that touches the range is kept.
    auto first = std::lower_bound(shape.params.begin(), shape.params.end(), from,
                                  [](const ShapeParam& p, std::size_t at) { return p.value().end < at; });
    for (auto it = first; it != shape.params.end() && it->value().begin <= to; ++it) {
        // A named parameter needs no hint, and one without an equals sign offers no place to put
        // it.
        if (!it->name().empty() || it->equals().empty()) continue;
        const ShapeDef* def = shape.defOf(shape.elementOf(*it));
        // A value beyond the parameters its definition lists has no name to show.
        if (!def || it->index >= def->params.size()) continue;
        positional.push_back(&*it);
        labels.push_back(def->params[it->index].name);
    }
    std::vector<Span> spans;
    spans.reserve(positional.size());
    for (const ShapeParam* param : positional) spans.push_back(param->equals());
    // positional, labels, spans and ranges run in step, so one index serves them all. Each hint is
    // placed where the equals sign starts.
    const std::vector<Json> ranges = analysis.rangesJson(spans);
    Json hints = Json::array();
    for (std::size_t i = 0; i < positional.size(); ++i)
        hints.push_back(Json{{"position", ranges[i]["start"]}, {"label", labels[i]}, {"kind", 2}});
    return hints;
}

namespace {

// Strictly before, comparing lines first. Two ranges that only touch therefore count as meeting in
// codeActions, so a cursor right behind a faulty word still gets its fix.
bool before(const Json& a, const Json& b) {
    const auto line = [](const Json& p) { return p["line"].get<std::uint32_t>(); };
    const auto character = [](const Json& p) { return p["character"].get<std::uint32_t>(); };
    return line(a) < line(b) || (line(a) == line(b) && character(a) < character(b));
}

}  // namespace

Json codeActions(const Analysis& analysis, const TextRange& range) {
    const Json start = positionJson(range.start);
    const Json end = positionJson(range.end);
    Json actions = Json::array();
    for (const QuickFix& fix : analysis.fixes()) {
        // A fix names its diagnostic by index, so fixes and diagnostics must come from the same
        // analysis.
        const Json& diagnostic = analysis.diagnostics()[fix.diagnostic];
        const Json& at = diagnostic["range"];
        // The diagnostic's range and the asked range meet.
        if (before(end, at["start"]) || before(at["end"], start)) continue;
        Json edit{{"range", fix.range}, {"newText", fix.replacement}};
        // The action carries the complete edit, so the client can apply it without asking the
        // server again.
        actions.push_back(Json{{"title", "Replace with " + fix.replacement},
                               {"kind", "quickfix"},
                               {"diagnostics", Json::array({diagnostic})},
                               {"isPreferred", true},
                               {"edit", {{"changes", {{analysis.uri(), Json::array({std::move(edit)})}}}}}});
    }
    return actions;
}

}  // namespace vst::lsp
