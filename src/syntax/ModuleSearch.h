// Finds the file of a syntax module from the name that a `!loadsyntax`
// directive or a CINCLUDE chunk gives for it.
//
// A name is tried, in this order:
//   1. as written: relative to the current directory (or absolute);
//   2. relative to the directory of the file that names it (the source for
//      `!loadsyntax`, the including module for CINCLUDE);
//   3. relative to each search directory (-I), in the order given.
// An absolute name is tried as written only. A place that spells the same
// path as one tried before is not tried again. The first place at which a
// file exists wins, whether or not it can then be read: a module that is
// there but damaged or unreadable is reported as such, not skipped.
//
//   ModuleLocation where = findModule(name, directoryOf(sourceName), searchDirs);
//   if (!where.found()) { report "not found", note where.lookedFor(); }
//   else read where.path, then loader.loadModule(name, where, bytes, length).
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vst {

struct ModuleLocation {
    // The path under which the file was found (usable with the platform's
    // file functions); empty when it was found nowhere.
    std::string path;
    // Which file that is, however it is spelt; valid when found.
    platform::FileIdentity identity;
    // Every path tried, in order; when found, the last one is `path`.
    std::vector<std::string> tried;

    bool found() const { return !path.empty(); }
    // "looked for it as a.cvsb, src/a.cvsb, inc/a.cvsb": the places tried,
    // for a note under a report that the module was not found.
    std::string lookedFor() const;
};

// Looks for the module `name`; `namingDir` is the directory of the file that
// names it (empty: the current directory), `searchDirs` the -I directories.
// Without `currentDirectory`, a relative name is not tried from the current
// directory: neither as written nor beside a naming file that lies there.
ModuleLocation findModule(const std::string& name, const std::string& namingDir,
                          const std::vector<std::string>& searchDirs, bool currentDirectory = true);

// The directories in which findModule tries a relative name, in its order:
// "" (the current directory: the name as written), then `namingDir`, then
// each of `searchDirs`; without `currentDirectory`, "" only where
// `namingDir` is it. A directory may stand twice (one place, tried once).
std::vector<std::string> moduleSearchOrder(const std::string& namingDir, const std::vector<std::string>& searchDirs,
                                           bool currentDirectory = true);

// The directory part of a path, without its trailing separator: "a/b.vst"
// gives "a", "/x.vst" gives "/", a bare name (or "-", standard input) gives "".
std::string directoryOf(const std::string& path);

// `name` relative to `dir`: "dir/name"; `name` itself when `dir` is empty or
// `name` is absolute.
std::string joinPath(const std::string& dir, const std::string& name);

// Whether the path is absolute (starts at a root, or, on Windows, a drive).
bool isAbsolutePath(const std::string& path);

}  // namespace vst
