// Shared by the library compile tests: the bytes of a result, and the small
// modules that the tests load (one defines MESH, another includes it by a
// bare name); files go into a test::ScratchDir.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "vst_c/Compiler.h"

namespace vst::test {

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
