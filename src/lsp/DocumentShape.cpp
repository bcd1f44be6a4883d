// Recording a text's shape from the parse listener's events, and finding
// the element or parameter at a place, as declared in DocumentShape.h.
#include "lsp/DocumentShape.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "chunks/NodeKinds.h"
#include "chunks/NodeList.h"
#include "classes/ValueClass.h"
#include "compiler/ParseListener.h"
#include "text/SourceCursor.h"
#include "text/NameCompare.h"
#include "vocabulary/ChunkDef.h"

namespace vst::lsp {

namespace {

Span spanOf(TextSpan span) { return Span{span.begin, span.end}; }

// A Fixed layout is split by its integer flag, so one kind yields two words. Unknown breaks out of
// the switch and shares the plain "value" with a kind that has no case here.
const char* kindWord(const ValueLayout& layout) {
    switch (layout.kind) {
        case ValueLayout::Kind::Fixed: return layout.integer ? "integer" : "real";
        case ValueLayout::Kind::Enumeration: return "enumeration";
        case ValueLayout::Kind::String: return "string";
        case ValueLayout::Kind::LPData: return "length-prefixed data";
        case ValueLayout::Kind::Structure: return "structure";
        case ValueLayout::Kind::Array: return "array";
        case ValueLayout::Kind::Alias: return "alias";
        case ValueLayout::Kind::Raw: return "raw";
        case ValueLayout::Kind::Unknown: break;
    }
    return "value";
}

// Keeps the elements being read as a stack of indices, and applies head, closing tag and end
// events to the innermost one. Indices are used because the shape's vectors move their records as
// they grow. The two maps are keyed by addresses inside the compilation, so the recorder is of use
// just while that compilation runs.
class ShapeRecorder final : public ParseListener {
public:
    explicit ShapeRecorder(DocumentShape& shape) : shape_(shape) {}

    void elementOpened(TextSpan start, TextSpan name, const ChunkDef& def) override {
        ShapeElement element;
        element.begin = start.begin;
        element.nameBegin = name.begin;
        element.nameEnd = name.end;
        // Read before this element is pushed below; afterwards the top of the stack would be the
        // element itself and it would become its own parent.
        element.parent = open_.empty() ? kNone : open_.back();
        element.def = defIndex(def);
        // Set even for an element that gets no parameters, since elementOf searches on firstParam
        // plus paramCount. With five parameters recorded so far, it is 5.
        element.firstParam = static_cast<std::uint32_t>(shape_.params.size());
        open_.push_back(static_cast<std::uint32_t>(shape_.elements.size()));
        shape_.elements.push_back(element);
    }

    void parameter(TextSpan name, TextSpan equals, TextSpan value, const ValueClass* valueClass) override {
        if (open_.empty()) return;
        // With firstParam 3 and paramCount 2 the next parameter must land at index 5. If a child
        // has added one meanwhile, the array holds 6 and the late parameter is dropped.
        ShapeElement& element = shape_.elements[open_.back()];
        // An element's parameters lie together (what finds a parameter's
        // element relies on it): one told after another element's is left
        // out.
        if (element.firstParam + element.paramCount != shape_.params.size()) return;
        ShapeParam param;
        param.nameBegin = name.begin;
        param.nameEnd = name.end;
        param.equalsAt = equals.empty() ? kNone : equals.begin;
        param.valueBegin = value.begin;
        param.valueEnd = value.end;
        // The first parameter gets 0, and the raised count is what the check above compares with
        // the array's size next time.
        param.index = element.paramCount++;
        param.valueClass = valueClass ? classIndex(*valueClass) : kNone;
        shape_.params.push_back(param);
    }

    // The event names no parameter, so the place goes to the one recorded last. A parameter
    // without this event keeps kNone as its offset, which readers test before touching the output
    // bytes.
    void valueWritten(std::uint32_t offset, std::uint32_t size) override {
        if (shape_.params.empty()) return;
        shape_.params.back().outputOffset = offset;
        shape_.params.back().outputSize = size;
    }

    void headEnded(TextSpan end, bool /*selfClosing*/) override {
        if (open_.empty()) return;
        ShapeElement& element = shape_.elements[open_.back()];
        element.headBegin = end.begin;
        element.headEnd = end.end;
    }

    void closingTag(TextSpan /*tag*/, TextSpan name) override {
        if (open_.empty()) return;
        ShapeElement& element = shape_.elements[open_.back()];
        element.closingNameBegin = name.begin;
        element.closingNameEnd = name.end;
    }

    void elementClosed(TextSpan whole, const ChunkDef& def) override {
        if (open_.empty()) return;
        const std::uint32_t index = open_.back();
        open_.pop_back();
        ShapeElement& element = shape_.elements[index];
        // An end of 0 means still open, so the smallest end stored for a closed element is 1.
        element.end = std::max<std::uint32_t>(whole.end, 1);
        // Loads are noted here and not in elementFailed, so a directive that failed adds none. The
        // name comes from the first parameter's text, which is why setText must have been called
        // before parsing starts.
        if (def.name == "!loadsyntax" && element.paramCount > 0) {
            const Span value = shape_.params[element.firstParam].value();
            shape_.loads.push_back(
                ShapeLoad{strValueText(std::string_view(*text_).substr(value.begin, value.end - value.begin)),
                          whole.end});
        }
    }

    // After an error the parser resumes behind what it passed over: the
    // element ends there (its children, if any, were not read), so that a
    // place behind it is not taken for one inside it.
    void elementFailed(TextSpan skipped) override {
        if (open_.empty()) return;
        shape_.elements[open_.back()].end = std::max<std::uint32_t>(skipped.end, 1);
        open_.pop_back();
    }

    void comment(TextSpan range, std::string_view /*text*/) override { shape_.comments.push_back(spanOf(range)); }

    // Keeps a pointer, not a copy: the text has to outlive the parse.
    void setText(const std::string& text) { text_ = &text; }

private:
    // Finds the number of a definition's copy, making the copy at first use. The last definition
    // is tried first, which spares the map lookup in a run of equal elements. Identity is the
    // address, so two definitions with the same name get separate entries.
    std::uint32_t defIndex(const ChunkDef& def) {
        if (&def == lastDef_) return lastDefIndex_;
        const auto found = defs_.find(&def);
        std::uint32_t index;
        if (found != defs_.end()) {
            index = found->second;
        } else {
            ShapeDef copy;
            copy.name = def.name;
            copy.id = def.id;
            // The copies keep the list's order, because ShapeParam::index is used as a position in
            // this array.
            for (const ChunkParam* param = def.firstParam(); param; param = param->next.get())
                copy.params.push_back(
                    ShapeDefParam{param->name, param->valueClass ? classIndex(*param->valueClass) : kNone});
            index = static_cast<std::uint32_t>(shape_.defs.size());
            shape_.defs.push_back(std::move(copy));
            defs_.emplace(&def, index);
        }
        lastDef_ = &def;
        lastDefIndex_ = index;
        return index;
    }

    // Works as defIndex does, without the shortcut for the last one. The names, width and
    // enumerators are copied since the class itself goes away with the compilation.
    std::uint32_t classIndex(const ValueClass& valueClass) {
        const auto found = classes_.find(&valueClass);
        if (found != classes_.end()) return found->second;
        ShapeClass copy;
        copy.name = valueClass.name();
        const ValueLayout layout = valueClass.layout();
        copy.kind = kindWord(layout);
        copy.width = layout.width;
        // Just the name of the direct target is kept; an alias of an alias is not followed
        // further.
        if (layout.kind == ValueLayout::Kind::Alias && layout.target) copy.aliasOf = layout.target->name();
        if (layout.kind == ValueLayout::Kind::Enumeration && layout.enumerators)
            for (const ListNode* node = layout.enumerators->head; node; node = node->next)
                copy.enumerators.emplace_back(static_cast<const NamedNode*>(node)->name, node->index);
        // Taken before the push, so it is the position the new entry is about to get.
        const auto index = static_cast<std::uint32_t>(shape_.classes.size());
        shape_.classes.push_back(std::move(copy));
        classes_.emplace(&valueClass, index);
        return index;
    }

    DocumentShape& shape_;
    const std::string* text_ = nullptr;
    std::vector<std::uint32_t> open_;
    std::unordered_map<const ChunkDef*, std::uint32_t> defs_;
    std::unordered_map<const ValueClass*, std::uint32_t> classes_;
    // Null matches no definition, so the kNone below is not handed out before a first definition
    // has been stored.
    const ChunkDef* lastDef_ = nullptr;
    std::uint32_t lastDefIndex_ = kNone;
};

}  // namespace

// The recorder fills the elements, parameters, comments, definitions, classes and loads while the
// compiler runs; the outcome, bytes, diagnostics and file list are moved over from the result
// afterwards. An erroneous text still gives a shape, with ok false.
DocumentShape readShape(const std::string& text, const std::string& sourceName,
                        const std::vector<std::string>& searchDirs) {
    DocumentShape shape;
    ShapeRecorder recorder(shape);
    recorder.setText(text);
    CompileOptions options;
    options.sourceName = sourceName;
    options.searchDirs = searchDirs;
    // Every independent error, and the elements after the first.
    options.recover = true;
    ListenedCompilation result = compileListened(text, std::move(options), &recorder);
    // The records grew by doubling; what they hold is all they keep.
    shape.elements.shrink_to_fit();
    shape.params.shrink_to_fit();
    shape.comments.shrink_to_fit();
    shape.ok = result.ok;
    shape.bytes = std::move(result.bytes);
    shape.diagnostics = std::move(result.diagnostics);
    shape.loadedFiles = std::move(result.loadedFiles);
    return shape;
}

std::uint32_t DocumentShape::elementAt(std::size_t offset) const {
    // The last element that begins before the offset, then out through its
    // parents to one that is still open there.
    auto after = std::upper_bound(elements.begin(), elements.end(), offset,
                                  [](std::size_t at, const ShapeElement& e) { return at <= e.begin; });
    // The comparison treats an element beginning exactly at the offset as not yet begun. With
    // elements at 0 and 10, offset 10 yields the first: a cursor before a '<' stands outside that
    // element.
    if (after == elements.begin()) return kNone;
    std::uint32_t index = static_cast<std::uint32_t>(after - elements.begin()) - 1;
    while (index != kNone) {
        const ShapeElement& element = elements[index];
        // The end is exclusive, so a place right behind the last '>' belongs to the parent. An
        // element still open reaches to the end of the text.
        if (!element.closed() || offset < element.end) return index;
        index = element.parent;
    }
    return kNone;
}

std::uint32_t DocumentShape::elementNamedAt(std::size_t offset) const {
    const std::uint32_t index = elementAt(offset);
    if (index != kNone && elements[index].name().touches(offset)) return index;
    // A cursor just behind the name of an element that ended there.
    if (offset > 0) {
        // For a name at [1, 4) in an element that failed at 4, offset 4 already lies outside, but
        // offset 3 still finds it and the name touches 4.
        const std::uint32_t before = elementAt(offset - 1);
        if (before != kNone && elements[before].name().touches(offset)) return before;
    }
    return kNone;
}

// Matches by the definition's name, so a positional value is found too. The result points into
// params and is valid while that vector stays unchanged.
const ShapeParam* DocumentShape::paramNamed(const ShapeElement& element, const char* name) const {
    const ShapeDef* def = defOf(element);
    if (!def) return nullptr;
    for (std::uint32_t i = 0; i < element.paramCount; ++i) {
        const ShapeParam& param = params[element.firstParam + i];
        if (param.index < def->params.size() && sameName(def->params[param.index].name, name, std::strlen(name)))
            return &param;
    }
    return nullptr;
}

std::uint32_t DocumentShape::paramAt(std::size_t offset) const {
    // A parameter begins at its name, else at its '=', else at its value; the array is sorted by
    // that place. The search gives the last one beginning at or before the offset.
    auto after = std::upper_bound(params.begin(), params.end(), offset, [](std::size_t at, const ShapeParam& p) {
        const std::uint32_t begin =
            p.nameBegin != p.nameEnd ? p.nameBegin : (p.equalsAt != kNone ? p.equalsAt : p.valueBegin);
        return at < begin;
    });
    if (after == params.begin()) return kNone;
    const ShapeParam& param = *(after - 1);
    // Where one parameter ends right at the next one's beginning, the later one wins, as it alone
    // is tested. Space between parameters gives kNone.
    if (param.name().touches(offset) || param.equals().contains(offset) || param.value().touches(offset))
        return static_cast<std::uint32_t>(after - params.begin()) - 1;
    return kNone;
}

// For elements holding 2, 0 and 1 parameters the sums are 2, 2 and 3, so index 2 skips the first
// two and finds the third. The index must be below params.size(); otherwise the result is
// elements.size(), which is no element.
std::uint32_t DocumentShape::elementOf(std::uint32_t paramIndex) const {
    // Each element's parameters lie together, in the order of the
    // elements: its own are the first that end behind the index.
    const auto owner = std::partition_point(elements.begin(), elements.end(), [&](const ShapeElement& e) {
        return e.firstParam + e.paramCount <= paramIndex;
    });
    return static_cast<std::uint32_t>(owner - elements.begin());
}

}  // namespace vst::lsp
