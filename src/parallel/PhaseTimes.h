// Where a compilation's wall time goes, for finding what limits it on
// several threads: while enabled (the command line enables it when
// VST_C_PHASE_TIMES is set), each mark notes the wall and CPU time (all
// threads) since the mark before under the mark's name, and report prints
// them to standard error. Marks are made by one thread; disabled, a mark is
// one load of a flag.
#pragma once

#include <cstdio>

namespace vst {
namespace parallel {
namespace phases {

void enable();
// The time since the previous mark (or enable) was spent on `name`, a
// literal.
void mark(const char* name);
// Prints the marks made so far, one line each, and their sum.
void report(std::FILE* to);

}  // namespace phases
}  // namespace parallel
}  // namespace vst
