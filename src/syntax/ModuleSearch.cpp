// The module search order: as written, beside the naming file, then each
// search directory; one existence check per place.
#include "syntax/ModuleSearch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vst {

namespace {

bool isSeparator(char ch) {
    for (const char* separator = platform::kPathSeparators; *separator; ++separator)
        if (ch == *separator) return true;
    return false;
}

}  // namespace

bool isAbsolutePath(const std::string& path) {
    if (!path.empty() && isSeparator(path[0])) return true;
#ifdef _WIN32
    // "C:\x" and "C:x" both name a drive; neither is joined to a directory.
    if (path.size() >= 2 && path[1] == ':') return true;
#endif
    return false;
}

std::string directoryOf(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1])) --end;
    if (end == 0) return std::string();
    // Drop the separators between the directory and the name, but keep a
    // root: "/x" is in "/", "a//x" in "a".
    std::size_t dirEnd = end;
    while (dirEnd > 1 && isSeparator(path[dirEnd - 1])) --dirEnd;
    if (dirEnd == 1 && isSeparator(path[0])) return path.substr(0, 1);
    return path.substr(0, dirEnd);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || isAbsolutePath(name)) return name;
    if (isSeparator(dir.back())) return dir + name;
    return dir + '/' + name;
}

std::string ModuleLocation::lookedFor() const {
    std::string text = "looked for it as ";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (i) text += ", ";
        text += tried[i];
    }
    return text;
}

ModuleLocation findModule(const std::string& name, const std::string& namingDir,
                          const std::vector<std::string>& searchDirs, bool currentDirectory) {
    ModuleLocation where;
    if (name.empty()) return where;

    // A place is skipped when it spells a path tried before, or names the
    // same file name in a directory tried before under another spelling
    // ("-I ." beside the current directory, a relative and an absolute
    // name of one folder).
    std::vector<std::pair<platform::FileIdentity, std::string>> triedDirs;
    auto tryPlace = [&where, &triedDirs](std::string candidate) {
        if (std::find(where.tried.begin(), where.tried.end(), candidate) != where.tried.end())
            return false;
        const std::string dir = directoryOf(candidate);
        std::size_t base = candidate.size();
        while (base > 0 && !isSeparator(candidate[base - 1])) --base;
        std::string fileName = candidate.substr(base);
        const platform::FileIdentity dirIdentity = platform::fileIdentity(dir.empty() ? "." : dir.c_str());
        if (dirIdentity.valid) {
            for (const auto& [identity, file] : triedDirs)
                if (identity == dirIdentity && file == fileName) return false;
            triedDirs.emplace_back(dirIdentity, std::move(fileName));
        }
        where.tried.push_back(candidate);
        const platform::FileIdentity identity = platform::fileIdentity(candidate.c_str());
        if (!identity.valid) return false;
        where.identity = identity;
        where.path = std::move(candidate);
        return true;
    };

    if (isAbsolutePath(name)) {
        tryPlace(name);
        return where;
    }
    for (const std::string& dir : moduleSearchOrder(namingDir, searchDirs, currentDirectory))
        if (tryPlace(joinPath(dir, name))) return where;
    return where;
}

std::vector<std::string> moduleSearchOrder(const std::string& namingDir, const std::vector<std::string>& searchDirs,
                                           bool currentDirectory) {
    std::vector<std::string> dirs;
    dirs.reserve(searchDirs.size() + 2);
    if (currentDirectory) dirs.emplace_back();
    if (currentDirectory || !namingDir.empty()) dirs.push_back(namingDir);
    dirs.insert(dirs.end(), searchDirs.begin(), searchDirs.end());
    return dirs;
}

}  // namespace vst
