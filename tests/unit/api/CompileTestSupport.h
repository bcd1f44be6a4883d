// Shared by the library compile tests: a scratch directory that removes
// itself, files written into it, and the two small modules that the tests
// load (one defines MESH, the other includes it by a bare name).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "vst_c/Compiler.h"

namespace vst::test {

class ScratchDir {
public:
    ScratchDir() : path_(makeTempDirectory("vst_api_")) {}
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes to `name` (directories made as needed); its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path target = file(name);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return target.string();
    }

private:
    std::string path_;
};

inline std::vector<std::uint8_t> bytesOf(const CompileResult& result) {
    return result.ok() ? std::vector<std::uint8_t>(result.data(), result.data() + result.size())
                       : std::vector<std::uint8_t>();
}

// MESH (0x1234) with File (str) and Count (int), as the compiler writes it.
inline std::vector<std::uint8_t> meshModule() {
    return bytesOf(compile("<CHUNK_SYNTAX Id=0x1234 Name=MESH>\n"
                           "  <CPARAM Class=str Name=File/>\n"
                           "  <CPARAM Class=int Name=Count/>\n"
                           "</CHUNK_SYNTAX>\n"));
}

// B (0x20) with one byte V, and a text that loads it from `path` and writes
// V=300, which a byte holds as 2C, with a warning.
inline std::vector<std::uint8_t> byteModule() {
    return bytesOf(compile("<CHUNK_SYNTAX Id=0x20 Name=B><CPARAM Class=byte Name=V/></CHUNK_SYNTAX>"));
}
inline std::string byteTooLarge(const std::string& path) {
    return "<!loadsyntax file=\"" + path + "\"/>\n<B V=300/>\n";
}

// A module holding one CINCLUDE (0x3107) of the bare name mesh.cvsb.
inline std::vector<std::uint8_t> includingModule() {
    return {0x07, 0x31, 0x10, 0, 0, 0, 'm', 'e', 's', 'h', '.', 'c', 'v', 's', 'b', 0};
}

}  // namespace vst::test
