// Between the file URIs of the protocol and the paths the compiler opens:
// percent-encoding, and on Windows the drive letter ("file:///C:/a" is
// "C:/a"). Only the file scheme names a path.
#pragma once

#include <string>
#include <string_view>

namespace vst::lsp {

// The path a file URI names; empty for any other URI.
std::string pathFromUri(std::string_view uri);

// The file URI of an absolute path (a relative one is taken as it is).
std::string uriFromPath(std::string_view path);

}  // namespace vst::lsp
