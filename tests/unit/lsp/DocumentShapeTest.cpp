// The shape a text is read as: each element's and parameter's spans cover
// the text they name (the compact records derive several of them), each
// parameter knows its element, and the lookups by offset find what stands
// there, before and after an error.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lsp/DocumentShape.h"

namespace vst::lsp {
namespace {

// The tests read small texts with readShape and cut each span back out of the text here, so that a
// wrong offset shows up as wrong words. Spans are half-open, and an empty one gives "". Elements
// and parameters lie in two flat lists in the order of the text, tied together by index, with
// kNone for no element or parameter. The view points into the text, which must outlive it.
std::string_view textOf(const std::string& text, Span span) {
    return std::string_view(text).substr(span.begin, span.end - span.begin);
}

TEST(DocumentShape, SpansCoverWhatTheyNameAndParametersKnowTheirElement) {
    const std::string text =
        "<CHUNK_SYNTAX Id=0x10 Name=Outer>\n"
        "  <CPARAM =int =Count/>\n"
        "  <CPARAM Class=str Name=Label></CPARAM >\n"
        "</CHUNK_SYNTAX>\n"
        "<CHUNK_SYNTAX Id=2 Name=\"a b\"/>\n";
    const DocumentShape shape = readShape(text, "doc.vst", {});
    ASSERT_TRUE(shape.ok);
    // The loops below index the expected rows by these counts, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(shape.elements.size(), 4u);

    struct Expected {
        const char* name;
        const char* whole;
        const char* head;
        const char* closingName;
        std::uint32_t parent;
    };
    // A null whole skips that check: the outer element spans several lines and is checked by its
    // two ends after the loop. An element ended by "/>" has no closing name, and its span is
    // empty.
    const Expected expected[] = {
        {"CHUNK_SYNTAX", nullptr, ">", "CHUNK_SYNTAX", kNone},
        {"CPARAM", "<CPARAM =int =Count/>", "/>", "", 0},
        {"CPARAM", "<CPARAM Class=str Name=Label></CPARAM >", ">", "CPARAM", 0},
        {"CHUNK_SYNTAX", "<CHUNK_SYNTAX Id=2 Name=\"a b\"/>", "/>", "", kNone},
    };
    for (std::size_t i = 0; i < shape.elements.size(); ++i) {
        const ShapeElement& element = shape.elements[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(text, element.name()), expected[i].name);
        EXPECT_EQ(textOf(text, element.start()), std::string("<") + expected[i].name);
        EXPECT_TRUE(element.closed());
        if (expected[i].whole) {
            EXPECT_EQ(textOf(text, element.whole()), expected[i].whole);
        }
        EXPECT_EQ(textOf(text, element.head()), expected[i].head);
        EXPECT_EQ(textOf(text, element.closingName()), expected[i].closingName);
        EXPECT_EQ(element.parent, expected[i].parent);
    }
    EXPECT_EQ(textOf(text, shape.elements[0].whole()).substr(0, 13), "<CHUNK_SYNTAX");
    // The end is exclusive: it is the offset of the line end right behind "</CHUNK_SYNTAX>". The
    // search cannot hit the first element, which has no line end before it and another Id.
    EXPECT_EQ(shape.elements[0].end, text.find("\n<CHUNK_SYNTAX Id=2"));

    struct ExpectedParam {
        const char* name;
        const char* value;
        std::uint32_t element;
    };
    // The short form "=int" has an empty name, and a quoted value keeps its quotes.
    const ExpectedParam params[] = {
        {"Id", "0x10", 0},   {"Name", "Outer", 0}, {"", "int", 1},      {"", "Count", 1},
        {"Class", "str", 2}, {"Name", "Label", 2}, {"Id", "2", 3}, {"Name", "\"a b\"", 3},
    };
    ASSERT_EQ(shape.params.size(), std::size(params));
    for (std::uint32_t i = 0; i < shape.params.size(); ++i) {
        const ShapeParam& param = shape.params[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(text, param.name()), params[i].name);
        EXPECT_EQ(textOf(text, param.equals()), "=");
        EXPECT_EQ(textOf(text, param.value()), params[i].value);
        EXPECT_EQ(shape.elementOf(i), params[i].element);
        // Comparing addresses shows that the lookup returns the entry in the list itself and not a
        // copy.
        EXPECT_EQ(&shape.elementOf(param), &shape.elements[params[i].element]);
        EXPECT_EQ(shape.paramAt(param.valueBegin), i);
    }
    // The values were written: their bytes lie in the output.
    const ShapeParam& id = shape.params[6];
    // With kNone as the offset, the sum below would mean nothing, so it is ruled out first.
    ASSERT_NE(id.outputOffset, kNone);
    EXPECT_LE(id.outputOffset + id.outputSize, shape.bytes.size());

    // The offset lies inside both the outer element and its second child; the innermost one is
    // given.
    EXPECT_EQ(shape.elementAt(text.find("Label></")), 2u);
    // The closing tag still belongs to the element it closes.
    EXPECT_EQ(shape.elementAt(text.find("</CHUNK")), 0u);
    EXPECT_EQ(shape.elementAt(text.find("\n<CHUNK_SYNTAX Id=2")), kNone) << "between the elements: the top level";
    EXPECT_EQ(shape.elementNamedAt(text.find("CHUNK_SYNTAX Id=2")), 3u);
    // This is the indentation before the first CPARAM: within the outer element, but in no
    // parameter.
    EXPECT_EQ(shape.paramAt(text.find("  <CPARAM")), kNone);
}

TEST(DocumentShape, AnElementLeftOpenByAnErrorKeepsWhatWasRead) {
    const std::string text = "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=nosuch Name=B/>\n";
    const DocumentShape shape = readShape(text, "doc.vst", {});
    EXPECT_FALSE(shape.ok);
    ASSERT_FALSE(shape.elements.empty());
    const ShapeElement& outer = shape.elements[0];
    EXPECT_FALSE(outer.closed());
    // The start tag was read in full before its child failed, so its head is known although the
    // element never closes.
    EXPECT_EQ(textOf(text, outer.head()), ">");
    // The offset one past the last character still falls in an element that has no end.
    EXPECT_EQ(shape.elementAt(text.size()), 0u) << "still open at the end";
}

// The parser reads on after an error: the element that failed ends behind
// what was passed over, and what follows is no child of it.
TEST(DocumentShape, AFailedElementEndsWhereReadingResumed) {
    const std::string text = "<CPARAM Class=int Nope=x/>\n<CPARAM =int =b/>\n";
    const DocumentShape shape = readShape(text, "doc.vst", {});
    EXPECT_FALSE(shape.ok);
    ASSERT_EQ(shape.elements.size(), 2u);
    EXPECT_TRUE(shape.elements[0].closed());
    EXPECT_EQ(textOf(text, shape.elements[0].whole()), "<CPARAM Class=int Nope=x/>");
    EXPECT_EQ(shape.elements[1].parent, kNone);
    // The line end directly follows the "/>" of the failed element, so its exclusive end leaves
    // this offset at the top level.
    EXPECT_EQ(shape.elementAt(text.find('\n')), kNone);
    // The last parameter is "=b" of the second element. Counting from the back keeps the check
    // free of how many parameters the failed element left.
    EXPECT_EQ(shape.elementOf(shape.params.size() - 1), 1u);
}

}  // namespace
}  // namespace vst::lsp
