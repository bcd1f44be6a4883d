// Classes that derive from the built-in ones: the decompiler measures and
// reads back their values as each class describes its own layout, not as
// the class it derives from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DecompileTestSupport.h"
#include "chunks/IWriteStream.h"
#include "classes/AliasClass.h"
#include "classes/ClassRegistry.h"
#include "classes/IntClass.h"
#include "classes/StrClass.h"
#include "classes/ChunkParam.h"
#include "vocabulary/ChunkDef.h"
#include "vocabulary/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "text/SourceCursor.h"
#include "decompiler/Decompiler.h"

namespace vst {
namespace {

// Four characters without a NUL: a string class in its text, but of fixed
// width in its bytes. Measured as the string it derives from, its value
// would run on to the next NUL.
class FourCharCode : public StrClass {
public:
    const char* name() const override { return "fourcc"; }
    int parse(SourceCursor& cursor, IWriteStream& stream) override {
        cursor.skipWhitespace();
        for (int i = 0; i < 4; ++i)
            if (isDelimiter(cursor.pos[i])) return 0;
        if (!isDelimiter(cursor.pos[4])) return 0;
        stream.writeData(cursor.pos, 4);
        cursor.pos += 4;
        return 1;
    }
    int format(const std::uint8_t*& readPos, const char*& text) override {
        std::memcpy(code_, readPos, 4);
        code_[4] = '\0';
        readPos += 4;
        text = code_;
        return 1;
    }
    ValueLayout layout() const override {
        ValueLayout layout;
        layout.kind = ValueLayout::Kind::Fixed;
        layout.width = 4;
        return layout;  // read back by parsing: not every 4 bytes are a name
    }

private:
    char code_[5] = {};
};

// An integer class under a name of its own, its layout inherited.
class Percent : public IntClass {
public:
    Percent() : IntClass("percent", 1, 0, 0) {}
};

class DerivedClassTest : public ::testing::Test {
protected:
    // The built-in vocabulary, the two classes, an alias of the first, and
    // a chunk TAG (0x0300) of the three.
    std::string decompile(const test::Bytes& bytes, bool& ok) {
        Decompiler decompiler;
        EXPECT_TRUE(decompiler.loadVocabulary());
        CompilerContext& context = *decompiler.context();
        auto* code = new FourCharCode;
        auto* percent = new Percent;
        auto* alias = new AliasClass("Tag", code);
        context.vocabulary().addClass(code);
        context.vocabulary().addClass(percent);
        context.vocabulary().addClass(alias);
        auto* tag = new ChunkDef("TAG", 0x0300);
        tag->addParam(new ChunkParam("Code", code));
        tag->addParam(new ChunkParam("Share", percent));
        tag->addParam(new ChunkParam("Again", alias));
        context.vocabulary().addDefinition(tag);
        std::string text;
        ok = decompiler.decompile(bytes.data(), bytes.size(), text);
        return text;
    }
};

TEST_F(DerivedClassTest, ValuesAreMeasuredAndReadBackAsTheirClassDescribesThem) {
    const test::Bytes bytes = test::hexBytes("00 03 0f 00 00 00 41 42 43 44 05 57 58 59 5a");
    bool ok = false;
    EXPECT_EQ(decompile(bytes, ok), "<TAG Code=ABCD Share=5 Again=WXYZ/>\n");
    EXPECT_TRUE(ok);
}

TEST_F(DerivedClassTest, BytesThatDoNotReadBackAreRawValues) {
    // A blank in the code: its text would not parse back to these bytes.
    const test::Bytes bytes = test::hexBytes("00 03 0f 00 00 00 41 20 43 44 05 57 58 59 5a");
    bool ok = false;
    EXPECT_EQ(decompile(bytes, ok).rfind("<!raw <ushort>0x0300 <uint>15 ", 0), 0u);
    EXPECT_TRUE(ok);
}

TEST(ValueLayoutTest, AliasesAreFollowedToTheClassTheyName) {
    IntClass target("uint", 4, 0, 0);
    AliasClass first("Rgba", &target);
    AliasClass second("Colour", &first);
    EXPECT_EQ(unaliased(&second), &target);
    EXPECT_EQ(second.layout().kind, ValueLayout::Kind::Alias);
    EXPECT_EQ(second.layout().target, &target);  // the end of the chain, not the alias it names
    const ValueLayout layout = unaliased(&second)->layout();
    EXPECT_EQ(layout.kind, ValueLayout::Kind::Fixed);
    EXPECT_EQ(layout.width, 4u);
    EXPECT_TRUE(layout.integer);
}

}  // namespace
}  // namespace vst
