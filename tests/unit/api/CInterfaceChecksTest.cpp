// The C interface's argument checks and versioning: a call with arguments
// the library cannot take fails with one message that says why, never a
// crash; options from a caller that knows fewer fields are read only as far
// as its struct_size reaches.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "vst_c/Version.h"
#include "vst_c/vst_c.h"

namespace {

// The one message of a refused call.
std::string refusal(vst_result* result) {
    EXPECT_NE(result, nullptr);
    EXPECT_EQ(vst_result_ok(result), 0);
    EXPECT_EQ(vst_result_message_count(result), 1u);
    vst_message message{};
    std::string text;
    if (vst_result_message(result, 0, &message) == 1) {
        EXPECT_EQ(message.severity, VST_ERROR);
        EXPECT_STREQ(message.file, "");
        text = message.text;
    }
    size_t size = 7;
    EXPECT_EQ(vst_result_data(result, &size), nullptr);
    EXPECT_EQ(size, 0u);
    vst_result_free(result);
    return text;
}

TEST(CInterfaceChecks, BadArgumentsFailWithAMessage) {
    EXPECT_EQ(refusal(vst_compile(nullptr, 5, nullptr)), "vst_compile: text is NULL with length 5");

    vst_compile_options dirs = VST_COMPILE_OPTIONS_INIT;
    dirs.search_dir_count = 2;
    EXPECT_EQ(refusal(vst_compile("", 0, &dirs)),
              "vst_compile: options search_dirs is NULL with search_dir_count 2");

    vst_compile_options newer = VST_COMPILE_OPTIONS_INIT;
    newer.struct_size = sizeof newer + 8;
    EXPECT_NE(refusal(vst_compile("", 0, &newer)).find("struct_size"), std::string::npos);
    vst_compile_options tiny = VST_COMPILE_OPTIONS_INIT;
    tiny.struct_size = 1;
    EXPECT_NE(refusal(vst_compile("", 0, &tiny)).find("struct_size 1 "), std::string::npos);
}

void mustNotBeCalled(void*, const vst_message*) { ADD_FAILURE() << "a field past struct_size was read"; }

// A caller built when the options ended before on_message: what lies behind
// its struct_size is not its own, and is never read.
TEST(CInterfaceChecks, FieldsPastAnOlderStructSizeAreNotRead) {
    vst_compile_options options = VST_COMPILE_OPTIONS_INIT;
    options.struct_size = offsetof(vst_compile_options, on_message);
    options.strict = 1;
    options.on_message = mustNotBeCalled;
    vst_result* result = vst_compile("<UNKNOWN/>", 10, &options);
    EXPECT_EQ(vst_result_ok(result), 0);
    EXPECT_GE(vst_result_message_count(result), 1u);
    vst_result_free(result);

    vst_compile_options zero{};  // 0: this layout, every field read
    int calls = 0;
    zero.on_message = [](void* user, const vst_message*) { ++*static_cast<int*>(user); };
    zero.user = &calls;
    vst_result_free(vst_compile("<UNKNOWN/>", 10, &zero));
    EXPECT_GE(calls, 1);
}

TEST(CInterfaceChecks, TheVersionIsTheHeadersOne) {
    const std::string expected = std::to_string(VST_C_VERSION_MAJOR) + "." +
                                 std::to_string(VST_C_VERSION_MINOR) + "." +
                                 std::to_string(VST_C_VERSION_PATCH);
    EXPECT_EQ(vst_version(), expected);
    EXPECT_EQ(VST_C_VERSION_NUMBER,
              VST_C_VERSION_MAJOR * 10000 + VST_C_VERSION_MINOR * 100 + VST_C_VERSION_PATCH);
}

}  // namespace
