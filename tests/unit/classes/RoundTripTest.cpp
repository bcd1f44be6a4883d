// For every value class: the text that format makes of the bytes that parse
// wrote parses back to the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ValueTestSupport.h"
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
#include "compiler/ChunkDef.h"
#include "compiler/CompilerContext.h"

namespace vst {
namespace {

using test::Bytes;

// A registry with the built-in classes and module-style classes of every kind.
class RoundTripTest : public ::testing::Test {
protected:
    RoundTripTest() {
        context.registry = std::make_unique<ClassRegistry>();
        add(new StrClass());
        add(new IntClass("int", 4, 1, 0));
        add(new IntClass("short", 2, 1, 0));
        add(new IntClass("uint", 4, 0, 0));
        add(new IntClass("byte", 1, 0, 0));
        add(new IntClass("sbyte", 1, 1, 0));
        add(new RealClass(0));
        add(new RealClass(1));
        add(new LPDataClass());
        add(new RawClass(context));

        EnumClass* colour = add(new EnumClass("colour", 4));
        colour->addEnumerator("RED", 0);
        colour->addEnumerator("GREEN", 1);
        colour->addEnumerator("BLUE", -1);
        EnumClass* tiny = add(new EnumClass("tiny", 1));
        tiny->addEnumerator("MINUS", -1);
        tiny->addEnumerator("PLUS", 1);

        structOf("xy", {"int", "short"});
        structOf("words", {"str", "str"});
        structOf("outer", {"int", "xy"});
        add(new ArrayClass("bytes3", find("byte"), 3));
        structOf("mixed", {"colour", "bytes3", "double", "LPData"});
        add(new ArrayClass("pair", find("byte"), 2));
        add(new ArrayClass("pairs", find("pair"), 2));
        add(new ArrayClass("points", find("xy"), 2));
        add(new ArrayClass("blobs", find("LPData"), 3));
        add(new ArrayClass("floats", find("float"), 2));
        structOf("empty", {});
        add(new ArrayClass("none", find("byte"), 0));
        add(new AliasClass("dword", find("uint")));
        add(new AliasClass("point", find("xy")));
        add(new AliasClass("pt", find("point")));
    }
    template <class T>
    T* add(T* valueClass) {
        context.registry->addClass(valueClass);
        return valueClass;
    }
    ValueClass* find(const char* name) { return context.registry->findClass(name); }
    void structOf(const char* name, std::initializer_list<const char*> memberClasses) {
        StructClass* s = add(new StructClass(name));
        for (const char* m : memberClasses) s->addMember(new ChunkParam(m, find(m)));
    }

    CompilerContext context;
};

struct Sample {
    const char* cls;
    const char* text;
};

TEST_F(RoundTripTest, FormatOfParsedBytesParsesToTheSameBytes) {
    const Sample samples[] = {
        {"int", "0"}, {"int", "-1"}, {"int", "2147483647"}, {"int", "-2147483648"}, {"int", "$7f"},
        {"short", "-32768"}, {"short", "65535"}, {"uint", "4294967295"},
        {"byte", "255"}, {"sbyte", "-128"},
        {"str", "abc"}, {"str", ""}, {"str", "\"quoted\""}, {"str", "a\"b"},
        {"float", "1.5"}, {"float", "0.1"}, {"float", "-3e38"},
        {"double", "0.1"}, {"double", "1e300"}, {"double", "-123.456"},
        {"LPData", ""}, {"LPData", "00"}, {"LPData", "0a0B"}, {"LPData", "DEADbeef00ff"},
        {"colour", "red"}, {"colour", "GREENISH"}, {"colour", "Blue"},
        {"tiny", "minus"}, {"tiny", "PLUS"},
        {"xy", "{1,2}"}, {"xy", "{ -7 ,\n 32767 }"},
        {"words", "{abc,def}"}, {"words", "{,}"},
        {"outer", "{7,{1,2}}"},
        {"mixed", "{green,{1,2,3},2.5,c0ffee}"}, {"mixed", "{ BLUE , { 0 , 0 , 0 } , -0.5 , }"},
        {"bytes3", "{1,2,3}"}, {"pairs", "{{1,2},{3,4}}"}, {"points", "{{1,2},{-3,-4}}"},
        {"blobs", "{0a,,ff00}"}, {"floats", "{0.25,-1e-10}"},
        {"empty", "{}"}, {"none", "{ }"},
        {"dword", "4294967295"}, {"point", "{5,6}"}, {"pt", "{-5,-6}"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(::testing::Message() << s.cls << " <- \"" << s.text << '"');
        ValueClass* cls = find(s.cls);
        ASSERT_NE(cls, nullptr);
        const test::ParseOutcome first = test::parseWith(*cls, s.text);
        ASSERT_TRUE(first.ok);
        const test::FormatOutcome formatted = test::formatWith(*cls, first.bytes);
        ASSERT_TRUE(formatted.ok);
        EXPECT_EQ(formatted.advanced, first.bytes.size());
        const test::ParseOutcome second = test::parseWith(*cls, formatted.text);
        ASSERT_TRUE(second.ok) << "formatted as \"" << formatted.text << '"';
        EXPECT_EQ(second.bytes, first.bytes) << "formatted as \"" << formatted.text << '"';
        EXPECT_EQ(second.stoppedOn, '\0') << "the whole text is one value";
    }
}

// A raw value cannot be formatted itself (its bytes do not record the
// class); its bytes round-trip through the class that it names.
TEST_F(RoundTripTest, RawValuesThroughTheNamedClass) {
    const Sample samples[] = {{"int", "<int>5"}, {"xy", "< XY >{1,2}"}, {"LPData", "<raw><lpdata>0a"},
                              {"pairs", "<pairs>{{1,2},{3,4}}"}};
    ValueClass* raw = find("raw");
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.text);
        const test::ParseOutcome first = test::parseWith(*raw, s.text);
        ASSERT_TRUE(first.ok);
        const test::FormatOutcome formatted = test::formatWith(*find(s.cls), first.bytes);
        ASSERT_TRUE(formatted.ok);
        const std::string again = std::string("<") + s.cls + ">" + formatted.text;
        EXPECT_EQ(test::parseWith(*raw, again).bytes, first.bytes) << again;
    }
}

}  // namespace
}  // namespace vst
