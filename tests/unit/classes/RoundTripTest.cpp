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
#include "classes/ChunkParam.h"

namespace vst {
namespace {

using test::Bytes;

// A registry with the built-in classes and module-style classes of every kind.
class RoundTripTest : public ::testing::Test {
protected:
    RoundTripTest() {
        add(new StrClass());
        add(new IntClass("int", 4, 1, 0));
        add(new IntClass("short", 2, 1, 0));
        add(new IntClass("uint", 4, 0, 0));
        add(new IntClass("byte", 1, 0, 0));
        add(new IntClass("sbyte", 1, 1, 0));
        add(new RealClass(0));
        add(new RealClass(1));
        add(new LPDataClass());
        add(new RawClass());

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
        EnumClass* prefixed = add(new EnumClass("prefixed", 4));
        prefixed->addEnumerator("A", 1);
        prefixed->addEnumerator("AB", 2);  // reads as A
        prefixed->addEnumerator("B", 2);
        add(new ArrayClass("none", find("byte"), 0));
        add(new AliasClass("dword", find("uint")));
        add(new AliasClass("point", find("xy")));
        add(new AliasClass("pt", find("point")));
    }
    template <class T>
    T* add(T* valueClass) {
        registry.addClass(valueClass);
        return valueClass;
    }
    ValueClass* find(const char* name) { return registry.findClass(name); }
    // Parses with the registry's classes in reach of raw values.
    test::ParseOutcome parse(ValueClass& cls, const std::string& text) {
        return test::parseWith(cls, text, nullptr, &registry);
    }
    void structOf(const char* name, std::initializer_list<const char*> memberClasses) {
        StructClass* s = add(new StructClass(name));
        for (const char* m : memberClasses) s->addMember(new ChunkParam(m, find(m)));
    }

    ClassRegistry registry;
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
        // Texts that need quotes: a blank, a quote, delimiters, a leading
        // quote, a line end; inside structures and arrays too.
        {"str", "\"a b\""}, {"str", "\"\"\"\""}, {"str", "\"\"\"x\""}, {"str", "\"a/b=c>d\""},
        {"str", "\"line\r\nnext\""}, {"str", "\"{}\""}, {"str", "\"say \"\"hi\"\"\""},
        {"words", "{\"a,b\",x}"}, {"words", "{\"}\",\" \"}"}, {"words", "{\"\"\"\",}"},
        {"mixed", "{red,{1,2,3},0.3333333333333333,}"},
        // Reals that 12 or 10 significant digits do not pin down, and
        // infinities (numbers beyond the range read as infinity).
        {"double", "1234567890123"}, {"double", "0.3333333333333333"}, {"double", "1e999"},
        {"double", "-1e999"}, {"double", "4.9406564584124654e-324"}, {"double", "-0"},
        {"double", "1.7976931348623157e308"}, {"double", "2.2250738585072009e-308"},
        {"float", "1e39"}, {"float", "-1e39"}, {"float", "3.4028235e38"}, {"float", "1e-45"},
        {"floats", "{1e39,0.1}"},
        // An enumerator whose name an earlier one's begins: another name of
        // the same value is given.
        {"prefixed", "B"}, {"prefixed", "A"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(::testing::Message() << s.cls << " <- \"" << s.text << '"');
        ValueClass* cls = find(s.cls);
        ASSERT_NE(cls, nullptr);
        const test::ParseOutcome first = parse(*cls, s.text);
        ASSERT_TRUE(first.ok);
        const test::FormatOutcome formatted = test::formatWith(*cls, first.bytes);
        ASSERT_TRUE(formatted.ok);
        EXPECT_EQ(formatted.advanced, first.bytes.size());
        const test::ParseOutcome second = parse(*cls, formatted.text);
        ASSERT_TRUE(second.ok) << "formatted as \"" << formatted.text << '"';
        EXPECT_EQ(second.bytes, first.bytes) << "formatted as \"" << formatted.text << '"';
        EXPECT_EQ(second.stoppedOn, '\0') << "the whole text is one value";
    }
}

// Every bit pattern of a real but the NaNs formats to a text that parses back
// to the same bits.
TEST_F(RoundTripTest, RealsOfRandomBitsReadBackExactly) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (const char* name : {"double", "float"}) {
        ValueClass* cls = find(name);
        const std::size_t width = std::string(name) == "double" ? 8 : 4;
        for (int i = 0; i < 20000; ++i) {
            const std::uint64_t bits = next();
            Bytes bytes(width);
            for (std::size_t b = 0; b < width; ++b) bytes[b] = static_cast<std::uint8_t>(bits >> (8 * b));
            const bool nan = width == 8 ? ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFu)
                                        : ((bits >> 23) & 0xFF) == 0xFF && (bits & 0x7FFFFFu);
            if (nan) continue;
            const test::FormatOutcome formatted = test::formatWith(*cls, bytes);
            ASSERT_TRUE(formatted.ok);
            const test::ParseOutcome back = parse(*cls, formatted.text);
            ASSERT_TRUE(back.ok) << formatted.text;
            ASSERT_EQ(back.bytes, bytes) << name << " formatted as " << formatted.text;
        }
    }
}

// A NaN has no text that parse reads; its format says so and does not
// pretend to be a number.
TEST_F(RoundTripTest, NanFormatsToATextThatDoesNotParse) {
    for (const auto& [name, bytes] : {std::pair<const char*, Bytes>{"double", {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}},
                                      std::pair<const char*, Bytes>{"float", {0, 0, 0xC0, 0x7F}}}) {
        const test::FormatOutcome formatted = test::formatWith(*find(name), bytes);
        ASSERT_TRUE(formatted.ok);
        EXPECT_EQ(formatted.text, "nan");
        EXPECT_FALSE(parse(*find(name), formatted.text).ok);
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
        const test::ParseOutcome first = parse(*raw, s.text);
        ASSERT_TRUE(first.ok);
        const test::FormatOutcome formatted = test::formatWith(*find(s.cls), first.bytes);
        ASSERT_TRUE(formatted.ok);
        const std::string again = std::string("<") + s.cls + ">" + formatted.text;
        EXPECT_EQ(parse(*raw, again).bytes, first.bytes) << again;
    }
}

}  // namespace
}  // namespace vst
