/*
 * Defines the nesting counter, which starts at zero on each thread.
 */
#include "classes/FormatDepthGuard.h"

namespace vst {

thread_local std::uint32_t FormatDepthGuard::depth_ = 0;

}  // namespace vst
