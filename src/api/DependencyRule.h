// The dependency file that `vst_c --depfile` writes for build tools: one
// rule in make's syntax, "destination: source module ...", so that the
// destination is compiled again when the source or any module it loaded
// changes.
#pragma once

#include <string>
#include <vector>

namespace vst {

// The rule, each path made absolute (relative ones against the current
// directory: a build tool may read the file from another one) and written
// with make's escapes for blanks, '#' and '$'; it ends with a line end.
std::string dependencyRule(const std::string& target, const std::vector<std::string>& prerequisites);

}  // namespace vst
