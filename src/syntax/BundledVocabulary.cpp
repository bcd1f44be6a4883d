// Finding the bundled vocabulary's folder: see BundledVocabulary.h.
#include "syntax/BundledVocabulary.h"

#include <filesystem>
#include <system_error>

#include "platform/Platform.h"

namespace vst {

// Made absolute first, so that a bare "vst_c" gets a parent folder, the current directory; an
// empty or unresolvable path gives "".
std::string bundledVocabularyDir(const std::string& executable) {
    if (executable.empty()) return std::string();
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path program = fs::absolute(fs::path(executable), failed);
    if (failed) return std::string();
    const fs::path dir = program.parent_path();
    // For /opt/bin/vst_c this tries /opt/bin/vocab, then /opt/share/vst_c.
    for (const fs::path& candidate : {dir / "vocab", dir.parent_path() / "share" / "vst_c"}) {
        const std::string path = candidate.lexically_normal().generic_string();
        if (platform::isDirectory(path.c_str())) return path;
    }
    return std::string();
}

}  // namespace vst
