// Suggestions for a misspelt name: the known names within a small edit
// distance of the one written, compared ignoring ASCII case. Meant for the
// error path only: nothing here runs unless a diagnostic is being built.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/NameCompare.h"

namespace vst {

// The edit distance between a and b (insertions, deletions, substitutions
// and swaps of two neighbouring characters, each counting 1, ASCII case
// ignored), or bound + 1 when it is larger than bound. Costs
// O(|a| * (2 * bound + 1)): only a band around the diagonal is computed.
inline std::size_t boundedEditDistance(std::string_view a, std::string_view b, std::size_t bound) {
    const std::size_t n = a.size(), m = b.size();
    const std::size_t beyond = bound + 1;
    if ((n > m ? n - m : m - n) > bound) return beyond;
    // Three rows of the band: two back (for swaps), one back and this one.
    std::vector<std::size_t> older(m + 1, beyond), prev(m + 1, beyond), row(m + 1, beyond);
    for (std::size_t j = 0; j <= m && j <= bound; ++j) prev[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        std::fill(row.begin(), row.end(), beyond);
        const std::size_t from = i > bound ? i - bound : 1;
        const std::size_t to = std::min(m, i + bound);
        if (i <= bound) row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = from; j <= to; ++j) {
            const bool same = upperAscii(a[i - 1]) == upperAscii(b[j - 1]);
            std::size_t d = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && upperAscii(a[i - 1]) == upperAscii(b[j - 2]) &&
                upperAscii(a[i - 2]) == upperAscii(b[j - 1]))
                d = std::min(d, older[j - 2] + 1);
            row[j] = std::min(d, beyond);
            best = std::min(best, row[j]);
        }
        if (best > bound) return beyond;
        older.swap(prev);
        prev.swap(row);
    }
    return std::min(prev[m], beyond);
}

// Collects the candidates nearest to a written name. A candidate equal to
// the name (ignoring case) is no suggestion; candidates met twice (a
// shadowed definition) count once.
class NearestNames {
public:
    explicit NearestNames(std::string_view written)
        : written_(written), bound_(std::clamp<std::size_t>((written.size() + 2) / 4, 1, 3)) {}

    // Names longer than this get no suggestions: nobody misspells a name of
    // thousands of characters, and comparing one with every known name
    // would cost its length each time.
    static constexpr std::size_t kMaxLength = 100;

    void consider(std::string_view candidate) {
        if (written_.empty() || candidate.empty() || written_.size() > kMaxLength) return;
        const std::size_t d = boundedEditDistance(written_, candidate, bound_);
        if (d == 0 || d > bound_) return;
        if (d < distance_) {
            distance_ = d;
            names_.clear();
        }
        if (d != distance_) return;
        for (const std::string& name : names_)
            if (sameName(name, candidate.data(), candidate.size())) return;
        if (names_.size() < kMaxNames) names_.emplace_back(candidate);
    }

    const std::vector<std::string>& names() const { return names_; }

    // "'A'", "'A' or 'B'", "'A', 'B' or 'C'"; empty without candidates.
    std::string quotedList() const {
        std::string out;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (i > 0) out += i + 1 == names_.size() ? " or " : ", ";
            out += "'" + names_[i] + "'";
        }
        return out;
    }
    // "did you mean 'A' or 'B'?"; empty without candidates.
    std::string question() const { return names_.empty() ? std::string() : "did you mean " + quotedList() + "?"; }

private:
    static constexpr std::size_t kMaxNames = 3;
    std::string written_;
    std::size_t bound_;
    std::size_t distance_ = static_cast<std::size_t>(-1);
    std::vector<std::string> names_;
};

}  // namespace vst
