// The plain C interface over the library's compile. No C++ exception leaves
// it: a failure to allocate answers NULL.
#include "vst_c/vst_c.h"

#include <new>
#include <string>
#include <utility>

#include "vst_c/Compiler.h"

struct vst_result {
    vst::CompileResult result;
};

namespace {

vst_message toC(const vst::CompileMessage& message) {
    vst_message out;
    out.severity = message.severity == vst::MessageSeverity::Warning ? VST_WARNING
                   : message.severity == vst::MessageSeverity::Note  ? VST_NOTE
                                                                     : VST_ERROR;
    out.file = message.file.c_str();
    out.line = message.line;
    out.column = message.column;
    out.offset = message.offset;
    out.text = message.text.c_str();
    return out;
}

}  // namespace

extern "C" {

vst_result* vst_compile(const char* text, size_t length, const vst_compile_options* options) {
    try {
        vst::CompileSettings settings;
        if (options) {
            if (options->source_name) settings.sourceName = options->source_name;
            for (size_t i = 0; options->search_dirs && i < options->search_dir_count; ++i)
                if (options->search_dirs[i]) settings.searchDirs.emplace_back(options->search_dirs[i]);
            settings.strict = options->strict != 0;
            settings.warnings = options->no_warnings == 0;
            if (options->on_message) {
                const vst_message_callback callback = options->on_message;
                void* const user = options->user;
                settings.onMessage = [callback, user](const vst::CompileMessage& message) {
                    const vst_message out = toC(message);
                    callback(user, &out);
                };
            }
        }
        vst::CompileResult compiled =
            vst::compile(std::string_view(text ? text : "", text ? length : 0), settings);
        return new vst_result{std::move(compiled)};
    } catch (...) {
        return nullptr;
    }
}

int vst_result_ok(const vst_result* result) { return result && result->result.ok() ? 1 : 0; }

const unsigned char* vst_result_data(const vst_result* result, size_t* size) {
    const bool ok = result && result->result.ok();
    if (size) *size = ok ? result->result.size() : 0;
    return ok ? result->result.data() : nullptr;
}

size_t vst_result_message_count(const vst_result* result) {
    return result ? result->result.messages().size() : 0;
}

int vst_result_message(const vst_result* result, size_t index, vst_message* out) {
    if (!result || !out || index >= result->result.messages().size()) return 0;
    *out = toC(result->result.messages()[index]);
    return 1;
}

size_t vst_result_loaded_file_count(const vst_result* result) {
    return result ? result->result.loadedFiles().size() : 0;
}

const char* vst_result_loaded_file(const vst_result* result, size_t index) {
    if (!result || index >= result->result.loadedFiles().size()) return nullptr;
    return result->result.loadedFiles()[index].c_str();
}

void vst_result_free(vst_result* result) { delete result; }

}  // extern "C"
