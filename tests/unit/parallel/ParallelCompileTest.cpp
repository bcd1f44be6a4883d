// A text compiled on several threads gives what one thread gives: the same
// bytes, the same "error:at line:" lines, the same diagnostics in the same
// order (places, source lines, notes), the same success and the same module
// files read. Texts are cut into ranges as small as one byte, so that every
// element boundary is a cut, and compiled on 2, 3, 4 and 8 threads; the
// texts cover nested chunks, quotes, comments, raw values, structures,
// !loadsyntax at the top and among children, warnings and every kind of
// failure, and the whole fuzz corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "api/CompileRun.h"
#include "compiler/CompilerContext.h"
#include "parallel/BlockScan.h"
#include "parallel/RangeCompiler.h"
#include "parallel/StructuralScan.h"
#include "vst_c/Compiler.h"
#include "vst_c/vst_c.h"

namespace vst {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every field of every diagnostic, one line each, notes indented.
class RecordingSink final : public DiagnosticSink {
public:
    void report(const Diagnostic& d) override {
        if (!d.outputLine.empty()) lines += d.outputLine + "\n";
        text += describe(static_cast<int>(d.severity), d.place, d.message, d.sourceLine) + "  code " +
                (d.code ? d.code : "-") + ", ends " + std::to_string(d.place.endLine) + ":" +
                std::to_string(d.place.endColumn) + "/" + std::to_string(d.place.endCharacter) + "\n";
        for (const DiagnosticNote& note : d.notes)
            text += "  " + describe(-1, note.place, note.message, note.sourceLine);
    }
    std::string text;
    std::string lines;  // the standard-output lines

private:
    static std::string describe(int severity, const SourcePlace& place, const std::string& message,
                                const std::string& line) {
        return std::to_string(severity) + " " + place.file + ":" + std::to_string(place.line) + ":" +
               std::to_string(place.column) + "@" + std::to_string(place.offset) + " " + message + " | " + line +
               "\n";
    }
};

struct Outcome {
    bool ok = false;
    std::string bytes;
    std::string lines;        // standard output
    std::string diagnostics;  // what the sink heard
    std::vector<std::string> loaded;
};

struct Setting {
    bool strict = false;
    bool warnings = true;
    bool recover = false;  // every independent error, as the command line and the library report them
};

Outcome compileWith(const std::string& text, const std::string& sourceName, unsigned jobs,
                    std::size_t rangeBytes, Setting setting) {
    Outcome outcome;
    RecordingSink sink;
    CompileOptions options;
    options.sourceName = sourceName;
    options.strict = setting.strict;
    options.warnings = setting.warnings;
    options.recover = setting.recover;
    options.sink = &sink;
    options.jobs = jobs;
    options.rangeBytes = rangeBytes;
    const CompileResult result = CompileRun::run(text.c_str(), text.size(), options);
    outcome.ok = result.ok();
    if (result.ok()) outcome.bytes.assign(reinterpret_cast<const char*>(result.data()), result.size());
    outcome.lines = sink.lines;
    outcome.diagnostics = sink.text;
    outcome.loaded = result.loadedFiles();
    return outcome;
}

// Compiles the text on one thread, then cut into ranges of each size on
// each number of threads, and expects the same outcome every time.
void expectSameOnThreads(const std::string& text, const std::string& sourceName, Setting setting = {},
                         const std::string& what = "") {
    const Outcome single = compileWith(text, sourceName, 1, 0, setting);
    for (const unsigned jobs : {2u, 3u, 4u, 8u})
        for (const std::size_t rangeBytes : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
            SCOPED_TRACE(what + " on " + std::to_string(jobs) + " threads, ranges of " +
                         std::to_string(rangeBytes) + " bytes");
            const Outcome several = compileWith(text, sourceName, jobs, rangeBytes, setting);
            EXPECT_EQ(several.ok, single.ok);
            EXPECT_EQ(several.bytes, single.bytes);
            EXPECT_EQ(several.lines, single.lines);
            EXPECT_EQ(several.diagnostics, single.diagnostics);
            EXPECT_EQ(several.loaded, single.loaded);
        }
}

// A directory with the bundled vocabulary (vocab/module.cvsb) and the
// example's (scene.cvsb), which the texts load from beside their source.
class ParallelCompile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        const std::string project = VST_PROJECT_DIR;
        const CompileResult bundled = compile(readFile(project + "/vocab/module.vst"));
        ASSERT_TRUE(bundled.ok());
        dir_.write("vocab/module.cvsb", std::vector<std::uint8_t>(bundled.data(), bundled.data() + bundled.size()));
        CompileSettings settings;
        settings.sourceName = dir_.file("scene_syntax.vst");
        const CompileResult scene = compile(readFile(project + "/examples/scene_syntax.vst"), settings);
        ASSERT_TRUE(scene.ok());
        dir_.write("scene.cvsb", std::vector<std::uint8_t>(scene.data(), scene.data() + scene.size()));
        source_ = dir_.file("text.vst");
    }

    test::ScratchDir dir_;
    std::string source_;
};

const char kScene[] =
    "<!loadsyntax file=scene.cvsb/>\n"
    "<SCENE Name=\"Teapot <at> dusk, \"\"quoted\"\" / {braced}\">\n"
    "  <MESH File=teapot.obj Place={{0,0,-5},2}/>\n"
    "  <LIGHT Kind=Spot Colour=0xFFE0C080 At={0,10,0}/>\n"
    "  <!-- a comment with \"quotes and <tags/>\" ends at its first greater-than sign>\n"
    "  <LIGHT =Sun =$FFFFFFFF ={0.5,1,0.25}/>\r\n"
    "  <TEXTURE Width=2 Height=1 Pixels=FF0000FF00FF00FF/>\n"
    "  <TAG Value=<str>\"a > b\"/>\n"
    "  <TAG Value=<Vec3>{1, 2, 3}/>\n"
    "  <!raw <byte>1 <short>-2 <str>\"x/>y\">\n"
    "  <!raw>\n"
    "  <!raw <void>>\n"
    "  <SCENE Name=inner><SCENE Name=deeper>\n"
    "    <MESH File=\"a b\" Place={{1,2,3},4}/></SCENE>\n"
    "  </SCENE>\n"
    "</SCENE>\n"
    "<!raw <int>7>\n"
    "<SCENE =second></>\n";

TEST_F(ParallelCompile, GoodTextsGiveTheSameBytesOnAnyNumberOfThreads) {
    const std::string texts[] = {
        kScene,
        // The built-in vocabulary, nested, with named and positional values.
        "<CHUNK_SYNTAX Id=0x10 Name=\"A \"\"B\"\"\"><CPARAM Class=int Name=X/>\n"
        "<chunk_syntax id = 17 name = c >  <CPARAM =str =\"y>z\"/></chunk_syntax></CHUNK_SYNTAX>\n"
        "<CPARAM Class=a\"b Name=c\"d/>",
        // A byte order mark, and a text of nothing but whitespace and comments.
        "\xEF\xBB\xBF<CPARAM Class=int Name=Count/>\n<CPARAM Class=int Name=Count/>",
        "  \n<!-- only -->\n<!---->  ",
        "",
        // Modules loaded twice, at the top and among children; what follows
        // each load is read with what it loaded.
        "<CPARAM Class=int Name=before/>\n<!loadsyntax file=\"vocab/module.cvsb\"/>\n"
        "<CENUM Name=E><CENUMITEM Name=A Value=1/></CENUM>\n"
        "<CHUNK_SYNTAX Id=0x50 Name=Q><!loadsyntax file=scene.cvsb/><MESH File=x Place={{0,0,0},1}/></CHUNK_SYNTAX>\n"
        "<MESH File=y Place={{0,0,0},1}/>\n<!LOADSYNTAX FILE = \"scene.cvsb\" />\n<LIGHT =Point =1 ={0,0,0}/>\n",
    };
    for (const std::string& text : texts) expectSameOnThreads(text, source_, {}, text.substr(0, 40));
}

TEST_F(ParallelCompile, FailuresAndWarningsAreReportedAsOneThreadReportsThem) {
    const std::string scene = "<!loadsyntax file=scene.cvsb/>\n";
    const std::string texts[] = {
        // An unknown chunk deep in the text: the line counts from the start.
        scene + "<SCENE Name=a>\n<MESH File=x Place={{0,0,0},1}/>\n\n<MESH File=y Place={{0,0,0},1}/>\n"
                "<MESHH File=z/>\n<MESH File=w Place={{0,0,0},1}/></SCENE>",
        // A failure on a line of CR LF, and a failure at the end of a line.
        "<CPARAM Class=int Name=a/>\r\n<CPARAM Class=int Name=b\r\n<CPARAM/>",
        // The text ends inside chunks, after a closing tag of another name.
        "<CHUNK_SYNTAX Id=1 Name=a>\n<CHUNK_SYNTAX Id=2 Name=b>\n<CPARAM =int =x/></CPARAM>\n<CPARAM =int =y/>\n",
        // A closing tag with nothing open; text between elements.
        "<CPARAM =int =x/>\n</CPARAM>\n<CPARAM =int =y/>",
        "<CPARAM =int =x/>\nstray words\n<CPARAM =int =y/>",
        "<CPARAM =int =x/>\n<CHUNK_SYNTAX Id=3 Name=q>text<CPARAM =int =y/></>",
        // Unclosed quotes and comments.
        "<CPARAM =int =x/>\n<CPARAM =int =\"never closed/>\n<CPARAM =int =y/>",
        "<CPARAM =int =x/>\n<!-- never closed\n<CPARAM =int =y/>",
        // Comments ended by a '>' inside them: the error after one gets a
        // note at the comment's end, on whichever thread reads that comment.
        "<CPARAM =int =x/>\n<!-- a > b -->\n<CPARAM =int =y/>",
        "<CPARAM =int =x/>\n<!-- a ><!-- b > <c> -->\n<CPARAM =int =y/>",
        // A value left empty before a parameter, whose name it takes.
        "<CPARAM Class= Name=x/>\n<CPARAM =int =y/>\n<CHUNK_SYNTAX Id=\n Name=z/>",
        // A module that is not there, loaded among other elements.
        "<CPARAM =int =x/>\n<!loadsyntax file=missing.cvsb/>\n<CPARAM =int =y/>",
        // Values that warn (a ushort too large, a float rounded), and a
        // value refused, after them.
        "<CHUNK_SYNTAX Id=70000 Name=a/>\n<CHUNK_SYNTAX Id=1.5 Name=b/>\n" + scene +
            "<LIGHT =Sun =1 ={1e300,0,0}/>\n<LIGHT =Moon =1 ={0,0,0}/>",
        // A '!' name that reads nothing: what follows it is no element.
        "<CPARAM =int =x/>\n<!raw\n",
        // Too many parameters, right after a raw value.
        scene + "<TAG Value=<void> extra/>",
        // Several errors, each in a range of its own: after the first,
        // reading goes on (with recovery) in one thread to the end.
        "<CPARAM =int =x/>\n<CPARAM Bad=1/>\n<CPARAM =int =y/>\n<NOPE a=1>\n<CPARAM =int/>\n</NOPE>\n"
        "<CHUNK_SYNTAX Id=1 Name=a>\n<CPARAM =int =z Extra=1>\n<NOPE/>\n</CHUNK_SYNTAX>\n</CPARAM>\n<CPARAM Nope=1/>\n",
        scene + "<MESHH File=z/>\n<!loadsyntax file=scene.cvsb/>\n<MESH File=w Place=bad/>\n<LIGHT =Sun =1 ={1e300,0,0}/>\n",
    };
    for (const std::string& text : texts)
        for (const Setting setting : {Setting{false, true}, Setting{true, true}, Setting{false, false},
                                      Setting{false, true, true}, Setting{true, true, true}})
            expectSameOnThreads(text, source_, setting, text.substr(0, 40));
}

// Every input of every fuzz target, compiled as a Vestra text: the texts
// that the fuzzers found interesting, failures and oddities included.
TEST_F(ParallelCompile, TheFuzzCorpusGivesTheSameOutcomeOnAnyNumberOfThreads) {
    namespace fs = std::filesystem;
    // The corpus loads the vocabularies by these names, beside the source.
    const std::string scene = readFile(dir_.file("scene.cvsb"));
    dir_.write("scene_syntax.cvsb", std::vector<std::uint8_t>(scene.begin(), scene.end()));
    std::size_t inputs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(VST_PROJECT_DIR) + "/tests/fuzz/corpus")) {
        if (!entry.is_regular_file()) continue;
        ++inputs;
        const std::string text = readFile(entry.path().string());
        const Setting setting{(text.size() & 1) != 0, (text.size() & 2) == 0, (text.size() & 4) == 0};
        expectSameOnThreads(text, source_, setting, entry.path().filename().string());
    }
    EXPECT_GT(inputs, 0u);
}

// A cut that the structural pass got wrong (here: one inside an element's
// head, and one where a different chunk is open) is found where the range
// ends, and that range reads on to the end of the text.
TEST_F(ParallelCompile, ARangeWhoseEndIsWronglyGuessedReadsOnToTheEnd) {
    const std::string text = "<CHUNK_SYNTAX Id=1 Name=a>\n<CPARAM =int =x/>\n<CPARAM =int =y/>\n</CHUNK_SYNTAX>\n";
    const char* start = text.c_str();
    const char* end = start + text.size();
    const char* second = start + text.find("<CPARAM =int =y");
    struct Case {
        const char* stop;
        std::vector<parallel::OpenHead> openAtStop;
    } cases[] = {
        {start + text.find("=int =x"), {}},
        {second, {}},  // the chunk around it is missing
    };
    CompileOptions options;
    for (const Case& c : cases) {
        parallel::RangeTask task;
        task.text = start;
        task.end = end;
        task.start.at = start;
        task.start.lineStart = start;
        task.stop = c.stop;
        task.openAtStop = c.openAtStop;
        const parallel::RangeOutcome outcome = parallel::compileRange(task, options, nullptr);
        EXPECT_TRUE(outcome.tookOver);
        ASSERT_EQ(outcome.status, parallel::RangeOutcome::Status::Ended);
        const CompileResult whole = compile(text);
        ASSERT_TRUE(whole.ok());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(outcome.bytes.data()), outcome.bytes.size),
                  std::string(reinterpret_cast<const char*>(whole.data()), whole.size()));
    }
}

// What the structural pass makes of a text: where it cuts (ranges of one
// byte: before every element it is sure of) and how deep each cut lies.
TEST(StructuralScan, CutsBeforeEveryElementItIsSureOfWithTheChunksOpenThere) {
    struct Case {
        const char* text;
        const char* cuts;  // "depth@offset" per cut after the start, the end last
    } cases[] = {
        {"<A x=1/> <B>\n<C/></B>", "0@9 1@13 1@17 0@21"},
        // Quotes, braces and raw values hide what stands in them.
        {"<A x=\"<B>\"\"/>\"/><C y={\"}\", {<D>}}/><E z=<str>\"</E>\"/>", "0@16 0@35 0@53"},
        // A comment ends at its first '>'; a directive has no children.
        {"<!-- a --><B><!raw <int>1><!loadsyntax file=m/></B>", "0@10 1@13 1@26 1@47 0@51"},
        // A comment with a '>' in it ends there; what follows is no element.
        {"<!-- <A> --><B/>", "0@9 0@16"},
        // Nothing is cut after an unclosed quote, comment or brace, or a
        // closing tag with nothing open.
        {"<A/><B x=\"open/><C/>", "0@4 0@20"},
        {"<A/><!-- open <C/>", "0@4 0@18"},
        {"<A/></A><C/>", "0@4 0@12"},
        {"<A/><B x={1,2/><C/>", "0@4 0@19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        parallel::StructuralScan scan(text.c_str(), text.c_str() + text.size(), 1);
        parallel::SplitPoint point;
        ASSERT_TRUE(scan.next(point));
        EXPECT_EQ(point.at, text.c_str());
        std::string cuts;
        while (scan.next(point))
            cuts += (cuts.empty() ? "" : " ") + std::to_string(point.open.size()) + "@" +
                    std::to_string(point.at - text.c_str());
        EXPECT_EQ(cuts, c.cuts);
    }
}

// Each cut knows its line and where that line begins, for the places of
// the range's diagnostics.
TEST(StructuralScan, CountsLinesUpToEachCut) {
    const std::string text = "<A/>\n\n<B/> <C/>\r\n<D/>";
    parallel::StructuralScan scan(text.c_str(), text.c_str() + text.size(), 1);
    parallel::SplitPoint point;
    std::string seen;
    while (scan.next(point))
        seen += std::to_string(point.line) + ":" + std::to_string(point.at - point.lineStart) + " ";
    EXPECT_EQ(seen, "1:0 3:0 3:5 4:0 4:4 ");
}

// The line ends (and NUL bytes) counted many bytes at a time: from and to
// every place against the words they are counted in, and a long run of
// nothing else (more than a byte's count per place).
TEST(StructuralScan, CountsLineEndsAndFindsANulFromAndToEveryPlace) {
    std::string text;
    for (int i = 0; i < 70; ++i) text += i % 3 == 0 || i % 7 == 0 ? '\n' : i == 41 ? '\0' : 'x';
    text += std::string(5000, '\n');
    const char* p = text.c_str();
    for (std::size_t from = 0; from < 70; ++from)
        for (std::size_t to = from; to < 70; ++to) {
            bool nul = false;
            ASSERT_EQ(parallel::countLineEnds(p + from, p + to, &nul),
                      static_cast<std::size_t>(std::count(p + from, p + to, '\n')))
                << from << ".." << to;
            ASSERT_EQ(nul, from <= 41 && 41 < to) << from << ".." << to;
        }
    EXPECT_EQ(parallel::countLineEnds(p + 1, p + text.size()),
              static_cast<std::size_t>(std::count(p + 1, p + text.size(), '\n')));
}

// The structural pass in blocks cuts only where the single pass, cutting
// before every element it is sure of, cuts too, and knows there what it
// knows: the chunks open, the line and its start, the loads before. Blocks
// of a few bytes put many guesses inside quoted values, comments and heads
// (a quoted value here holds a line that begins with '<'), so that blocks
// are scanned again from where the block before them stopped; blocks of one
// byte make every cut that the single pass makes.
TEST(BlockScan, CutsOnlyWhereTheSinglePassCutsAndKnowsWhatItKnows) {
    namespace fs = std::filesystem;
    std::vector<std::string> texts = {
        kScene,
        "<A x=\"1\n<B y=2>\n\"/>\n<B>\n  <C z={\"}\n<D/>\", 2}/>\n  <!-- a\n<E/> -->\n  <F/>\n</B>\n<G/>\n",
        "<A>\n</A>\n</A>\n<B/>\n<C/>\n",  // a closing tag with nothing open: no cut after it
        "<A><A><A>\n<B/>\n</A></A></A>\n" + std::string(100, '\n') + "<C/>",
        "",
    };
    std::string nested;  // deeper than a cut may lie, and back
    for (std::size_t i = 0; i < parallel::kMaxCutDepth + 3; ++i) nested += "<N>\n";
    nested += "<X/>\n";
    for (std::size_t i = 0; i < parallel::kMaxCutDepth + 3; ++i) nested += "</N>\n<Y/>\n";
    texts.push_back(nested);
    for (const auto& entry : fs::recursive_directory_iterator(std::string(VST_PROJECT_DIR) + "/tests/fuzz/corpus"))
        if (entry.is_regular_file()) texts.push_back(readFile(entry.path().string()));

    for (const std::string& text : texts) {
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        std::vector<parallel::SplitPoint> single;
        parallel::StructuralScan pass(begin, end, 1);
        for (parallel::SplitPoint point; pass.next(point);) single.push_back(point);
        for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
            SCOPED_TRACE(text.substr(0, 40) + ", blocks of " + std::to_string(blockBytes));
            parallel::BlockScan blocks(begin, end, blockBytes);
            for (std::size_t i = 0; i < blocks.blocks(); ++i) blocks.scanBlock(i);
            EXPECT_EQ(blocks.holdsNul(), text.find('\0') != std::string::npos);
            std::size_t elementCuts = 0;
            const char* last = nullptr;
            for (parallel::SplitPoint point; blocks.next(point);) {
                EXPECT_TRUE(last == nullptr || point.at > last || (point.at == end && last == end));
                last = point.at;
                if (point.at == end) continue;  // the end is no cut
                elementCuts += *point.at == '<';
                auto same = std::find_if(single.begin(), single.end(),
                                         [&](const parallel::SplitPoint& p) { return p.at == point.at; });
                ASSERT_NE(same, single.end()) << "cut at " << (point.at - begin);
                EXPECT_TRUE(same->open == point.open) << "cut at " << (point.at - begin);
                EXPECT_EQ(same->line, point.line);
                EXPECT_EQ(same->lineStart, point.lineStart);
                EXPECT_EQ(same->loadsBefore, point.loadsBefore);
                ASSERT_LE(point.loadsBefore, blocks.loads().size());
                EXPECT_TRUE(std::equal(blocks.loads().begin(), blocks.loads().begin() + point.loadsBefore,
                                       pass.loads().begin()));
            }
            EXPECT_EQ(last, end);
            // Blocks of one byte begin at every '<': every cut of the single
            // pass before an element is made (but none in a text with a NUL).
            if (blockBytes == 1 && !blocks.holdsNul()) {
                EXPECT_EQ(elementCuts, std::count_if(single.begin(), single.end(), [&](const parallel::SplitPoint& p) {
                              return p.at != end && *p.at == '<';
                          }));
            }
        }
    }
}

}  // namespace
}  // namespace vst

namespace vst {
namespace {

// A text of a few megabytes, long enough to be cut with the sizes chosen
// for real texts: chunks with children at the top, a warning in the
// middle, and (when `failing`) an unknown chunk near the end.
std::string longText(bool failing) {
    std::string text;
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) {
        text += "<CHUNK_SYNTAX Id=" + std::to_string(i % 65536) + " Name=\"entry " + std::to_string(i) + "\">\n";
        for (int j = 0; j < 8; ++j) text += "  <CPARAM Class=int Name=\"value " + std::to_string(j) + "\"/>\n";
        text += i == 5000 ? "  <CHUNK_SYNTAX Id=70000 Name=wide/>\n" : "";
        text += "</CHUNK_SYNTAX>\n";
    }
    if (failing) text += "<CPARAMM Class=int Name=x/>\n<CPARAM Class=int Name=y/>\n";
    return text;
}

std::string messagesOf(const std::vector<CompileMessage>& messages) {
    std::string text;
    for (const CompileMessage& m : messages)
        text += std::to_string(static_cast<int>(m.severity)) + " " + m.file + ":" + std::to_string(m.line) + ":" +
                std::to_string(m.column) + " " + m.text + "\n";
    return text;
}

TEST(ParallelLibrary, CompileSettingsJobsAndTheCInterfaceGiveOneThreadsResult) {
    for (const bool failing : {false, true}) {
        const std::string text = longText(failing);
        const CompileResult single = compile(text);
        ASSERT_EQ(single.ok(), !failing);
        ASSERT_FALSE(single.messages().empty());
        const std::string bytes = single.ok() ? std::string(reinterpret_cast<const char*>(single.data()), single.size())
                                              : std::string();
        for (const unsigned jobs : {0u, 4u}) {
            CompileSettings settings;
            settings.jobs = jobs;
            const CompileResult several = compile(text, settings);
            EXPECT_EQ(several.ok(), single.ok());
            EXPECT_EQ(several.ok() ? std::string(reinterpret_cast<const char*>(several.data()), several.size())
                                   : std::string(),
                      bytes);
            EXPECT_EQ(messagesOf(several.messages()), messagesOf(single.messages()));
        }
        for (const int jobs : {4, VST_JOBS_PER_CORE}) {
            vst_compile_options options = VST_COMPILE_OPTIONS_INIT;
            options.jobs = jobs;
            vst_result* result = vst_compile(text.data(), text.size(), &options);
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(vst_result_ok(result) != 0, single.ok());
            std::size_t size = 0;
            const unsigned char* data = vst_result_data(result, &size);
            EXPECT_EQ(data ? std::string(reinterpret_cast<const char*>(data), size) : std::string(), bytes);
            EXPECT_EQ(vst_result_message_count(result), single.messages().size());
            vst_result_free(result);
        }
    }
}

}  // namespace
}  // namespace vst
