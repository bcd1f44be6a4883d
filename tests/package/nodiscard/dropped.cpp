// Every result whose loss leaks memory or an error, dropped: each line
// marked "dropped" must draw a warning (an error under -Werror). check.sh
// compiles this file and looks for a diagnostic on every marked line. GCC
// does not warn for a call through a virtual function (finish): that line
// is marked "dropped-virtual", which only Clang must report.
#include <vst_c/Compiler.h>
#include <vst_c/Decompile.h>
#include <vst_c/Stream.h>
#include <vst_c/StreamStatus.h>
#include <vst_c/vst_c.h>

void dropEverything(vst::IWriteStream& stream, vst::Ref<vst::IWriteStream>& ref) {
    vst::compile("<X/>");                                 // dropped
    vst::createWriteStream();                             // dropped
    std::uint32_t length = 0;
    stream.finish(&length);                               // dropped-virtual
    vst::finishBlock(stream);                             // dropped
    vst::streamStatus(stream);                            // dropped
    ref.query<vst::IUnknown>(vst::IID_IUnknown);          // dropped
    vst_compile("<X/>", 4, nullptr);                      // dropped
    vst::decompile(nullptr, 0);                           // dropped
}
