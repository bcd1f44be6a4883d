// Where the compiler looks for the modules a document loads: the folders
// named in the client's initializationOptions ("includeDirs", as -I names
// them), those named in a vst_lsp.json at the root of each workspace folder,
// then the workspace folders themselves, in that order. (The directory of
// the document comes before all of them, as the compiler searches.)
#pragma once

#include <string>
#include <vector>

#include "lsp/Json.h"

namespace vst::lsp {

class Workspace {
public:
    // From the initialize request's params: rootUri (or rootPath),
    // workspaceFolders and initializationOptions; reads the settings files
    // too. Returns what could not be understood, one text each.
    std::vector<std::string> configure(const Json& params);
    // Reads each root's vst_lsp.json again (after it changed); returns what
    // could not be read or understood, one text each.
    std::vector<std::string> reloadSettingsFiles();

    const std::vector<std::string>& roots() const { return roots_; }
    std::vector<std::string> searchDirs() const;

    static constexpr const char* kSettingsFile = "vst_lsp.json";

private:
    std::vector<std::string> roots_;
    std::vector<std::string> optionDirs_;  // from initializationOptions
    std::vector<std::string> fileDirs_;    // from the settings files
};

// The folders of an "includeDirs" member, each relative to `base` unless it
// is absolute; a member that is missing or not a list of strings adds none
// and sets `fault`.
std::vector<std::string> includeDirsOf(const Json& settings, const std::string& base, std::string& fault);

}  // namespace vst::lsp
