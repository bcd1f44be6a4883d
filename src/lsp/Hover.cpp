// Hover and go to definition: what the name or value at the cursor is, from
// the shape the parser read and the vocabulary visible there; where a
// chunk, class, enumerator or parameter is defined, found by reading the
// vocabulary's source with the same parser.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "classes/ValueClass.h"
#include "lsp/Features.h"
#include "lsp/Uri.h"
#include "platform/WholeFile.h"
#include "syntax/ModuleSearch.h"
#include "text/NameCompare.h"
#include "vocabulary/ModuleChunks.h"

namespace vst::lsp {

namespace {

// Hexadecimal bytes shown in a hover at most; the count is always given.
constexpr std::size_t kMaxHoverBytes = 64;

// "0x0201": an id or an offset in hexadecimal, at least four digits.
std::string hex(std::uint32_t value) {
    // Room for "0x", eight digits and the closing null. Four digits are a minimum: 513 gives
    // 0x0201, 70000 gives 0x11170.
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// The span must come from the shape of this same text, since substr throws when the begin lies
// past the end.
std::string spanText(const std::string& text, Span span) { return text.substr(span.begin, span.end - span.begin); }

// The element whose name or closing tag's name the offset touches.
std::uint32_t elementNamed(const DocumentShape& shape, std::size_t offset) {
    // The opening name is tried first, then the closing names of the elements around the offset,
    // from the innermost outwards. An empty closing name needs its own test because an empty span
    // still touches the offset at which it begins.
    const std::uint32_t named = shape.elementNamedAt(offset);
    if (named != kNone) return named;
    for (std::uint32_t index = shape.elementAt(offset); index != kNone; index = shape.elements[index].parent)
        if (shape.elements[index].closingName().touches(offset) && !shape.elements[index].closingName().empty())
            return index;
    // A cursor behind a closing tag's name, at its '>', finds the element
    // closed just before it.
    if (offset > 0)
        for (std::uint32_t index = shape.elementAt(offset - 1); index != kNone; index = shape.elements[index].parent)
            if (shape.elements[index].closingName().touches(offset) && !shape.elements[index].closingName().empty())
                return index;
    return kNone;
}

// Gives, for example, "enumeration, 4 bytes" behind the class's name, or "alias, 2 bytes of" and
// the target. A width of 0 leaves the size out.
std::string classLine(const ShapeClass& valueClass) {
    std::string text = "`" + valueClass.name + "`: " + valueClass.kind;
    if (valueClass.width) text += ", " + std::to_string(valueClass.width) + (valueClass.width == 1 ? " byte" : " bytes");
    if (!valueClass.aliasOf.empty()) text += " of `" + valueClass.aliasOf + "`";
    return text;
}

// The enumerator a value stands for: by the bytes it compiled to, else by
// its name as written.
const std::pair<std::string, std::int32_t>* enumeratorOf(const DocumentShape& shape, const ShapeParam& param,
                                                        const ShapeClass& valueClass, const std::string& written) {
    // The bytes are used when a place was recorded, they fit into 32 bits and they lie inside the
    // output. A text that did not compile falls through to the names.
    if (param.outputOffset != kNone && param.outputSize > 0 && param.outputSize <= 4 &&
        param.outputOffset + param.outputSize <= shape.bytes.size()) {
        std::uint32_t value = 0;
        // Goes from the last byte to the first, as the output is little-endian: 01 02 becomes
        // 0x02, then 0x0201.
        for (std::uint32_t i = param.outputSize; i-- > 0;) value = value << 8 | shape.bytes[param.outputOffset + i];
        for (const auto& enumerator : valueClass.enumerators) {
            // Cuts the enumerator to the width that was written, so that -1 in two bytes compares
            // as 0xFFFF and matches FF FF. Four bytes are a case of their own because shifting a
            // 32-bit value by 32 is undefined.
            const std::uint32_t mask = param.outputSize == 4 ? 0xFFFFFFFFu : (1u << (8 * param.outputSize)) - 1;
            if ((static_cast<std::uint32_t>(enumerator.second) & mask) == value) return &enumerator;
        }
    }
    // Also reached when the bytes match no enumerator. In both searches the first match in
    // definition order is taken.
    for (const auto& enumerator : valueClass.enumerators)
        if (sameName(enumerator.first, written.data(), written.size())) return &enumerator;
    return nullptr;
}

Json hoverJson(const Analysis& analysis, const std::string& markdown, Span span) {
    return Json{{"contents", {{"kind", "markdown"}, {"value", markdown}}}, {"range", analysis.rangeJson(span)}};
}

// The offset matters because the vocabulary can differ from place to place. An empty string means
// that no origin is known, and hover then leaves the line out; an empty module path marks what is
// built in.
std::string definedBy(const Analysis& analysis, std::size_t offset, const std::string& name) {
    const VocabularyNode* vocabulary = analysis.vocabularyAt(offset);
    if (!vocabulary) return {};
    const auto [node, def] = vocabulary->definitionOf(name);
    if (!node) return {};
    if (node->modulePath().empty()) return "built in";
    return "defined by `" + node->moduleName() + "` (" + node->modulePath() + ")";
}

}  // namespace

// Tries the names of elements first, then the parameters. A name in an opening or closing tag
// describes the chunk, a parameter's name its class, and a value also its enumerator and its
// output bytes. Null is returned when neither search finds something.
Json hover(const Analysis& analysis, Position position) {
    const std::string& text = analysis.text();
    const DocumentShape& shape = analysis.shape();
    const std::size_t offset = analysis.offsetOf(position);

    const std::uint32_t named = elementNamed(shape, offset);
    if (named != kNone) {
        const ShapeElement& element = shape.elements[named];
        const ShapeDef* def = shape.defOf(element);
        if (!def) return nullptr;
        std::string markdown = "**" + def->name + "**";
        // A directive is shown without an id.
        if (!def->directive()) markdown += " chunk " + hex(def->id);
        markdown += "\n\n";
        if (def->params.empty()) markdown += "no parameters";
        for (std::size_t i = 0; i < def->params.size(); ++i) {
            const ShapeClass* valueClass = shape.classOf(def->params[i].valueClass);
            markdown += (i ? ", `" : "parameters: `") + def->params[i].name + "` " +
                        (valueClass ? valueClass->name : std::string("?"));
        }
        // Asks at the element's beginning and not at the cursor, which may be on the closing tag,
        // behind children that changed the vocabulary.
        const std::string origin = definedBy(analysis, element.begin, def->name);
        if (!origin.empty()) markdown += "\n\n" + origin;
        // The client is given the name the cursor is on, so a hover on the closing tag marks the
        // name there.
        const Span span = element.name().touches(offset) ? element.name() : element.closingName();
        return hoverJson(analysis, markdown, span);
    }

    const std::uint32_t at = shape.paramAt(offset);
    if (at == kNone) return nullptr;
    const ShapeParam& param = shape.params[at];
    const ShapeElement& element = shape.elementOf(param);
    const ShapeDef* def = shape.defOf(element);
    const ShapeClass* valueClass = shape.classOf(param.valueClass);
    // The index is checked because the definition may be absent or list fewer parameters; "value"
    // then stands in for the name.
    const std::string paramName =
        def && param.index < def->params.size() ? def->params[param.index].name : std::string("value");
    // A cursor between a name and its '=' touches the name and is answered here. A positional
    // value has an empty name and goes on to the value's answer. The index counts from 0, the
    // shown number from 1.
    if (param.name().touches(offset) && !param.name().empty()) {
        std::string markdown = "`" + paramName + "`: parameter " + std::to_string(param.index + 1) + " of **" +
                               (def ? def->name : std::string("?")) + "**";
        if (valueClass) markdown += "\n\n" + classLine(*valueClass);
        return hoverJson(analysis, markdown, param.name());
    }
    std::string markdown = "`" + paramName + "` of **" + (def ? def->name : std::string("?")) + "**";
    if (valueClass) markdown += "\n\n" + classLine(*valueClass);
    const std::string written = spanText(text, param.value());
    if (valueClass && !valueClass->enumerators.empty())
        if (const auto* enumerator = enumeratorOf(shape, param, *valueClass, written))
            markdown += "\n\nenumerator `" + enumerator->first + "` = " + std::to_string(enumerator->second);
    // A value of size 0 passes this test and gets its offset but no byte list.
    if (param.outputOffset != kNone && param.outputOffset + param.outputSize <= shape.bytes.size()) {
        std::string bytes;
        for (std::uint32_t i = 0; i < param.outputSize && i < kMaxHoverBytes; ++i) {
            char byte[4];
            // Four characters hold a space, two digits and the closing null. The first byte goes
            // without the space.
            std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", shape.bytes[param.outputOffset + i]);
            bytes += byte;
        }
        // The list stops at kMaxHoverBytes, while the count below it gives the full size.
        if (param.outputSize > kMaxHoverBytes) bytes += " …";
        markdown += "\n\n" + std::to_string(param.outputSize) + (param.outputSize == 1 ? " byte" : " bytes") +
                    " at offset " + hex(param.outputOffset) + " (" + std::to_string(param.outputOffset) +
                    ") of the output";
        if (!bytes.empty()) markdown += ": `" + bytes + "`";
    } else if (!shape.ok) {
        // Said just for a text with errors; in one that compiled, a value without recorded bytes
        // gets no remark.
        markdown += "\n\n(the text does not compile: no bytes to show)";
    }
    return hoverJson(analysis, markdown, param.value());
}

namespace {

// What a definition is looked for as: a chunk, a class, an enumerator of a
// class, or a parameter of a chunk.
struct Wanted {
    // For an enumerator or a parameter, `name` is the class or chunk around it and `inner` the
    // thing itself; for the other two kinds `inner` stays empty.
    enum class Kind { Chunk, Class, Enumerator, Parameter } kind;
    std::string name;   // the chunk or class
    std::string inner;  // the enumerator or parameter
};

bool definesClass(std::uint16_t id) {
    return id == kModuleEnum || id == kModuleStruct || id == kModuleArray || id == kModuleAlias;
}

// The element of `shape` (read from `text`) that defines what is wanted;
// kNone when none does.
std::uint32_t findDefinition(const DocumentShape& shape, const std::string& text, const Wanted& wanted) {
    StrValueReader strValue;
    auto nameIs = [&](const ShapeElement& element, const std::string& name) {
        // An element without a Name parameter cannot match. The value is read out of its written
        // form before the comparison, so the text passed in must be the one the shape was made
        // from.
        const ShapeParam* param = shape.paramNamed(element, "Name");
        if (!param) return false;
        const std::string value = strValue(std::string_view(text).substr(param->value().begin, param->value().end - param->value().begin));
        return sameName(name, value.data(), value.size());
    };
    // Goes through the elements in text order and stops at the first whose definition fits the
    // wanted kind and whose Name matches.
    for (std::uint32_t i = 0; i < shape.elements.size(); ++i) {
        const ShapeElement& element = shape.elements[i];
        const ShapeDef* def = shape.defOf(element);
        if (!def) continue;
        const bool outer = wanted.kind == Wanted::Kind::Chunk || wanted.kind == Wanted::Kind::Parameter
                               ? def->id == kModuleChunkSyntax
                               : definesClass(def->id);
        if (!outer || !nameIs(element, wanted.name)) continue;
        if (wanted.kind == Wanted::Kind::Chunk || wanted.kind == Wanted::Kind::Class) return i;
        // The child that defines the enumerator or the parameter.
        const std::uint16_t childId = wanted.kind == Wanted::Kind::Enumerator ? kModuleEnumItem : kModuleParam;
        // Descendants follow their parent in the array, so the scan ends at the first top-level
        // element or the first one beginning at or behind the parent's end. Comparing the parent
        // with i passes over deeper descendants.
        for (std::uint32_t j = i + 1; j < shape.elements.size() && shape.elements[j].parent != kNone &&
                                      (!element.closed() || shape.elements[j].begin < element.end);
             ++j) {
            const ShapeElement& child = shape.elements[j];
            const ShapeDef* childDef = shape.defOf(child);
            if (child.parent == i && childDef && childDef->id == childId && nameIs(child, wanted.inner)) return j;
        }
        // When no child fits, the class or chunk itself is the answer, so the user still lands
        // near the place.
        return i;
    }
    return kNone;
}

Json locationIn(const std::string& uri, const std::string& text, PositionEncoding encoding, Span span) {
    // The lines are indexed anew because the text may be another file than the open document. The
    // two offsets give two positions, the start and the end.
    const LineIndex lines(text);
    const std::vector<Position> at = lines.positionsOf(text, {span.begin, span.end}, encoding);
    return Json{{"uri", uri}, {"range", {{"start", positionJson(at[0])}, {"end", positionJson(at[1])}}}};
}

// The source of a compiled module: its name with .vst beside it, or in a
// workspace folder or a search directory.
std::string moduleSource(const std::string& modulePath, const std::vector<std::string>& roots,
                         const std::vector<std::string>& searchDirs) {
    namespace fs = std::filesystem;
    fs::path source = fs::u8path(modulePath);
    // A module at lib/shapes.bin is looked for as lib/shapes.vst first. In the workspace folders
    // and search directories just the file name is used, without lib.
    source.replace_extension(".vst");
    std::vector<fs::path> candidates{source};
    const fs::path file = source.filename();
    for (const std::string& dir : roots) candidates.push_back(fs::u8path(dir) / file);
    for (const std::string& dir : searchDirs) candidates.push_back(fs::u8path(dir) / file);
    for (const fs::path& candidate : candidates) {
        // With an error code, a directory that is missing or cannot be read makes the check false
        // instead of throwing, and the next candidate is tried.
        std::error_code fault;
        if (fs::is_regular_file(candidate, fault)) return candidate.u8string();
    }
    // An empty path tells definition to fall back on the compiled module.
    return {};
}

}  // namespace

// First settles what is wanted and which vocabulary layer defines it, then searches this document,
// then the module's source. If the source gives no place, the answer is the module file itself.
// Built-in things not defined in this text give null.
Json definition(const Analysis& analysis, Position position, const std::vector<std::string>& roots) {
    const std::string& text = analysis.text();
    const DocumentShape& shape = analysis.shape();
    const std::size_t offset = analysis.offsetOf(position);
    const VocabularyNode* vocabulary = analysis.vocabularyAt(offset);

    Wanted wanted{Wanted::Kind::Chunk, {}, {}};
    const VocabularyNode* node = nullptr;
    const std::uint32_t named = elementNamed(shape, offset);
    if (named != kNone) {
        const ShapeDef* def = shape.defOf(shape.elements[named]);
        if (!def) return nullptr;
        wanted.name = def->name;
        if (vocabulary) node = vocabulary->definitionOf(def->name).first;
    } else {
        const std::uint32_t at = shape.paramAt(offset);
        if (at == kNone) return nullptr;
        const ShapeParam& param = shape.params[at];
        const ShapeDef* def = shape.defOf(shape.elementOf(param));
        // The parameter's name is read from the definition below, so the index has to lie inside
        // its list.
        if (!def || param.index >= def->params.size()) return nullptr;
        const ShapeClass* valueClass = shape.classOf(param.valueClass);
        const std::string written = spanText(text, param.value());
        if (param.name().touches(offset) && !param.name().empty()) {
            wanted = Wanted{Wanted::Kind::Parameter, def->name, def->params[param.index].name};
            if (vocabulary) node = vocabulary->definitionOf(def->name).first;
        } else if (valueClass && !valueClass->enumerators.empty()) {
            // When neither bytes nor spelling match, the written text is searched for instead;
            // findDefinition then finds no such child and gives the class's element.
            const auto* enumerator = enumeratorOf(shape, param, *valueClass, written);
            wanted = Wanted{Wanted::Kind::Enumerator, valueClass->name, enumerator ? enumerator->first : written};
            if (vocabulary)
                node = vocabulary->layerOfClass(vocabulary->layer().findClass(valueClass->name.c_str()));
        } else if (sameName(def->params[param.index].name, "Class", 5)) {
            // The value of a parameter called Class names a class, so it leads to that class's
            // definition. Values of other parameters that are not enumerators lead nowhere.
            wanted = Wanted{Wanted::Kind::Class, strValueText(written), {}};
            if (vocabulary) node = vocabulary->layerOfClass(vocabulary->layer().findClass(wanted.name.c_str()));
        } else {
            return nullptr;
        }
    }
    // Defined in this very text (a vocabulary source names its own).
    const std::uint32_t here = findDefinition(shape, text, wanted);
    // A definition in this text is taken if the vocabulary knows none or a built-in one. If a
    // module file defines the name, that module is followed even when this text has a definition
    // of the same name.
    if (here != kNone && (!node || node->modulePath().empty()))
        return locationIn(analysis.uri(), text, analysis.encoding(), shape.elements[here].start());
    if (!node || node->modulePath().empty()) return nullptr;
    const std::string source = moduleSource(node->modulePath(), roots, analysis.searchDirs());
    if (!source.empty()) {
        platform::FileBytes bytes;
        if (platform::readWholeFile(source.c_str(), bytes) == platform::ReadStatus::Ok) {
            // Built with the size, so a zero byte in the file does not cut the text short.
            const std::string sourceText(bytes.data.get(), bytes.size);
            // Reads the source just as an open document is read, so findDefinition works on it
            // unchanged. Its spans are offsets into sourceText, which is why that text and not the
            // document's goes to locationIn.
            const DocumentShape sourceShape = readShape(sourceText, source, analysis.searchDirs());
            const std::uint32_t found = findDefinition(sourceShape, sourceText, wanted);
            if (found != kNone)
                return locationIn(uriFromPath(source), sourceText, analysis.encoding(), sourceShape.elements[found].start());
        }
    }
    // Reached when no source was found, it could not be read, or it does not hold the definition.
    // Start and end are the same default position, an empty range in the module file.
    const Json start = positionJson({});
    return Json{{"uri", uriFromPath(node->modulePath())}, {"range", {{"start", start}, {"end", start}}}};
}

}  // namespace vst::lsp
