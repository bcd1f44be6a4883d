// Parse, format, parse again, for every kind of value class: the first byte
// of the input picks a class from a registry that holds the built-in classes
// and module classes of every kind, the rest is the value text. When the
// text parses, format must read exactly the bytes written, and the text it
// gives must parse back to the same bytes, the whole text being one value.
// Every mismatch is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "objects/TBWriteStream.h"
#include "classes/AliasClass.h"
#include "classes/ArrayClass.h"
#include "classes/ClassRegistry.h"
#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RawClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"
#include "classes/StructClass.h"
#include "vocabulary/ChunkDef.h"
#include "text/SourceCursor.h"
#include "platform/Platform.h"

namespace {

using vst::fuzz::Bytes;

// The built-in classes and module classes of every kind, several shapes each.
struct Classes {
    vst::ClassRegistry registry;  // the raw class finds its classes here
    std::vector<vst::ValueClass*> all;

    Classes() {
        add(new vst::StrClass());
        add(new vst::IntClass("int", 4, 1, 0));
        add(new vst::IntClass("short", 2, 1, 0));
        add(new vst::IntClass("uint", 4, 0, 0));
        add(new vst::IntClass("ushort", 2, 0, 0));
        add(new vst::IntClass("byte", 1, 0, 0));
        add(new vst::IntClass("sbyte", 1, 1, 0));
        add(new vst::RealClass(0));
        add(new vst::RealClass(1));
        add(new vst::LPDataClass());
        add(new vst::RawClass());
        enumOf("colour", 4, {{"RED", 0}, {"GREEN", 1}, {"BLUE", -1}, {"GREENISH", 7}});
        enumOf("tiny", 1, {{"MINUS", -1}, {"PLUS", 1}, {"ZERO", 0}});
        enumOf("wide", 2, {{"LOW", -32768}, {"HIGH", 32767}});
        structOf("xy", {"int", "short"});
        structOf("words", {"str", "str"});
        structOf("outer", {"int", "xy"});
        array("bytes3", "byte", 3);
        structOf("mixed", {"colour", "bytes3", "double", "LPData", "float"});
        array("pair", "byte", 2);
        array("pairs", "pair", 2);
        array("points", "xy", 2);
        array("blobs", "LPData", 3);
        array("reals", "double", 2);
        array("names", "str", 2);
        structOf("empty", {});
        array("none", "byte", 0);
        array("empties", "empty", 2);
        add(new vst::AliasClass("dword", find("uint")));
        add(new vst::AliasClass("point", find("xy")));
        add(new vst::AliasClass("pt", find("point")));
        structOf("deep", {"pt", "names", "tiny", "wide", "sbyte", "ushort"});
    }
    vst::ValueClass* find(const char* name) { return registry.findClass(name); }
    template <class T>
    T* add(T* cls) {
        registry.addClass(cls);
        all.push_back(cls);
        return cls;
    }
    void enumOf(const char* name, std::int32_t width,
                std::initializer_list<std::pair<const char*, std::int32_t>> items) {
        vst::EnumClass* e = add(new vst::EnumClass(name, width));
        for (const auto& item : items) e->addEnumerator(item.first, item.second);
    }
    void structOf(const char* name, std::initializer_list<const char*> members) {
        vst::StructClass* s = add(new vst::StructClass(name));
        for (const char* m : members) s->addMember(new vst::ChunkParam(m, find(m)));
    }
    void array(const char* name, const char* element, std::int32_t count) {
        add(new vst::ArrayClass(name, find(element), count));
    }
};

// The value's bytes, or none when the text does not parse; `rest` is the
// character the cursor stopped on.
bool parse(const Classes& classes, vst::ValueClass& cls, const char* text, Bytes& bytes, char& rest) {
    auto* stream = new vst::TBWriteStream();
    stream->AddRef();
    stream->setFlags(0);
    stream->start(0xFFFF);
    vst::SourceCursor cursor(text);
    cursor.classes = &classes.registry;
    const bool ok = cls.parse(cursor, *stream) != 0;
    rest = *cursor.pos;
    std::uint32_t length = 0;
    std::uint8_t* block = stream->finish(&length);
    if (block) bytes.assign(block + 6, block + length);
    vst::platform::fixedFree(block);
    stream->Release();
    return ok && block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Classes classes;
    if (size < 1) return 0;
    vst::ValueClass& cls = *classes.all[data[0] % classes.all.size()];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Bytes first;
    char rest;
    if (!parse(classes, cls, text.c_str(), first, rest)) return 0;

    // The raw class keeps no class in its bytes, so it cannot format them.
    if (dynamic_cast<vst::RawClass*>(&cls)) return 0;

    // Padding behind the value keeps a faulty over-read inside the buffer.
    Bytes padded(first);
    padded.resize(first.size() + 16, 0);
    const std::uint8_t* pos = padded.data();
    const char* formatted = nullptr;
    if (!cls.format(pos, formatted) || !formatted) vst::fuzz::finding("format refused parsed bytes");
    if (static_cast<std::size_t>(pos - padded.data()) != first.size())
        vst::fuzz::finding("format read other than the bytes of one value");
    const std::string again = formatted;  // the class keeps its text only until its next format

    Bytes second;
    const bool ok = parse(classes, cls, again.c_str(), second, rest);
    if (ok && second == first && rest == '\0') return 0;
    std::fprintf(stderr, "class %s: \"%s\" formats as \"%s\"\n", cls.name(), text.c_str(), again.c_str());
    vst::fuzz::finding("formatted value does not read back to the same bytes");
}
