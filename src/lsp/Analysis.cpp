// Compiling one version of a document and putting what the compiler says in
// the protocol's terms: each error or warning becomes a diagnostic, the notes
// that follow it its related information; places (line from 1, column in
// bytes) become positions in the negotiated encoding.
#include "lsp/Analysis.h"

#include <string_view>

#include "lsp/Uri.h"
#include "vst_c/Compiler.h"

namespace vst::lsp {

namespace {

constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kSeverityInformation = 3;

Json positionJson(Position position) { return Json{{"line", position.line}, {"character", position.character}}; }

// A range in another file: the compiler's place as it is, taken for UTF-8
// columns of an LF-counted file (the file is not read to convert it).
Json foreignRange(const CompileMessage& message) {
    const std::uint32_t line = message.line > 0 ? message.line - 1 : 0;
    const std::uint32_t character = message.column > 0 ? message.column - 1 : 0;
    const Json at = Json{{"line", line}, {"character", character}};
    return Json{{"start", at}, {"end", at}};
}

// Converts the messages to diagnostics. The places in the document are
// gathered first and converted together, so that many places on one long
// line cost one walk over it.
class Converter {
public:
    Converter(const AnalysisInput& input, const LineIndex& lines)
        : input_(input), text_(*input.text), lines_(lines), compilerLines_(text_) {}

    Json convert(const std::vector<CompileMessage>& messages) {
        for (const CompileMessage& message : messages) {
            if (message.severity == MessageSeverity::Note && !items_.empty()) {
                Item& owner = items_.back();
                Json related{{"message", message.text}};
                if (!inDocument(message)) {
                    related["location"] = Json{{"uri", uriFromPath(message.file)}, {"range", foreignRange(message)}};
                } else {
                    owner.relatedPlaces.push_back({owner.related.size(), place(message)});
                }
                owner.related.push_back(std::move(related));
                continue;
            }
            Item item;
            item.json = Json{{"severity", severityOf(message.severity)}, {"source", "vst_c"}, {"message", message.text}};
            if (inDocument(message)) {
                item.place = place(message);
            } else {
                // A fault in a module: shown at the start of the document,
                // with the module's place as related information.
                item.place = kNoPlace;
                item.json["message"] = message.file + ": " + message.text;
                item.related.push_back(Json{{"message", message.text},
                                            {"location", {{"uri", uriFromPath(message.file)},
                                                          {"range", foreignRange(message)}}}});
            }
            items_.push_back(std::move(item));
        }
        const std::vector<Position> positions = lines_.positionsOf(text_, offsets_, input_.encoding);
        Json diagnostics = Json::array();
        for (Item& item : items_) {
            item.json["range"] = rangeJson(item.place, positions);
            for (const auto& [index, placeIndex] : item.relatedPlaces)
                item.related[index]["location"] = Json{{"uri", input_.uri}, {"range", rangeJson(placeIndex, positions)}};
            if (!item.related.empty()) item.json["relatedInformation"] = std::move(item.related);
            diagnostics.push_back(std::move(item.json));
        }
        return diagnostics;
    }

private:
    static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

    struct Item {
        Json json;
        std::size_t place = kNoPlace;  // index of the start in offsets_ (the end follows it)
        Json related = Json::array();
        std::vector<std::pair<std::size_t, std::size_t>> relatedPlaces;  // related index, place
    };

    static int severityOf(MessageSeverity severity) {
        switch (severity) {
        case MessageSeverity::Error: return kSeverityError;
        case MessageSeverity::Warning: return kSeverityWarning;
        case MessageSeverity::Note: break;
        }
        return kSeverityInformation;
    }

    bool inDocument(const CompileMessage& message) const {
        return message.file.empty() || message.file == input_.sourceName;
    }

    // Records the start and end of the place: the character at the column,
    // or nothing where the column is at a line end.
    std::size_t place(const CompileMessage& message) {
        const std::size_t start = message.line == 0 ? 0 : compilerLines_.offsetOf(message.line, message.column);
        std::size_t end = start;
        if (message.line != 0 && end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
            end += std::min(utf8Length(static_cast<unsigned char>(text_[end])), text_.size() - end);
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
    : generation_(input.generation), version_(input.version), text_(input.text), lines_(*input.text) {
    CompileSettings settings;
    settings.sourceName = input.sourceName;
    settings.searchDirs = input.searchDirs;
    const CompileResult result = compile(*text_, settings);
    compiled_ = result.ok();
    loadedFiles_ = result.loadedFiles();
    diagnostics_ = Converter(input, lines_).convert(result.messages());
}

}  // namespace vst::lsp
