// Compiling one version of a document with the parse listener and putting
// what the compiler says in the protocol's terms: each error or warning
// becomes a diagnostic with its code and range, its notes its related
// information, its fix-its quick fixes; places (line from 1, column in
// bytes) become positions in the negotiated encoding.
#include "lsp/Analysis.h"

#include <algorithm>
#include <string_view>

#include "lsp/Uri.h"

namespace vst::lsp {

Json positionJson(Position position) { return Json{{"line", position.line}, {"character", position.character}}; }

namespace {

constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kSeverityInformation = 3;

// A range in another file: the compiler's place as it is, taken for UTF-8
// columns of an LF-counted file (the file is not read to convert it).
Json foreignRange(const SourcePlace& place) {
    auto at = [](std::uint32_t line, std::uint32_t column) {
        return Json{{"line", line > 0 ? line - 1 : 0}, {"character", column > 0 ? column - 1 : 0}};
    };
    return Json{{"start", at(place.line, place.column)},
                {"end", place.endLine ? at(place.endLine, place.endColumn) : at(place.line, place.column)}};
}

// Converts the diagnostics. The places in the document are gathered first
// and converted together, so that many places on one long line cost one
// walk over it.
class Converter {
public:
    Converter(const AnalysisInput& input, const LineIndex& lines)
        : input_(input), text_(*input.text), lines_(lines), compilerLines_(text_) {}

    Json convert(const std::vector<Diagnostic>& found, std::vector<QuickFix>& fixes) {
        for (const Diagnostic& diagnostic : found) {
            Item item;
            item.json = Json{{"severity", severityOf(diagnostic.severity)},
                             {"source", "vst_c"},
                             {"message", diagnostic.message}};
            if (diagnostic.code) item.json["code"] = diagnostic.code;
            if (inDocument(diagnostic.place)) {
                item.place = place(diagnostic.place);
            } else {
                // A fault in a module: shown at the start of the document,
                // with the module's place as related information.
                item.place = kNoPlace;
                item.json["message"] = diagnostic.place.file + ": " + diagnostic.message;
                item.related.push_back(Json{{"message", diagnostic.message},
                                            {"location", {{"uri", uriFromPath(diagnostic.place.file)},
                                                          {"range", foreignRange(diagnostic.place)}}}});
            }
            for (const DiagnosticNote& note : diagnostic.notes) {
                Json related{{"message", note.message}};
                if (note.place.empty()) {
                    item.relatedPlaces.push_back({item.related.size(), item.place});
                } else if (!inDocument(note.place)) {
                    related["location"] =
                        Json{{"uri", uriFromPath(note.place.file)}, {"range", foreignRange(note.place)}};
                } else {
                    item.relatedPlaces.push_back({item.related.size(), place(note.place)});
                }
                item.related.push_back(std::move(related));
            }
            for (const FixIt& fix : diagnostic.fixes)
                if (inDocument(fix.place) && !fix.place.empty())
                    item.fixes.push_back(Fix{place(fix.place), fix.replacement});
            items_.push_back(std::move(item));
        }
        const std::vector<Position> positions = lines_.positionsOf(text_, offsets_, input_.encoding);
        Json diagnostics = Json::array();
        for (Item& item : items_) {
            item.json["range"] = rangeJson(item.place, positions);
            for (const auto& [index, placeIndex] : item.relatedPlaces)
                item.related[index]["location"] = Json{{"uri", input_.uri}, {"range", rangeJson(placeIndex, positions)}};
            if (!item.related.empty()) item.json["relatedInformation"] = std::move(item.related);
            for (Fix& fix : item.fixes)
                fixes.push_back(QuickFix{diagnostics.size(), rangeJson(fix.place, positions),
                                         std::move(fix.replacement)});
            diagnostics.push_back(std::move(item.json));
        }
        return diagnostics;
    }

private:
    static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

    struct Fix {
        std::size_t place;
        std::string replacement;
    };

    struct Item {
        Json json;
        std::size_t place = kNoPlace;  // index of the start in offsets_ (the end follows it)
        Json related = Json::array();
        std::vector<std::pair<std::size_t, std::size_t>> relatedPlaces;  // related index, place
        std::vector<Fix> fixes;
    };

    static int severityOf(Severity severity) {
        switch (severity) {
            case Severity::Error: return kSeverityError;
            case Severity::Warning: return kSeverityWarning;
            case Severity::Note: break;
        }
        return kSeverityInformation;
    }

    bool inDocument(const SourcePlace& place) const {
        return place.offset < 0 && (place.file.empty() || place.file == input_.sourceName);
    }

    // Records the start and end of the place: its range, or the character
    // at its column (nothing where the column is at a line end).
    std::size_t place(const SourcePlace& at) {
        const std::size_t start = at.line == 0 ? 0 : compilerLines_.offsetOf(at.line, at.column);
        std::size_t end = start;
        if (at.endLine != 0) {
            end = std::max(start, compilerLines_.offsetOf(at.endLine, at.endColumn));
        } else if (at.line != 0 && end < text_.size() && text_[end] != '\n' && text_[end] != '\r') {
            end += std::min(utf8Length(static_cast<unsigned char>(text_[end])), text_.size() - end);
        }
        offsets_.push_back(start);
        offsets_.push_back(end);
        return offsets_.size() - 2;
    }

    static Json rangeJson(std::size_t placeIndex, const std::vector<Position>& positions) {
        if (placeIndex == kNoPlace) return Json{{"start", positionJson({})}, {"end", positionJson({})}};
        return Json{{"start", positionJson(positions[placeIndex])}, {"end", positionJson(positions[placeIndex + 1])}};
    }

    const AnalysisInput& input_;
    std::string_view text_;
    const LineIndex& lines_;
    CompilerLines compilerLines_;
    std::vector<std::size_t> offsets_;
    std::vector<Item> items_;
};

}  // namespace

Analysis::Analysis(const AnalysisInput& input)
    : generation_(input.generation),
      version_(input.version),
      text_(input.text),
      uri_(input.uri),
      sourceName_(input.sourceName),
      searchDirs_(input.searchDirs),
      encoding_(input.encoding),
      lines_(input.lines ? input.lines : std::make_shared<const LineIndex>(*input.text)),
      shape_(readShape(*input.text, input.sourceName, input.searchDirs)) {
    diagnostics_ = Converter(input, *lines_).convert(shape_.diagnostics, fixes_);
    shape_.diagnostics.clear();
    shape_.diagnostics.shrink_to_fit();
    if (input.vocabularies) {
        builtIns_ = input.vocabularies->builtIns();
        std::vector<std::string> names;
        names.reserve(shape_.loads.size());
        for (const ShapeLoad& load : shape_.loads) names.push_back(load.name);
        input.vocabularies->chain(names, input.sourceName, input.searchDirs, &vocabularies_);
    }
}

const VocabularyNode* Analysis::vocabularyAt(std::size_t offset) const {
    const auto& loads = shape_.loads;
    const auto after = std::upper_bound(loads.begin(), loads.end(), offset,
                                        [](std::size_t at, const ShapeLoad& load) { return at < load.end; });
    // vocabularies_ holds one for each load, or none without a cache.
    if (after == loads.begin() || vocabularies_.empty()) return builtIns_.get();
    return vocabularies_[static_cast<std::size_t>(after - loads.begin()) - 1].get();
}

Json Analysis::rangeJson(Span span) const { return rangesJson({span}).front(); }

std::vector<Json> Analysis::rangesJson(const std::vector<Span>& spans) const {
    std::vector<std::size_t> offsets;
    offsets.reserve(spans.size() * 2);
    for (const Span& span : spans) {
        offsets.push_back(span.begin);
        offsets.push_back(span.end);
    }
    const std::vector<Position> positions = lines_->positionsOf(*text_, offsets, encoding_);
    std::vector<Json> ranges;
    ranges.reserve(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i)
        ranges.push_back(Json{{"start", positionJson(positions[2 * i])}, {"end", positionJson(positions[2 * i + 1])}});
    return ranges;
}

}  // namespace vst::lsp
