// Bounds the nesting of composite formats (structures and arrays).
#pragma once

#include <cstdint>

#include "text/SourceCursor.h"

namespace vst {

// Counts, on this thread, how many structure and array formats are running
// around the current one, for as long as it lives. A class may contain itself
// (a structure is registered before its members are read), and such a class
// can only be formatted by recursing without end; beyond kMaxValueDepth
// entered() is false and the format fails instead.
class FormatDepthGuard {
public:
    FormatDepthGuard() { ++depth_; }
    ~FormatDepthGuard() { --depth_; }
    FormatDepthGuard(const FormatDepthGuard&) = delete;
    FormatDepthGuard& operator=(const FormatDepthGuard&) = delete;
    bool entered() const { return depth_ <= kMaxValueDepth; }

private:
    static thread_local std::uint32_t depth_;
};

}  // namespace vst
