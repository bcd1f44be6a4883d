// The unified diff (see UnifiedDiff.h). The lines the texts share at their
// start and end are taken off first; Myers' greedy search then finds the
// shortest edit script of the middle, keeping the furthest reach of each
// diagonal per step to walk back along. The search stops after kMaxEdits
// steps, so that its time stays within (lines × kMaxEdits) and its memory
// within kMaxEdits²; beyond that the middle is one change.
#include "format/UnifiedDiff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vst {

namespace {

constexpr long kMaxEdits = 2048;
constexpr std::size_t kContext = 3;

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

enum class Op : std::uint8_t { Same, Delete, Insert };

// The shortest edit script turning a[0, n) into b[0, m), appended to
// `script`; false when it takes more than kMaxEdits steps.
bool myers(const std::string_view* a, long n, const std::string_view* b, long m, std::vector<Op>& script) {
    const long most = std::min(n + m, kMaxEdits);
    // trace[d] holds the furthest x on each diagonal k in [-d, d] after d
    // steps, at index k + d.
    std::vector<std::vector<long>> trace;
    std::vector<long> v(static_cast<std::size_t>(2 * most + 3), 0);
    const long offset = most + 1;
    long found = -1;
    for (long d = 0; d <= most && found < 0; ++d) {
        for (long k = -d; k <= d; k += 2) {
            long x;
            if (k == -d || (k != d && v[static_cast<std::size_t>(offset + k - 1)] < v[static_cast<std::size_t>(offset + k + 1)]))
                x = v[static_cast<std::size_t>(offset + k + 1)];  // down: an insertion
            else
                x = v[static_cast<std::size_t>(offset + k - 1)] + 1;  // right: a deletion
            long y = x - k;
            while (x < n && y < m && a[x] == b[y]) ++x, ++y;
            v[static_cast<std::size_t>(offset + k)] = x;
            if (x >= n && y >= m) found = d;
        }
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }
    if (found < 0) return false;
    // Walk back from (n, m), collecting the script in reverse.
    std::vector<Op> reversed;
    long x = n, y = m;
    for (long d = found; d > 0; --d) {
        const std::vector<long>& prev = trace[static_cast<std::size_t>(d - 1)];
        const long k = x - y;
        auto at = [&](long kk) { return prev[static_cast<std::size_t>(kk + d - 1)]; };
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const long prevK = down ? k + 1 : k - 1;
        const long prevX = at(prevK);
        const long prevY = prevX - prevK;
        while (x > (down ? prevX : prevX + 1) && y > (down ? prevY + 1 : prevY)) {
            reversed.push_back(Op::Same);
            --x, --y;
        }
        reversed.push_back(down ? Op::Insert : Op::Delete);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        reversed.push_back(Op::Same);
        --x, --y;
    }
    script.insert(script.end(), reversed.rbegin(), reversed.rend());
    return true;
}

void appendLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// "start,count" of a hunk's side; a side of one line is its start alone, an
// empty side names the line before it.
std::string range(std::size_t start, std::size_t count) {
    if (count == 1) return std::to_string(start + 1);
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string unifiedDiff(std::string_view before, std::string_view after, std::string_view beforeName,
                        std::string_view afterName) {
    if (before == after) return std::string();
    const std::vector<std::string_view> a = splitLines(before);
    const std::vector<std::string_view> b = splitLines(after);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;

    std::vector<Op> script(prefix, Op::Same);
    const long n = static_cast<long>(a.size() - prefix - suffix);
    const long m = static_cast<long>(b.size() - prefix - suffix);
    if (!myers(a.data() + prefix, n, b.data() + prefix, m, script)) {
        script.insert(script.end(), static_cast<std::size_t>(n), Op::Delete);
        script.insert(script.end(), static_cast<std::size_t>(m), Op::Insert);
    }
    script.insert(script.end(), suffix, Op::Same);

    std::string out;
    out += "--- ";
    out += beforeName;
    out += "\n+++ ";
    out += afterName;
    out += '\n';
    // Each hunk: the changes whose contexts touch, with kContext lines of
    // context around them.
    std::size_t i = 0;
    std::size_t ai = 0, bi = 0;  // the lines at script[i]
    while (i < script.size()) {
        if (script[i] == Op::Same) {
            ++i, ++ai, ++bi;
            continue;
        }
        // The hunk starts kContext lines before this change and ends where
        // more than 2 × kContext unchanged lines follow a change.
        const std::size_t back = std::min<std::size_t>(kContext, std::min(ai, bi));
        std::size_t start = i - back;
        std::size_t end = i;
        std::size_t same = 0;
        for (std::size_t j = i; j < script.size(); ++j) {
            if (script[j] == Op::Same) {
                if (++same > 2 * kContext) break;
            } else {
                same = 0;
                end = j + 1;
            }
        }
        end = std::min(script.size(), end + kContext);
        std::size_t aStart = ai - back, bStart = bi - back, aCount = 0, bCount = 0;
        for (std::size_t j = start; j < end; ++j) {
            if (script[j] != Op::Insert) ++aCount;
            if (script[j] != Op::Delete) ++bCount;
        }
        out += "@@ -" + range(aStart, aCount) + " +" + range(bStart, bCount) + " @@\n";
        std::size_t x = aStart, y = bStart;
        for (std::size_t j = start; j < end; ++j) {
            switch (script[j]) {
            case Op::Same:
                appendLine(out, ' ', a[x++]);
                ++y;
                break;
            case Op::Delete:
                appendLine(out, '-', a[x++]);
                break;
            case Op::Insert:
                appendLine(out, '+', b[y++]);
                break;
            }
        }
        i = end;
        ai = x;
        bi = y;
    }
    return out;
}

}  // namespace vst
