// The dependency file that `vst_c --depfile` writes for build tools, in
// make's syntax (which ninja reads too): one rule "destination: source
// module ...", so that the destination is compiled again when the source or
// any module it loaded changes, and an empty rule for each module, so that
// a build whose module was deleted or renamed runs the compiler again
// instead of stopping for want of a rule to make the module.
#pragma once

#include <string>
#include <vector>

namespace vst {

// The rules. Every path is spelt as given (relative ones stay relative: a
// build tool reads them from the directory it runs the compiler in, and
// matches the target against its own spelling), with forward slashes, and
// with make's escapes for blanks, '#' and '$'. The first prerequisite is
// the source, which gets no empty rule; `source` false: there is none (the
// source was standard input) and every prerequisite is a module. Ends with
// a line end.
std::string dependencyRule(const std::string& target, const std::vector<std::string>& prerequisites,
                           bool source = true);

}  // namespace vst
