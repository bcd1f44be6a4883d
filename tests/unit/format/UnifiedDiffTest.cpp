// The unified diff: exact output for a table of small texts, and for random
// pairs (and pairs beyond the search's reach) that applying the diff to the
// first text gives the second.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "format/UnifiedDiff.h"

namespace vst {
namespace {

// Each row of the table pins one diff byte for byte, while the later tests only require that a
// diff can be applied, so they hold whichever of several valid diffs is produced. For those,
// applyDiff acts as a small patch tool: linesOf cuts both the old text and the diff into lines
// that keep their line ends, and the output is rebuilt by joining them. The random texts come from
// a fixed seed, so a failing round comes up again on the next run.
struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::string diff;
};

// GoogleTest prints a parameter through this operator, so a failing row shows its name and not a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const DiffCase& c) { return out << c.name; }

const DiffCase kDiffCases[] = {
    {"equal texts", "a\nb\n", "a\nb\n", ""},
    {"one line changed", "a\nb\nc\n", "a\nB\nc\n", "--- x\n+++ y\n@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"},
    {"context of three lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nfive\n6\n7\n8\n9\n",
     "--- x\n+++ y\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"},
    {"two hunks", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", "one\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\ntwelve\n",
     "--- x\n+++ y\n@@ -1,4 +1,4 @@\n-1\n+one\n 2\n 3\n 4\n@@ -9,4 +9,4 @@\n 9\n 10\n 11\n-12\n+twelve\n"},
    {"close changes share a hunk", "1\n2\n3\n4\n5\n6\n7\n", "one\n2\n3\n4\n5\n6\nseven\n",
     "--- x\n+++ y\n@@ -1,7 +1,7 @@\n-1\n+one\n 2\n 3\n 4\n 5\n 6\n-7\n+seven\n"},
    {"lines added to an empty text", "", "a\n", "--- x\n+++ y\n@@ -0,0 +1 @@\n+a\n"},
    {"no line end at the end", "a\nb", "a\nb\n",
     "--- x\n+++ y\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
    {"CR LF lines kept", "a\r\nb\r\n", "a\r\nc\r\n", "--- x\n+++ y\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n"},
};

class DiffTable : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffTable, GivesTheExpectedDiff) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(unifiedDiff(c.before, c.after, "x", "y"), c.diff);
}

INSTANTIATE_TEST_SUITE_P(Table, DiffTable, ::testing::ValuesIn(kDiffCases));

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Stepping past the '\n' keeps it in the line; a last line without one runs to the end of
        // the text, so "a\nb" gives "a\n" and "b".
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Applies a unified diff; the hunks' old lines must match.
std::string applyDiff(const std::string& before, const std::string& diff) {
    const std::vector<std::string> old = linesOf(before);
    const std::vector<std::string> patch = linesOf(diff);
    std::string out;
    std::size_t next = 0;  // the next old line not yet copied
    // The first two lines are the "---" and "+++" names. An empty diff has no lines at all, so the
    // loop does not run and the copy after it returns the first text unchanged.
    for (std::size_t i = 2; i < patch.size(); ++i) {
        const std::string& line = patch[i];
        if (line.rfind("@@ -", 0) == 0) {
            std::size_t start = std::stoul(line.substr(4));
            const std::size_t comma = line.find(',');
            const std::size_t plus = line.find(" +");
            // A comma behind the " +" belongs to the new range, as in "-1 +1,2", where the old
            // count is left out and means one.
            const bool empty = comma < plus && std::stoul(line.substr(comma + 1)) == 0;
            // Line numbers count from 1 and next from 0, so "-9,4" copies up to index 8. An empty
            // old range names the line before the hunk, so its number already is the count of
            // lines to copy: "-0,0" copies none.
            if (!empty) --start;
            while (next < start) out += old.at(next++);
            continue;
        }
        if (line.rfind("\\ No newline", 0) == 0) {
            // The marker speaks of the line just before it. After a '-' line nothing was added to
            // the output, so its last line end must stay.
            if (!out.empty() && out.back() == '\n' && patch[i - 1][0] != '-') out.pop_back();
            continue;
        }
        const std::string body = line.substr(1);
        // The diff ends the body with a '\n' that the old text lacks, and only the marker on the
        // next line tells; the comparison below adds it to the old line to match.
        const bool lastOfOld = i + 1 < patch.size() && patch[i + 1].rfind("\\ No newline", 0) == 0;
        if (line[0] == ' ' || line[0] == '-') {
            EXPECT_EQ(old.at(next) + (lastOfOld ? "\n" : ""), body);
            ++next;
        }
        if (line[0] == ' ' || line[0] == '+') out += body;
    }
    while (next < old.size()) out += old[next++];
    return out;
}

std::string randomText(std::mt19937& random, std::size_t lines) {
    std::string text;
    // Only four different lines exist, so two texts share many of them and the diff has many ways
    // to match them up.
    for (std::size_t i = 0; i < lines; ++i) text += std::string(1, static_cast<char>('a' + random() % 4)) + "\n";
    return text;
}

TEST(UnifiedDiff, ApplyingItGivesTheSecondText) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::string before = randomText(random, random() % 30);
        const std::string after = randomText(random, random() % 30);
        const std::string diff = unifiedDiff(before, after, "x", "y");
        EXPECT_EQ(applyDiff(before, diff), after) << before << "---\n" << after << "---\n" << diff;
    }
}

TEST(UnifiedDiff, TextsBeyondTheSearchAreOneChange) {
    std::string before, after;
    for (int i = 0; i < 5000; ++i) {
        before += "old " + std::to_string(i) + "\n";
        after += "new " + std::to_string(i) + "\n";
    }
    const std::string diff = unifiedDiff("same\n" + before, "same\n" + after, "x", "y");
    // These 34 characters are the two name lines and the first hunk header, whose 5001 lines are
    // the shared one and all 5000 changed ones.
    EXPECT_EQ(diff.substr(0, 34), "--- x\n+++ y\n@@ -1,5001 +1,5001 @@\n");
    EXPECT_EQ(applyDiff("same\n" + before, diff), "same\n" + after);
}

}  // namespace
}  // namespace vst
