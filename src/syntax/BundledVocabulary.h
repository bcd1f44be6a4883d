// Where the bundled vocabulary (module.cvsb) lies, found from the file of a
// program of the package (vst_c, vst_lsp, which lie side by side): beside
// it in a build tree, in share/vst_c of an installed one. The compiler's
// front end and the language server search that folder last, after every
// -I or includeDirs folder, so that `<!loadsyntax file=module.cvsb/>` needs
// neither.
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
