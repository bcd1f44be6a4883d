// Where the bundled vocabulary (module.cvsb) lies, found from the compiler's
// own file: beside it in a build tree, in share/vst_c of an installed one.
// The front end searches that folder last, after every -I directory, so
// that `<!loadsyntax file=module.cvsb/>` needs no -I.
#pragma once

#include <string>

namespace vst {

// The folder of the bundled vocabulary for the program at `executable`:
// <dir>/vocab in a build tree (the program is <dir>/vst_c), or
// <dir>/../share/vst_c in an installed tree (the program is
// <prefix>/bin/vst_c); the first that is a directory, with forward slashes.
// Empty when neither is.
std::string bundledVocabularyDir(const std::string& executable);

}  // namespace vst
