// Completion: what may stand at the cursor, from the element the parser was
// reading there and the vocabulary visible at it. The only look at the
// text itself is the token the cursor ends (the characters back to the
// previous delimiter, with the compiler's delimiter set) and the character
// before it, which says what is being typed: a chunk name after '<', a
// closing tag's name after "</", a value after '=', a parameter's name
// elsewhere in a head.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "chunks/ChunkFormat.h"
#include "classes/ValueClass.h"
#include "lsp/Features.h"
#include "syntax/ModuleSearch.h"
#include "text/NameCompare.h"
#include "text/SourceCursor.h"
#include "vocabulary/ModuleChunks.h"

namespace vst::lsp {

namespace {

// The protocol's completion item kinds.
constexpr int kItemField = 5;
constexpr int kItemClass = 7;
constexpr int kItemFile = 17;
constexpr int kItemEnumMember = 20;
constexpr int kItemKeyword = 14;
constexpr int kItemTypeParameter = 25;

// "0x3101 (Id: ushort, Name: str)": a definition's id and parameters.
std::string definitionDetail(const ChunkDef& def) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%04X", static_cast<unsigned>(def.id));
    std::string text = def.name[0] == '!' ? "directive" : id;
    text += " (";
    bool first = true;
    for (const ChunkParam* param = def.firstParam(); param; param = param->next.get()) {
        if (!first) text += ", ";
        first = false;
        text += param->name + ": " + (param->valueClass ? param->valueClass->name() : "?");
    }
    return text + ")";
}

// Collects the items, each with the same edit range: the part of the token
// that the item replaces.
class Items {
public:
    explicit Items(Json range) : range_(std::move(range)) {}

    void add(const std::string& label, int kind, const std::string& detail, std::size_t order = 0) {
        // A name that a newer definition shadows is offered once.
        std::string key;
        key.reserve(label.size());
        for (char c : label) key += static_cast<char>(upperAscii(c));
        if (!seen_.insert(key).second) return;
        Json item{{"label", label}, {"kind", kind}, {"textEdit", {{"range", range_}, {"newText", label}}}};
        if (!detail.empty()) item["detail"] = detail;
        if (order) {
            char sort[24];
            std::snprintf(sort, sizeof sort, "%06zu", order);
            item["sortText"] = sort;
        }
        items_.push_back(std::move(item));
    }

    Json take() { return Json{{"isIncomplete", false}, {"items", std::move(items_)}}; }

private:
    Json range_;
    Json items_ = Json::array();
    std::set<std::string> seen_;
};

void addChunkNames(Items& items, const VocabularyNode* vocabulary) {
    if (!vocabulary) return;
    vocabulary->layer().forEachDefinition([&](const ChunkDef& def) {
        items.add(def.name, def.name[0] == '!' ? kItemKeyword : kItemClass, definitionDetail(def));
    });
}

// The value classes: those of the vocabulary, and those that the text
// itself defines before the offset (a vocabulary source names its own
// enumerations, structures, arrays and aliases).
void addClassNames(Items& items, const Analysis& analysis, const VocabularyNode* vocabulary, std::size_t offset) {
    const DocumentShape& shape = analysis.shape();
    StrValueReader strValue;
    for (const ShapeElement& element : shape.elements) {
        if (element.begin >= offset) break;
        const ShapeDef* def = shape.defOf(element);
        if (!def) continue;
        const char* kind = def->id == kModuleEnum     ? "enumeration"
                           : def->id == kModuleStruct ? "structure"
                           : def->id == kModuleArray  ? "array"
                           : def->id == kModuleAlias  ? "alias"
                                                      : nullptr;
        const ShapeParam* name = kind ? shape.paramNamed(element, "Name") : nullptr;
        if (name)
            items.add(strValue(std::string_view(analysis.text()).substr(name->value().begin, name->value().end - name->value().begin)),
                      kItemTypeParameter, std::string(kind) + ", defined here");
    }
    if (!vocabulary) return;
    vocabulary->layer().forEachClass([&](const ValueClass* valueClass) {
        items.add(valueClass->name(), kItemTypeParameter, "class");
        return true;
    });
}

// The compiled modules in the directories where a !loadsyntax of this
// document looks, in the order it looks there (the current directory,
// beside the document, each search directory): a name is offered from the
// first directory that holds it, as the compiler would load it from there.
void addModuleFiles(Items& items, const Analysis& analysis) {
    namespace fs = std::filesystem;
    std::set<std::string> listed;
    for (const std::string& dir : moduleSearchOrder(directoryOf(analysis.sourceName()), analysis.searchDirs())) {
        if (!listed.insert(dir.empty() ? std::string(".") : dir).second) continue;
        std::error_code fault;
        std::vector<std::string> names;
        fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::u8path(dir), fault);
        for (; !fault && it != fs::directory_iterator(); it.increment(fault))
            if (it->is_regular_file(fault) && it->path().extension() == kChunkFileExtension)
                names.push_back(it->path().filename().u8string());
        // A directory lists its files in no particular order.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) items.add(name, kItemFile, dir.empty() ? std::string(".") : dir);
    }
}

void addEnumerators(Items& items, const ShapeClass& valueClass) {
    std::size_t order = 0;
    for (const auto& [name, value] : valueClass.enumerators)
        items.add(name, kItemEnumMember, valueClass.name + " = " + std::to_string(value), ++order);
}

// The element whose head holds the offset: open there, its head not ended
// before it.
std::uint32_t headAt(const DocumentShape& shape, std::size_t offset) {
    const std::uint32_t index = shape.elementAt(offset);
    if (index == kNone) return kNone;
    const ShapeElement& element = shape.elements[index];
    if (offset < element.name().end) return kNone;
    if (!element.head().empty() && element.head().begin < offset) return kNone;
    return index;
}

}  // namespace

Json completion(const Analysis& analysis, Position position) {
    const std::string& text = analysis.text();
    const DocumentShape& shape = analysis.shape();
    const std::size_t offset = analysis.offsetOf(position);
    std::size_t token = offset;
    while (token > 0 && !isDelimiter(text[token - 1])) --token;
    const VocabularyNode* vocabulary = analysis.vocabularyAt(offset);

    std::size_t prefix = token;
    enum class What { Nothing, ChunkName, ClosingName, Value, ParameterName } what = What::Nothing;
    if (token < offset && text[token] == '<') {
        const bool closing = token + 1 < offset && text[token + 1] == '/';
        what = closing ? What::ClosingName : What::ChunkName;
        prefix = token + (closing ? 2 : 1);
    } else {
        std::size_t back = token;
        while (back > 0 && isWhitespace(text[back - 1])) --back;
        if (back > 0 && text[back - 1] == '=') {
            what = What::Value;
        } else if (back > 0 && text[back - 1] == '<' && (back == 1 || isDelimiter(text[back - 2]))) {
            what = What::ChunkName;  // "<" blanks name
        } else if (back > 0 && text[back - 1] == '/' && back >= 2 && text[back - 2] == '<') {
            what = What::ClosingName;
        } else {
            what = What::ParameterName;
        }
    }
    Items items(analysis.rangeJson(Span{static_cast<std::uint32_t>(prefix), static_cast<std::uint32_t>(offset)}));

    switch (what) {
        case What::ChunkName: {
            // Inside !raw, '<' begins a value's class tag.
            const std::uint32_t open = shape.elementAt(offset);
            const ShapeDef* def = open == kNone ? nullptr : shape.defOf(shape.elements[open]);
            if (def && def->name == "!raw" && !shape.elements[open].closed())
                addClassNames(items, analysis, vocabulary, offset);
            else
                addChunkNames(items, vocabulary);
            break;
        }
        case What::ClosingName: {
            const std::uint32_t open = shape.elementAt(offset);
            if (open != kNone) {
                const ShapeElement& element = shape.elements[open];
                items.add(text.substr(element.name().begin, element.name().end - element.name().begin), kItemClass,
                          "closes the element opened on line " +
                              std::to_string(analysis.lines().lineOf(element.begin) + 1));
            }
            break;
        }
        case What::Value: {
            const std::uint32_t open = headAt(shape, token);
            if (open == kNone) break;
            const ShapeElement& element = shape.elements[open];
            const ShapeDef* def = shape.defOf(element);
            if (!def) break;
            // Which parameter the '=' gives: the one it was read as, or the
            // one written before it, or (positional) the next one due.
            std::size_t equals = token;
            while (text[equals - 1] != '=') --equals;  // '=' stands before the blanks
            --equals;
            std::uint32_t index = element.paramCount;
            for (std::uint32_t i = 0; i < element.paramCount; ++i)
                if (shape.params[element.firstParam + i].equals().begin == equals)
                    index = shape.params[element.firstParam + i].index;
            std::size_t nameEnd = equals;
            while (nameEnd > 0 && isWhitespace(text[nameEnd - 1])) --nameEnd;
            std::size_t nameBegin = nameEnd;
            while (nameBegin > 0 && !isDelimiter(text[nameBegin - 1])) --nameBegin;
            if (nameBegin < nameEnd && nameBegin > element.name().end) {
                for (std::uint32_t i = 0; i < def->params.size(); ++i)
                    if (sameName(def->params[i].name, text.data() + nameBegin, nameEnd - nameBegin)) index = i;
            }
            if (index >= def->params.size()) break;
            const ShapeDefParam& param = def->params[index];
            const ShapeClass* valueClass = shape.classOf(param.valueClass);
            if (def->name == "!loadsyntax") {
                addModuleFiles(items, analysis);
            } else if (sameName(param.name, "Class", 5)) {
                addClassNames(items, analysis, vocabulary, offset);
            } else if (valueClass && !valueClass->enumerators.empty()) {
                addEnumerators(items, *valueClass);
            }
            break;
        }
        case What::ParameterName: {
            const std::uint32_t open = headAt(shape, token);
            if (open == kNone) break;
            const ShapeElement& element = shape.elements[open];
            const ShapeDef* def = shape.defOf(element);
            if (!def || def->name == "!raw") break;
            std::vector<bool> given(def->params.size(), false);
            for (std::uint32_t i = 0; i < element.paramCount; ++i) {
                const ShapeParam& param = shape.params[element.firstParam + i];
                // The token being typed is no value given yet.
                if (param.index < given.size() && param.value().end < token) given[param.index] = true;
            }
            for (std::size_t i = 0; i < def->params.size(); ++i) {
                if (given[i]) continue;
                const ShapeClass* valueClass = shape.classOf(def->params[i].valueClass);
                items.add(def->params[i].name, kItemField, valueClass ? valueClass->name : std::string("?"), i + 1);
            }
            break;
        }
        case What::Nothing: break;
    }
    return items.take();
}

}  // namespace vst::lsp
