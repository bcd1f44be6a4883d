// A unified diff of two texts by lines (what `vst_c f --diff` prints), from
// the shortest edit script of Myers' O(ND) algorithm.
#pragma once

#include <string>
#include <string_view>

namespace vst {

// The unified diff turning `before` into `after`, with three lines of
// context, under the header "--- <beforeName>" / "+++ <afterName>"; empty
// when the texts are equal. A line without a line end is followed by
// "\ No newline at end of file". When the texts differ in more lines than
// the search follows, the differing middle is given as one change.
std::string unifiedDiff(std::string_view before, std::string_view after, std::string_view beforeName,
                        std::string_view afterName);

}  // namespace vst
