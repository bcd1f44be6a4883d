// vst_lsp: the language server for Vestra, speaking the Language Server
// Protocol over standard input and output.
#include <cstdio>

#include "lsp/Server.h"
#include "lsp/Transport.h"
#include "platform/Platform.h"

int main() {
    // The framing counts bytes: no stream may translate line ends.
    vst::platform::useBinaryMode(stdin);
    vst::platform::useBinaryMode(stdout);
    vst::lsp::MessageWriter writer([](std::string_view bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    });
    vst::lsp::StreamSource input(stdin);
    vst::lsp::Server server(writer);
    return server.run(input);
}
