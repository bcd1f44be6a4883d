// vst_lsp: the language server for Vestra, speaking the Language Server
// Protocol over standard input and output.
#include <cstdio>

#include "lsp/Server.h"
#include "lsp/Transport.h"
#include "platform/Platform.h"
#include "syntax/BundledVocabulary.h"

int main(int argc, char** argv) {
    // The framing counts bytes: no stream may translate line ends.
    vst::platform::useBinaryMode(stdin);
    vst::platform::useBinaryMode(stdout);
    vst::lsp::MessageWriter writer([](std::string_view bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    });
    vst::lsp::StreamSource input(stdin);
    vst::lsp::ServerOptions options;
    // vst_lsp lies beside vst_c, in the build tree and when installed, so
    // the same rule finds the bundled vocabulary from either.
    options.bundledVocabularyDir =
        vst::bundledVocabularyDir(vst::platform::executablePath(argc > 0 ? argv[0] : nullptr));
    vst::lsp::Server server(writer, options);
    return server.run(input);
}
