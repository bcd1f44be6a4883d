// The parse listener: for a table of texts, the events the parser reports,
// each with the text its spans cover, so that a wrong span shows as wrong
// text; and that listening changes neither the bytes nor the diagnostics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/ValueClass.h"
#include "vocabulary/ChunkDef.h"
#include "compiler/ParseListener.h"

namespace vst {
namespace {

// Writes each event as one line: its kind and the text of its spans.
class RecordingListener : public ParseListener {
public:
    // Keeps a reference, so the string must outlive the listener and must be the very text given
    // to compileListened; spans are offsets into it.
    explicit RecordingListener(const std::string& text) : text_(text) {}

    // The start span runs from '<' to the end of the name, blanks included, as in "[< CPARAM]".
    // The name is shown as written and def.name as the vocabulary spells it, so <cparam gives
    // name=[cparam] def=CPARAM.
    void elementOpened(TextSpan start, TextSpan name, const ChunkDef& def) override {
        add("open " + of(start) + " name=" + of(name) + " def=" + def.name);
    }
    // A value given without a name has an empty name span, which shows as "[]". For !raw the
    // equals span is empty too, and the value span takes in the class tag: "param [][][<int>5]
    // (raw)". A null value class is written as "?".
    void parameter(TextSpan name, TextSpan equals, TextSpan value, const ValueClass* valueClass) override {
        add("param " + of(name) + of(equals) + of(value) + " (" + (valueClass ? valueClass->name() : "?") + ")");
    }
    // The span covers the mark as it stands, so a blank inside "/ >" is kept. The !raw rows of the
    // table have no such event: they go from the last value straight to elementClosed.
    void headEnded(TextSpan end, bool selfClosing) override {
        add(std::string(selfClosing ? "head-self " : "head ") + of(end));
    }
    // The name is the one in the tag, which may differ from the chunk being closed; the event
    // comes before the warning about that and before elementClosed.
    void closingTag(TextSpan tag, TextSpan name) override { add("closetag " + of(tag) + " name=" + of(name)); }
    // The span reaches from the element's '<' to its last '>', with children, comments and closing
    // tag in between.
    void elementClosed(TextSpan element, const ChunkDef& def) override {
        add("closed " + def.name + " " + of(element));
    }
    void elementFailed(TextSpan skipped) override { add("failed " + of(skipped)); }
    // The range takes in the marks at both ends, while the text is what lies between "<!--" and
    // the first '>'. The closing dashes therefore stay in it: <!--top--> gives "top--".
    void comment(TextSpan range, std::string_view text) override {
        add("comment " + of(range) + " text=[" + std::string(text) + "]");
    }
    // Writes the severity and code but not the message, so rewording a message leaves the event
    // tables valid. A diagnostic without a code shows as "-".
    void diagnostic(const Diagnostic& d) override {
        add(std::string(d.severity == Severity::Error ? "error " : "warning ") + (d.code ? d.code : "-"));
    }

    std::vector<std::string> events;

private:
    // The text of a span in brackets.
    std::string of(TextSpan span) const {
        // Spans are byte offsets with an exclusive end: 0 to 7 of "<CPARAM Class" gives
        // "[<CPARAM]". The check comes first because substr throws when it begins past the end and
        // silently shortens a span that ends past it; either would hide which event was wrong.
        if (span.begin > span.end || span.end > text_.size()) return "<bad span>";
        return "[" + text_.substr(span.begin, span.end - span.begin) + "]";
    }
    void add(std::string event) { events.push_back(std::move(event)); }
    const std::string& text_;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct EventCase {
    const char* name;
    std::string text;
    std::vector<std::string> events;
};

class ParseListenerEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ParseListenerEvents, AreReportedInTextOrderWithTheirSpans) {
    const EventCase& c = GetParam();
    RecordingListener listener(c.text);
    // The result is not looked at, because some rows are meant to fail. With default options there
    // is no recovery, so an error is the last event of its row.
    compileListened(c.text, CompileOptions{}, &listener);
    EXPECT_EQ(listener.events, c.events);
}

// Order is part of what is checked. A value is judged before it is told, so the warning for 70000
// comes before its param event, and a refused value has no param event at all. Offsets count a
// byte order mark: there '<' is at 3, and a parser that counted from after the mark would yield
// the mark and "<CPA" in place of "<CPARAM".
const EventCase kEventCases[] = {
    {"chunk_without_children",
     "<CPARAM Class=int Name=Hp/>",
     {"open [<CPARAM] name=[CPARAM] def=CPARAM", "param [Class][=][int] (str)", "param [Name][=][Hp] (str)",
      "head-self [/>]", "closed CPARAM [<CPARAM Class=int Name=Hp/>]",
      // The vocabulary check of the compiled text, once it is read.
      "warning VST-W0103"}},
    {"positional_values_and_blanks",
     "< CPARAM =int  =\"a b\" / >",
     {"open [< CPARAM] name=[CPARAM] def=CPARAM", "param [][=][int] (str)", "param [][=][\"a b\"] (str)",
      "head-self [/ >]", "closed CPARAM [< CPARAM =int  =\"a b\" / >]",
      // The vocabulary check of the compiled text, once it is read.
      "warning VST-W0103"}},
    {"names_in_any_case_and_blanks_around_equals",
     "<cparam class = int NAME=\n  x/>",
     {"open [<cparam] name=[cparam] def=CPARAM", "param [class][=][int] (str)", "param [NAME][=][x] (str)",
      "head-self [/>]", "closed CPARAM [<cparam class = int NAME=\n  x/>]",
      // The vocabulary check of the compiled text, once it is read.
      "warning VST-W0103"}},
    {"children_comments_and_a_closing_tag_of_another_name",
     "<CHUNK_SYNTAX Id=0x0201 Name=UNIT>\n"
     "  <!-- the first > parameter -->\n"
     "  <CPARAM Class=int Name=Hp/>\n"
     "<!---->\n"
     "</Other >",
     {"open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX", "param [Id][=][0x0201] (ushort)",
      "param [Name][=][UNIT] (str)", "head [>]", "comment [<!-- the first >] text=[ the first ]",
      // The comment ended at its first '>': the rest is no element.
      "error VST-E0001"}},
    {"nested_chunks_and_comments_between_children",
     "<!--top-->\n"
     "<CHUNK_SYNTAX Id=1 Name=A>\n"
     "  <!--before-->\n"
     "  <CPARAM Class=int Name=B/>\n"
     "  < !--between-->\n"
     "  <CPARAM Class=str Name=C/>\n"
     "  <!--last-->\n"
     "</CHUNK_SYNTAX>\n"
     "<!--end-->",
     {"comment [<!--top-->] text=[top--]",
      "open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX",
      "param [Id][=][1] (ushort)",
      "param [Name][=][A] (str)",
      "head [>]",
      "comment [<!--before-->] text=[before--]",
      "open [<CPARAM] name=[CPARAM] def=CPARAM",
      "param [Class][=][int] (str)",
      "param [Name][=][B] (str)",
      "head-self [/>]",
      "closed CPARAM [<CPARAM Class=int Name=B/>]",
      "comment [< !--between-->] text=[between--]",
      "open [<CPARAM] name=[CPARAM] def=CPARAM",
      "param [Class][=][str] (str)",
      "param [Name][=][C] (str)",
      "head-self [/>]",
      "closed CPARAM [<CPARAM Class=str Name=C/>]",
      "comment [<!--last-->] text=[last--]",
      "closetag [</CHUNK_SYNTAX>] name=[CHUNK_SYNTAX]",
      "closed CHUNK_SYNTAX [<CHUNK_SYNTAX Id=1 Name=A>\n  <!--before-->\n  <CPARAM Class=int Name=B/>\n  < "
      "!--between-->\n  <CPARAM Class=str Name=C/>\n  <!--last-->\n</CHUNK_SYNTAX>]",
      "comment [<!--end-->] text=[end--]"}},
    {"closing_tag_with_another_name_and_blanks",
     "<CHUNK_SYNTAX Id=1 Name=A>< /X >",
     {"open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX", "param [Id][=][1] (ushort)",
      "param [Name][=][A] (str)", "head [>]", "closetag [< /X >] name=[X]",
      "warning VST-W0010", "closed CHUNK_SYNTAX [<CHUNK_SYNTAX Id=1 Name=A>< /X >]"}},
    {"raw_directive",
     "<!raw <int>5 <str>\"a\" />",
     {"open [<!raw] name=[!raw] def=!raw", "param [][][<int>5] (raw)", "param [][][<str>\"a\"] (raw)",
      "closed !raw [<!raw <int>5 <str>\"a\" />]"}},
    {"empty_raw_directive", "<!raw>", {"open [<!raw] name=[!raw] def=!raw", "closed !raw [<!raw>]"}},
    {"byte_order_mark_counts_in_offsets",
     "\xEF\xBB\xBF<CPARAM Class=int Name=Hp/>",
     {"open [<CPARAM] name=[CPARAM] def=CPARAM", "param [Class][=][int] (str)", "param [Name][=][Hp] (str)",
      "head-self [/>]", "closed CPARAM [<CPARAM Class=int Name=Hp/>]",
      // The vocabulary check of the compiled text, once it is read.
      "warning VST-W0103"}},
    {"an_error_ends_the_events",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=int Nmae=B/>\n</CHUNK_SYNTAX>",
     {"open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX", "param [Id][=][1] (ushort)",
      "param [Name][=][A] (str)", "head [>]", "open [<CPARAM] name=[CPARAM] def=CPARAM",
      "param [Class][=][int] (str)", "error VST-E0009"}},
    {"refused_value", "<CHUNK_SYNTAX Id=x Name=A/>",
     {"open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX", "error VST-E0014"}},
    {"unknown_chunk", "<!--a--><NOPE/>", {"comment [<!--a-->] text=[a--]", "error VST-E0005"}},
    {"warning_between_events",
     "<CHUNK_SYNTAX Id=70000 Name=A/>",
     {"open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX", "warning VST-W0002",
      "param [Id][=][70000] (ushort)", "param [Name][=][A] (str)", "head-self [/>]",
      "closed CHUNK_SYNTAX [<CHUNK_SYNTAX Id=70000 Name=A/>]"}},
    {"unterminated_comment", "<!-- open", {"error VST-E0004"}},
};

// Uses the row's name, so a failure shows which text it was, whatever its position in the table.
INSTANTIATE_TEST_SUITE_P(Texts, ParseListenerEvents, ::testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CollectingSink : public DiagnosticSink {
public:
    // Keeps the message alone, in order of arrival, which is enough to compare two runs of one
    // text.
    void report(const Diagnostic& d) override { all.push_back(d.message); }
    std::vector<std::string> all;
};

// A listener sees the text; it changes nothing the compilation gives.
// With recovery the events go on after an error: the failed element gets
// elementFailed, the children of a chunk whose head failed are not told, and
// the elements after them are.
TEST(ParseListenerTest, WithRecoveryTheElementsAfterAnErrorAreTold) {
    // Three kinds of failure before one good element: an unknown parameter, a refused value in the
    // head of a chunk with a child, and text right behind a head. The child <CPARAM =int =b/> must
    // leave no trace in the events.
    const std::string text =
        "<CPARAM Class=int Nope=x/>\n<CHUNK_SYNTAX Id=zz Name=a>\n<CPARAM =int =b/>\n</CHUNK_SYNTAX>\n"
        "<CPARAM Class=int Name=a>b/>\n<CPARAM =int =c/>";
    RecordingListener listener(text);
    CompileOptions options;
    // Without this the events would end at the first error, the unknown parameter Nope.
    options.recover = true;
    EXPECT_FALSE(compileListened(text, options, &listener).ok);
    // The skipped text differs by failure. A failed head is skipped up to its own '>', but after
    // "Name=a>" the stray "b/>" and the line feed belong to it as well, up to the next '<'. The
    // vocabulary warning that ends the error-free CPARAM rows above is absent, as this text did
    // not compile.
    const std::vector<std::string> expected = {
        "open [<CPARAM] name=[CPARAM] def=CPARAM",
        "param [Class][=][int] (str)",
        "error VST-E0009",
        "failed [<CPARAM Class=int Nope=x/>]",
        "open [<CHUNK_SYNTAX] name=[CHUNK_SYNTAX] def=CHUNK_SYNTAX",
        "error VST-E0014",
        "failed [<CHUNK_SYNTAX Id=zz Name=a>]",
        // Text right behind a head ends that chunk's events.
        "open [<CPARAM] name=[CPARAM] def=CPARAM",
        "param [Class][=][int] (str)",
        "param [Name][=][a] (str)",
        "head [>]",
        "error VST-E0001",
        "failed [<CPARAM Class=int Name=a>b/>\n]",
        "open [<CPARAM] name=[CPARAM] def=CPARAM",
        "param [][=][int] (str)",
        "param [][=][c] (str)",
        "head-self [/>]",
        "closed CPARAM [<CPARAM =int =c/>]",
    };
    // Compared as one list, so a missing, extra or misplaced event fails the test.
    EXPECT_EQ(listener.events, expected);
}

TEST(ParseListenerTest, ListeningChangesNeitherBytesNorDiagnostics) {
    // One text with a nested chunk and a raw value, one whose id does not fit and draws a warning,
    // and one that stops at an unknown chunk: equality has to hold for output, warnings and errors
    // alike.
    const std::string texts[] = {
        "<CHUNK_SYNTAX Id=0x0201 Name=UNIT>\n  <CPARAM Class=int Name=Hp/>\n</CHUNK_SYNTAX>\n<!raw <int>5>",
        "<CHUNK_SYNTAX Id=70000 Name=A/>\n<CPARAM Class=int Name=B/ >",
        "<CHUNK_SYNTAX Id=1 Name=A>\n<NOPE/>",
    };
    for (const std::string& text : texts) {
        CollectingSink quietSink, listenedSink;
        CompileOptions options;
        options.sink = &quietSink;
        // A null listener is the plain run to compare with. The same options serve both runs and
        // only the sink is exchanged, so any difference comes from listening.
        const ListenedCompilation plain = compileListened(text, options, nullptr);
        RecordingListener listener(text);
        options.sink = &listenedSink;
        const ListenedCompilation listened = compileListened(text, options, &listener);
        // Makes sure the listener was really called; otherwise two plain runs would be compared
        // and would agree.
        EXPECT_FALSE(listener.events.empty());
        EXPECT_EQ(plain.ok, listened.ok) << text;
        EXPECT_EQ(plain.bytes, listened.bytes) << text;
        EXPECT_EQ(quietSink.all, listenedSink.all) << text;
        // Diagnostics come back in the result even when a sink is set. The sizes are compared with
        // ASSERT because the loop below indexes both lists.
        ASSERT_EQ(plain.diagnostics.size(), quietSink.all.size()) << text;
        for (std::size_t i = 0; i < plain.diagnostics.size(); ++i)
            EXPECT_EQ(plain.diagnostics[i].message, quietSink.all[i]);
    }
}

// Each value's bytes, where valueWritten says they lie in the output, are
// the bytes its class writes: the places hold across chunk headers,
// children and !raw values between chunks.
TEST(ParseListenerTest, ValueWrittenGivesEachValuesPlaceInTheOutput) {
    class Places : public ParseListener {
    public:
        // Offset and size count bytes of the output, unlike the spans of the other events, which
        // count bytes of the source.
        void valueWritten(std::uint32_t offset, std::uint32_t size) override { places.push_back({offset, size}); }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    } listener;
    const std::string text =
        "<CHUNK_SYNTAX Id=0x0201 Name=UNIT>\n  <CPARAM =int Name=Hp/>\n</CHUNK_SYNTAX>\n<!raw <int>5 <byte>7>";
    const ListenedCompilation result = compileListened(text, CompileOptions{}, &listener);
    ASSERT_TRUE(result.ok);
    // The outer header fills bytes 0 to 5, so Id is at 6 with two bytes and "UNIT" with its NUL at
    // 8 with five. The child's header fills 13 to 18, which puts "int" at 19 and "Hp" at 23. The
    // child ends at 26, where the raw int starts, and the raw byte is at 30. Headers are never
    // reported as values.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {6, 2}, {8, 5}, {19, 4}, {23, 3}, {26, 4}, {30, 1}};
    EXPECT_EQ(listener.places, expected);
    // The last place ends at 30 + 1 = 31. ASSERT stops the test here on a shorter output, so that
    // bytesAt does not step past its end.
    ASSERT_EQ(result.bytes.size(), 31u);
    auto bytesAt = [&](std::size_t i) {
        return std::string(result.bytes.begin() + expected[i].first,
                           result.bytes.begin() + expected[i].first + expected[i].second);
    };
    // Lengths are given because a string built from a bare literal stops at the first NUL:
    // "\x05\0\0\0" would become one byte instead of four. The id 0x0201 lies in the output low
    // byte first, as 01 02.
    EXPECT_EQ(bytesAt(0), std::string("\x01\x02", 2));
    EXPECT_EQ(bytesAt(1), std::string("UNIT\0", 5));
    EXPECT_EQ(bytesAt(2), std::string("int\0", 4));
    EXPECT_EQ(bytesAt(4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(bytesAt(5), std::string("\x07", 1));
}

}  // namespace
}  // namespace vst
