// Generated vocabularies and data: classes of every kind, chunks nested in
// chunks, raw values between them. Each data file, and each module, is
// compiled, decompiled and compiled again, and must come back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DecompileTestSupport.h"

namespace vst {
namespace {

using test::Bytes;

// Repeatable numbers from a seed, made by three shift-and-xor steps: the same seed gives the same
// sequence on each run, so a seed named in a failure trace builds the same vocabulary and data
// again.
class Random {
public:
    // The state must not be zero, since next() would turn zero into zero for good. The added 1
    // covers seed 0, whose state becomes 1.
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // 0 to n - 1.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // below(100) gives 0 to 99, so chance(30) holds for 0 to 29.
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

private:
    std::uint64_t state_;
};

// A class of the generated vocabulary, as far as the generator needs to know
// it to write its values.
struct GenClass {
    enum Kind { Str, Int, Real, LPData, Raw, Enum, Array, Struct, Alias } kind;
    std::string name;
    std::vector<const GenClass*> parts;  // elements (count times), members, alias target
    std::vector<std::string> enumerators;
};

// vocabulary() comes first, and once: it fills chunks_, from which data() picks, and with no
// chunks the pick would divide by zero. After that data() can be called repeatedly, each call
// going on in the same random sequence.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {
        // The six share one kind, so value() gives them the same texts whatever their width: a
        // byte can be written as 65535 or -128.
        for (const char* name : {"int", "short", "uint", "ushort", "byte", "sbyte"})
            add({GenClass::Int, name, {}, {}});
        add({GenClass::Real, "float", {}, {}});
        add({GenClass::Real, "double", {}, {}});
        add({GenClass::Str, "str", {}, {}});
        add({GenClass::LPData, "LPData", {}, {}});
        raw_ = add({GenClass::Raw, "raw", {}, {}});
    }

    // The vocabulary text: classes, then chunk definitions.
    std::string vocabulary() {
        std::string text;
        const std::size_t classCount = 3 + random_.below(6);
        // Each class is added to classes_ as it is written, so C2 can be built from C0 and C1 but
        // not from C3: a declaration stands behind those it uses.
        for (std::size_t i = 0; i < classCount; ++i) text += newClass("C" + std::to_string(i));
        const std::size_t chunkCount = 2 + random_.below(5);
        for (std::size_t i = 0; i < chunkCount; ++i) {
            Chunk chunk{"E" + std::to_string(i), {}};
            // Ids count up from 0x200 but are written in decimal: E0 gets Id=512, E1 gets Id=513.
            text += "<CHUNK_SYNTAX Id=" + std::to_string(0x200 + i) + " Name=" + chunk.name + ">";
            const std::size_t params = random_.below(4);
            for (std::size_t p = 0; p < params; ++p) {
                const GenClass* cls = valueClass(true);
                chunk.params.push_back(cls);
                text += "<CPARAM Class=" + cls->name + " Name=P" + std::to_string(p) + "/>";
            }
            text += "</CHUNK_SYNTAX>\n";
            chunks_.push_back(chunk);
        }
        return text;
    }

    // Data in that vocabulary: elements nested up to a few levels, raw
    // values among them and between the top-level chunks.
    std::string data() {
        std::string text;
        const std::size_t top = 1 + random_.below(5);
        for (std::size_t i = 0; i < top; ++i) text += element(0);
        if (random_.chance(30)) text += rawDirective();
        return text;
    }

private:
    struct Chunk {
        std::string name;
        std::vector<const GenClass*> params;
    };

    const GenClass* add(GenClass cls) {
        // Each class has an allocation of its own, so the pointers held in parts, in chunk
        // parameters and in raw_ stay good when the vector grows.
        classes_.push_back(std::make_unique<GenClass>(std::move(cls)));
        return classes_.back().get();
    }
    // Draws again until the class is allowed, which ends because ten other built-in classes are
    // there. Only raw itself is held back: an alias of it, or a structure with a raw member, can
    // still be returned.
    const GenClass* valueClass(bool rawAllowed) {
        for (;;) {
            const GenClass* cls = classes_[random_.below(classes_.size())].get();
            if (cls != raw_ || rawAllowed) return cls;
        }
    }

    // Picks one of four kinds, adds the class to classes_ and returns its declaration. The add
    // comes after the parts are chosen, which keeps a class from holding itself.
    std::string newClass(const std::string& name) {
        switch (random_.below(4)) {
            case 0: {
                GenClass cls{GenClass::Enum, name, {}, {}};
                // Names that begin one another, values that repeat.
                static const char* const kNames[] = {"A", "AB", "B", "Red", "RedX", "z"};
                std::string text = "<CENUM Name=" + name + ">";
                // At least one, since value() picks an enumerator by below(size()), and a size of
                // 0 would divide by zero.
                const std::size_t count = 1 + random_.below(4);
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string item = kNames[random_.below(6)];
                    cls.enumerators.push_back(item);
                    // The cast comes before the subtraction: the values run from -1 to 3, while 0
                    // - 1 in size_t would wrap to a huge number.
                    text += "<CENUMITEM Name=" + item + " Value=" + std::to_string(int(random_.below(5)) - 1) + "/>";
                }
                add(std::move(cls));
                return text + "</CENUM>\n";
            }
            case 1: {
                const GenClass* element = valueClass(false);
                const std::size_t count = random_.below(4);
                // The element stands in parts once for each place, so value() writes arrays and
                // structures by the same loop; a count of 0 gives {}.
                add({GenClass::Array, name, std::vector<const GenClass*>(count, element), {}});
                return "<CARRAY Name=" + name + " Class=" + element->name + " Count=" + std::to_string(count) + "/>\n";
            }
            case 2: {
                const GenClass* target = valueClass(true);
                add({GenClass::Alias, name, {target}, {}});
                return "<CALIAS Class=" + target->name + " Name=" + name + "/>\n";
            }
            default: {
                GenClass cls{GenClass::Struct, name, {}, {}};
                std::string text = "<CSTRUCT Name=" + name + ">";
                const std::size_t members = random_.below(4);
                for (std::size_t m = 0; m < members; ++m) {
                    const GenClass* member = valueClass(true);
                    cls.parts.push_back(member);
                    text += "<CMEMBER Class=" + member->name + " Name=M" + std::to_string(m) + "/>";
                }
                add(std::move(cls));
                return text + "</CSTRUCT>\n";
            }
        }
    }

    // Source text for one value, found by recursion through parts. That descent ends because parts
    // point to classes added earlier; raw instead draws a class anew.
    std::string value(const GenClass& cls) {
        switch (cls.kind) {
            case GenClass::Str: {
                // Delimiters and line breaks inside quotes, doubled quotes, and unquoted texts
                // with a bracket or a quote in them. Even the empty string is two characters here,
                // so element() does not take it for an empty value.
                static const char* const kTexts[] = {"abc", "\"\"", "\"a b\"", "\"a,b\"", "\"\"\"\"", "\"{x}\"",
                                                     "\"line\nnext\"", "x<y", "a\"b", "\"/>\"", "Hello"};
                return kTexts[random_.below(11)];
            }
            case GenClass::Int: {
                static const char* const kInts[] = {"0", "1", "-1", "255", "$7f", "0x10", "-128", "65535", "300"};
                return kInts[random_.below(9)];
            }
            case GenClass::Real: {
                // 1e39 is too large for a float but not for a double, -1e999 is too large for
                // both, and 0.1 has no exact binary form.
                static const char* const kReals[] = {"0", "1.5", "-2", "0.1", "1e39", "-1e999", "0.3333333333333333",
                                                     "1234567890123", "1e-45", "-0", "6.02e23"};
                return kReals[random_.below(11)];
            }
            case GenClass::LPData: {
                std::string digits;
                const std::size_t bytes = random_.below(4);
                // Two digits to a byte, in mixed case. With 0 bytes the text stays empty, which is
                // where the empty values that element() looks out for come from.
                for (std::size_t i = 0; i < bytes; ++i) digits += "0a1BfF"[random_.below(6)], digits += "09"[random_.below(2)];
                return digits;
            }
            case GenClass::Raw: {
                // An empty value (no LPData bytes) would let the class read
                // on over the blank behind it.
                for (;;) {
                    const GenClass* named = valueClass(false);
                    const std::string text = value(*named);
                    if (!text.empty()) return "<" + named->name + ">" + text;
                }
            }
            case GenClass::Enum:
                return cls.enumerators[random_.below(cls.enumerators.size())];
            case GenClass::Alias:
                return value(*cls.parts[0]);
            case GenClass::Array:
            case GenClass::Struct: {
                std::string text = "{";
                for (std::size_t i = 0; i < cls.parts.size(); ++i) {
                    // The comma is written even where a member's text is empty: an LPData without
                    // bytes followed by 5 gives {,5}, which keeps the places.
                    if (i) text += ",";
                    text += value(*cls.parts[i]);
                }
                return text + "}";
            }
        }
        return "";
    }

    std::string rawDirective() {
        std::string text = "<!raw";
        const std::size_t count = 1 + random_.below(3);
        for (std::size_t i = 0; i < count; ++i) text += " " + value(*raw_);
        return text + ">\n";
    }

    std::string element(int depth) {
        const Chunk& chunk = chunks_[random_.below(chunks_.size())];
        std::string text = "<" + chunk.name;
        bool previousEmpty = false;
        for (std::size_t p = 0; p < chunk.params.size(); ++p) {
            const std::string v = value(*chunk.params[p]);
            // After an empty value the next one is given by position.
            text += previousEmpty ? " =" : " P" + std::to_string(p) + "=";
            text += v;
            // With an empty P0 and a P1 of 5 the head goes on as "P0= =5", without the name P1.
            previousEmpty = v.empty();
        }
        // Depth runs from 0 to 3, so nesting ends at four levels; higher up about half of the
        // elements close themselves.
        if (depth >= 3 || random_.chance(50)) return text + "/>\n";
        text += ">\n";
        const std::size_t children = random_.below(4);
        for (std::size_t i = 0; i < children; ++i) {
            if (random_.chance(20)) text += rawDirective();
            text += element(depth + 1);
        }
        if (random_.chance(20)) text += rawDirective();
        return text + "</" + chunk.name + ">\n";
    }

    // Shared by vocabulary() and data(): one draw more or less changes what is generated after it
    // for the same seed.
    Random random_;
    std::vector<std::unique_ptr<GenClass>> classes_;
    const GenClass* raw_ = nullptr;
    std::vector<Chunk> chunks_;
};

TEST(RandomRoundTrip, GeneratedVocabulariesAndData) {
    test::ModuleDir dir;
    const std::string names = dir.module("names.cvsb", test::kModuleNames);
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Generator generator(seed);
        const std::string vocabulary = "<!loadsyntax file=\"" + names + "\"/>\n" + generator.vocabulary();
        const test::Compiled module = test::compileText(vocabulary);
        ASSERT_TRUE(module.ok) << vocabulary;
        const std::string modulePath = dir.write("module" + std::to_string(seed) + ".cvsb", module.bytes);
        // The module itself, read with the names of its chunks and without.
        test::expectRoundTrip(module.bytes, {names});
        test::expectRoundTrip(module.bytes);

        for (int file = 0; file < 5; ++file) {
            const std::string source = "<!loadsyntax file=\"" + modulePath + "\"/>\n" + generator.data();
            const test::Compiled data = test::compileText(source);
            ASSERT_TRUE(data.ok) << vocabulary << source;
            // Raw values can put anything between chunks, also bytes that
            // look like a damaged chunk: salvaged, they come back as well.
            test::expectRoundTrip(data.bytes, {modulePath}, true);
            // The same bytes without salvage: a refusal is allowed, but its message has to speak
            // of a chunk; an accepted file must compile back to the same bytes.
            const test::Decompiled strict = test::decompileBytes(data.bytes, {modulePath});
            if (strict.ok) {
                EXPECT_EQ(test::compileText(strict.text).bytes, data.bytes) << strict.text;
            } else {
                EXPECT_NE(strict.failure.message.find("chunk"), std::string::npos) << strict.failure.message;
            }
        }
    }
}

}  // namespace
}  // namespace vst

namespace vst {
namespace {

// Damaged copies of generated files (bytes changed, the end cut off) never
// crash the decompiler or make it read outside the file (the sanitizers
// watch): refused, they name an offset inside the file (or its end, where a
// string is due); salvaged, they come
// back byte for byte.
TEST(RandomRoundTrip, DamagedFilesAreRefusedOrSalvaged) {
    test::ModuleDir dir;
    const std::string names = dir.module("names.cvsb", test::kModuleNames);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        // Seeds 1 to 20 generate the same vocabularies, and the same first data text, as in the
        // test above.
        Generator generator(seed);
        const test::Compiled module =
            test::compileText("<!loadsyntax file=\"" + names + "\"/>\n" + generator.vocabulary());
        ASSERT_TRUE(module.ok);
        const std::string modulePath = dir.write("module" + std::to_string(seed) + ".cvsb", module.bytes);
        const test::Compiled data =
            test::compileText("<!loadsyntax file=\"" + modulePath + "\"/>\n" + generator.data());
        ASSERT_TRUE(data.ok);

        // The damage has a sequence of its own, so it does not depend on how many draws the
        // generator made.
        Random random(seed);
        for (int copy = 0; copy < 20; ++copy) {
            Bytes damaged = data.bytes;
            // below(0) would divide by zero, and each further copy would be just as empty.
            if (damaged.empty()) break;
            const std::size_t changes = 1 + random.below(4);
            // Two changes can hit one place, and a new byte can equal the old one, so a copy may
            // come through unharmed.
            for (std::size_t i = 0; i < changes; ++i)
                damaged[random.below(damaged.size())] = static_cast<std::uint8_t>(random.next());
            if (random.chance(30)) damaged.resize(random.below(damaged.size()));
            // The module damaged the same way, read with the names of its chunks.
            Bytes damagedModule = module.bytes;
            // Xor with 1 to 255 flips at least one bit, so this byte surely differs: 0x41 with
            // 0x01 becomes 0x40.
            damagedModule[random.below(damagedModule.size())] ^= static_cast<std::uint8_t>(1 + random.below(255));
            for (const Bytes& bytes : {damaged, damagedModule}) {
                const test::Decompiled strict = test::decompileBytes(bytes, {modulePath});
                if (!strict.ok) {
                    EXPECT_LE(strict.failure.offset, bytes.size()) << strict.failure.message;
                }
                test::expectRoundTrip(bytes, {modulePath}, true);
            }
        }
    }
}

}  // namespace
}  // namespace vst
