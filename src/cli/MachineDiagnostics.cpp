// JSON lines and SARIF 2.1.0 for diagnostics: see MachineDiagnostics.h.
// Both are written by hand: the shapes are fixed and small, and the
// compiler needs no JSON library for them.
#include "cli/MachineDiagnostics.h"

#include <cstdint>

#include "text/DiagnosticCodes.h"
#include "text/JsonString.h"

namespace vst {

namespace {

std::string number(std::uint64_t n) { return std::to_string(n); }

// {"line":L,"column":C,"character":K}; the character column only when known.
std::string positionJson(std::uint32_t line, std::uint32_t column, std::uint32_t character) {
    std::string out = "{\"line\":" + number(line) + ",\"column\":" + number(column);
    if (character > 0) out += ",\"character\":" + number(character);
    return out + "}";
}

bool hasRange(const SourcePlace& place) { return place.line > 0; }

// {"start":...,"end":...}: a place without an end is a point.
std::string rangeJson(const SourcePlace& place) {
    // An endLine of 0 means no end is known; the start is then written twice, so a reader of the
    // JSON lines finds both keys in every range.
    const bool end = place.endLine > 0;
    return "{\"start\":" + positionJson(place.line, place.column, place.character) + ",\"end\":" +
           (end ? positionJson(place.endLine, place.endColumn, place.endCharacter)
                : positionJson(place.line, place.column, place.character)) +
           "}";
}

// ,"file":...,"range":...,"offset":... for the parts the place has.
std::string placeFieldsJson(const SourcePlace& place) {
    std::string out;
    // Each part carries its own leading comma, so the result can be appended only after another
    // member of an open JSON object. A place with no parts adds nothing.
    if (!place.file.empty()) out += ",\"file\":" + jsonString(place.file);
    if (hasRange(place)) out += ",\"range\":" + rangeJson(place);
    // Offset 0 is a real position, the first byte; a negative value means there is none and must
    // not reach the unsigned cast.
    if (place.offset >= 0) out += ",\"offset\":" + number(static_cast<std::uint64_t>(place.offset));
    return out;
}

// SARIF's artifact URI of a file as named: a relative reference with
// forward slashes and every byte outside the unreserved set percent-encoded.
std::string fileUri(const std::string& file) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string name = file == "-" ? "<stdin>" : file;
    std::string out;
    for (char c : name) {
        // The byte must be unsigned before the shift below: a plain char may be negative from 0x80
        // up and would index outside kHex.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += '/';
        } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' ||
                   c == '.' || c == '_' || c == '~' || c == '/' || c == ':') {
            out += c;
        } else {
            // Two upper-case hex digits, high half first: a space (0x20) becomes %20, and the name
            // <stdin> becomes %3Cstdin%3E. A multi-byte character is encoded byte by byte.
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// A SARIF region: lines and columns in characters (the run says so), or
// the byte offset of a place in a binary module.
std::string sarifRegion(const SourcePlace& place) {
    // The caller must have checked hasSarifLocation: with neither a line nor an offset, a negative
    // offset would be cast to a huge unsigned number here.
    if (!hasRange(place)) return "{\"byteOffset\":" + number(static_cast<std::uint64_t>(place.offset)) + "}";
    // The character column wins when known: column 9 with character 7 gives startColumn 7, and
    // column 9 with character 0 gives 9. If both are 0 the key is left out.
    const std::uint32_t startColumn = place.character > 0 ? place.character : place.column;
    std::string out = "{\"startLine\":" + number(place.line);
    if (startColumn > 0) out += ",\"startColumn\":" + number(startColumn);
    if (place.endLine > 0) {
        const std::uint32_t endColumn = place.endCharacter > 0 ? place.endCharacter : place.endColumn;
        out += ",\"endLine\":" + number(place.endLine);
        if (endColumn > 0) out += ",\"endColumn\":" + number(endColumn);
    }
    return out + "}";
}

// A file name alone is not enough, since sarifPhysicalLocation always writes a region and needs a
// line or an offset for it.
bool hasSarifLocation(const SourcePlace& place) {
    return !place.file.empty() && (hasRange(place) || place.offset >= 0);
}

std::string sarifPhysicalLocation(const SourcePlace& place) {
    return "{\"artifactLocation\":{\"uri\":" + jsonString(fileUri(place.file)) + "},\"region\":" +
           sarifRegion(place) + "}";
}

std::string sarifResult(const Diagnostic& d) {
    // SARIF's levels are spelt as the severities.
    const char* level = severityWord(d.severity);
    std::string out = "{";
    if (d.code) {
        out += "\"ruleId\":" + jsonString(d.code) + ",";
        // The index is the row's distance from the start of kDiagnosticCodes. It matches the log
        // because SarifRenderer::render writes the rules from that table in the same order,
        // without skipping a row. A code the table lacks keeps its ruleId but gets no index.
        if (const DiagnosticCode* row = findDiagnosticCode(d.code))
            out += "\"ruleIndex\":" + number(static_cast<std::uint64_t>(row - kDiagnosticCodes)) + ",";
    }
    out += "\"level\":\"" + std::string(level) + "\",\"message\":{\"text\":" + jsonString(d.message) + "}";
    if (hasSarifLocation(d.place))
        out += ",\"locations\":[{\"physicalLocation\":" + sarifPhysicalLocation(d.place) + "}]";
    // Each note, at its own place or else at the diagnostic's.
    std::string related;
    // Ids count from 0 within one result and start again for the next.
    std::size_t id = 0;
    for (const DiagnosticNote& note : d.notes) {
        // The fallback takes the whole place, file included. A note is kept even if neither place
        // can be located; it then has just its id and message.
        const SourcePlace& place = note.place.empty() ? d.place : note.place;
        if (!related.empty()) related += ",";
        related += "{\"id\":" + number(id++) + ",\"message\":{\"text\":" + jsonString(note.message) + "}";
        if (hasSarifLocation(place)) related += ",\"physicalLocation\":" + sarifPhysicalLocation(place);
        related += "}";
    }
    if (!related.empty()) out += ",\"relatedLocations\":[" + related + "]";
    std::string fixes;
    for (const FixIt& fix : d.fixes) {
        // A replacement needs a span of text, so a fix placed only by byte offset is dropped here,
        // although the JSON lines still carry it.
        if (!hasSarifLocation(fix.place) || !hasRange(fix.place)) continue;
        if (!fixes.empty()) fixes += ",";
        fixes += "{\"description\":{\"text\":" + jsonString(fix.description) +
                 "},\"artifactChanges\":[{\"artifactLocation\":{\"uri\":" + jsonString(fileUri(fix.place.file)) +
                 "},\"replacements\":[{\"deletedRegion\":" + sarifRegion(fix.place) +
                 ",\"insertedContent\":{\"text\":" + jsonString(fix.replacement) + "}}]}]}";
    }
    if (!fixes.empty()) out += ",\"fixes\":[" + fixes + "]";
    return out + "}";
}

}  // namespace

std::string JsonLinesRenderer::render(const Diagnostic& d) {
    std::string out = "{\"severity\":\"" + std::string(severityWord(d.severity)) + "\"";
    // The code key is always present, null when there is no code, whereas the place's fields and
    // "output" are left out when empty.
    out += ",\"code\":" + (d.code ? jsonString(d.code) : std::string("null"));
    out += ",\"message\":" + jsonString(d.message);
    out += placeFieldsJson(d.place);
    if (!d.outputLine.empty()) out += ",\"output\":" + jsonString(d.outputLine);
    out += ",\"notes\":[";
    for (std::size_t i = 0; i < d.notes.size(); ++i) {
        const DiagnosticNote& note = d.notes[i];
        // A note without a place of its own is about the diagnostic's place.
        out += std::string(i ? "," : "") + "{\"message\":" + jsonString(note.message) +
               placeFieldsJson(note.place.empty() ? d.place : note.place) + "}";
    }
    out += "],\"fixes\":[";
    for (std::size_t i = 0; i < d.fixes.size(); ++i) {
        const FixIt& fix = d.fixes[i];
        // The separator is made a std::string first because two C strings cannot be joined with +.
        out += std::string(i ? "," : "") + "{\"replacement\":" + jsonString(fix.replacement) +
               ",\"description\":" + jsonString(fix.description) + placeFieldsJson(fix.place) + "}";
    }
    return out + "]}";
}

void JsonLinesRenderer::report(const Diagnostic& diagnostic) {
    // The line end joins the object before the write, so one call passes on a whole line; the
    // flush lets a reader see it while the run goes on.
    const std::string line = render(diagnostic) + "\n";
    std::fwrite(line.data(), 1, line.size(), to_);
    std::fflush(to_);
}

SarifRenderer::~SarifRenderer() { finish(); }

// A SARIF log is one JSON document, so nothing can be written until the last diagnostic is known;
// a copy is kept because the caller's object may be gone by then.
void SarifRenderer::report(const Diagnostic& diagnostic) { diagnostics_.push_back(diagnostic); }

// Also run by the destructor, so the log appears even if nobody calls this, with an empty results
// array when nothing was reported. The flag keeps an explicit call followed by destruction from
// writing two documents.
void SarifRenderer::finish() {
    if (finished_) return;
    finished_ = true;
    const std::string log = render(diagnostics_, version_) + "\n";
    std::fwrite(log.data(), 1, log.size(), to_);
    std::fflush(to_);
}

std::string SarifRenderer::render(const std::vector<Diagnostic>& diagnostics, const std::string& toolVersion) {
    std::string rules;
    for (std::size_t i = 0; i < kDiagnosticCodeCount; ++i) {
        const DiagnosticCode& code = kDiagnosticCodes[i];
        // The fifth character of an id gives the level: VST-W0301 has W there and is a warning,
        // VST-E0301 has E and is an error.
        rules += std::string(i ? "," : "") + "{\"id\":" + jsonString(code.id) + ",\"shortDescription\":{\"text\":" +
                 jsonString(code.summary) + "},\"defaultConfiguration\":{\"level\":\"" +
                 (code.id[4] == 'W' ? "warning" : "error") + "\"}}";
    }
    std::string results;
    for (std::size_t i = 0; i < diagnostics.size(); ++i) results += (i ? "," : "") + sarifResult(diagnostics[i]);
    return "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",\"runs\":[{"
           "\"tool\":{\"driver\":{\"name\":\"vst_c\",\"version\":" +
           jsonString(toolVersion) + ",\"rules\":[" + rules +
           "]}},\"columnKind\":\"unicodeCodePoints\",\"results\":[" + results + "]}]}";
}

}  // namespace vst
