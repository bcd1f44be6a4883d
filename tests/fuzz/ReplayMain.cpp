// Runs a fuzz target over checked-in inputs without the fuzzer: every file
// named on the command line, and every file of every directory named, in
// name order. A target signals a finding by aborting; a path that holds no
// input is an error, so that a mistyped corpus cannot pass as empty.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> inputs;
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], error))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            std::sort(inputs.begin(), inputs.end());
        } else if (fs::is_regular_file(argv[i], error)) {
            inputs.push_back(argv[i]);
        }
        if (inputs.empty()) {
            std::fprintf(stderr, "no inputs in %s\n", argv[i]);
            return 1;
        }
        for (const fs::path& path : inputs) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "%s\n", path.string().c_str());
            // A copy of exactly the input's size, so that a read past its
            // end shows under the sanitizers as it would under the fuzzer.
            std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
            auto* copy = new std::uint8_t[data.size() ? data.size() : 1];
            std::copy(data.begin(), data.end(), copy);
            LLVMFuzzerTestOneInput(copy, data.size());
            delete[] copy;
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed ? 0 : 1;
}
