// The module search folders of the workspace, as declared in Workspace.h.
#include "lsp/Workspace.h"

#include <filesystem>

#include "lsp/Uri.h"
#include "platform/WholeFile.h"

namespace vst::lsp {

namespace {

// An absolute `dir` is returned unchanged, and so is a relative one when there is no base to
// resolve it against.
std::string joined(const std::string& base, const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path path = fs::u8path(dir);
    if (path.is_absolute() || base.empty()) return dir;
    return (fs::u8path(base) / path).u8string();
}

}  // namespace

// A bad entry does not discard the list: the strings around it are still added, and `fault` keeps
// a single text however many entries are bad. A settings object without the member leaves `fault`
// untouched.
std::vector<std::string> includeDirsOf(const Json& settings, const std::string& base, std::string& fault) {
    std::vector<std::string> dirs;
    const Json* member = optionalMember(settings, {"includeDirs"});
    if (!member) return dirs;
    if (!member->is_array()) {
        fault = "includeDirs is not a list";
        return dirs;
    }
    for (const Json& dir : *member) {
        if (dir.is_string())
            dirs.push_back(joined(base, dir.get<std::string>()));
        else
            fault = "includeDirs holds a value that is not a string";
    }
    return dirs;
}

// The roots are settled first because both later steps depend on them: relative option folders are
// resolved against the first root, and reloadSettingsFiles walks all of them. Each list is cleared
// before it is filled, so a repeated call replaces the earlier configuration.
std::vector<std::string> Workspace::configure(const Json& params) {
    roots_.clear();
    const Json* folders = optionalMember(params, {"workspaceFolders"});
    if (folders && folders->is_array()) {
        for (const Json& folder : *folders) {
            const Json* uri = optionalMember(folder, {"uri"});
            if (!uri || !uri->is_string()) continue;
            const std::string path = pathFromUri(uri->get<std::string>());
            if (!path.empty()) roots_.push_back(path);
        }
    }
    // The single-root members count only when no workspace folder gave a file path, and rootPath
    // is looked at only when rootUri is not a string.
    if (roots_.empty()) {
        const Json* rootUri = optionalMember(params, {"rootUri"});
        const Json* rootPath = optionalMember(params, {"rootPath"});
        if (rootUri && rootUri->is_string()) {
            const std::string path = pathFromUri(rootUri->get<std::string>());
            if (!path.empty()) roots_.push_back(path);
        } else if (rootPath && rootPath->is_string() && !rootPath->get<std::string>().empty()) {
            roots_.push_back(rootPath->get<std::string>());
        }
    }
    optionDirs_.clear();
    std::vector<std::string> faults;
    const Json* options = optionalMember(params, {"initializationOptions"});
    if (options) {
        std::string fault;
        optionDirs_ = includeDirsOf(*options, roots_.empty() ? std::string() : roots_.front(), fault);
        if (!fault.empty()) faults.push_back("initializationOptions: " + fault);
    }
    for (std::string& fault : reloadSettingsFiles()) faults.push_back(std::move(fault));
    return faults;
}

std::vector<std::string> Workspace::reloadSettingsFiles() {
    std::vector<std::string> faults;
    fileDirs_.clear();
    for (const std::string& root : roots_) {
        const std::string name = joined(root, kSettingsFile);
        platform::FileBytes bytes;
        // A root whose settings file cannot be read adds no folders and no fault text; the other
        // roots are still read.
        if (platform::readWholeFile(name.c_str(), bytes) != platform::ReadStatus::Ok) continue;
        const std::string_view text(bytes.data.get(), bytes.size);
        // The nesting is measured before parsing, so text deeper than kMaxJsonDepth never reaches
        // the parser. It becomes a discarded value, the same result the parser gives for malformed
        // text with exceptions turned off, and one test below handles both.
        const Json settings =
            nestingWithin(text, kMaxJsonDepth) ? Json::parse(text, nullptr, false) : Json(Json::value_t::discarded);
        if (settings.is_discarded() || !settings.is_object()) {
            faults.push_back(name + ": not a JSON object");
            continue;
        }
        std::string fault;
        // Folders are relative to the root whose file names them, unlike those of the options, and
        // the usable ones are kept even when a fault is reported.
        for (std::string& dir : includeDirsOf(settings, root, fault)) fileDirs_.push_back(std::move(dir));
        if (!fault.empty()) faults.push_back(name + ": " + fault);
    }
    return faults;
}

// The order is the search priority, and a folder named in several places is repeated.
std::vector<std::string> Workspace::searchDirs() const {
    std::vector<std::string> dirs = optionDirs_;
    dirs.insert(dirs.end(), fileDirs_.begin(), fileDirs_.end());
    dirs.insert(dirs.end(), roots_.begin(), roots_.end());
    return dirs;
}

}  // namespace vst::lsp
