// The plain C interface over the library's compile. No C++ exception leaves
// it: a failure to allocate answers NULL. Arguments that the library cannot
// take are refused with a failed result of one message, never a crash.
#include "vst_c/vst_c.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "vst_c/Compiler.h"
#include "vst_c/Vocabulary.h"

// What every compile call hands back: either a real result or a refusal, never both. A refused
// call leaves `result` as its default constructor made it, and the readers of success, data and
// loaded files go to that without looking at `refused`. The host owns the object and gives it back
// with vst_result_free.
struct vst_result {
    vst::CompileResult result;
    // A refused call's one message, given instead of the result's.
    std::string refusal;
    bool refused = false;
};

namespace {

// Copies no text: file, text and code point into the strings of `message`, so the answer holds
// only while that message stays alive and unchanged. A severity that is neither warning nor note
// comes out as VST_ERROR.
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
    out.code = message.code.c_str();
    return out;
}

// Allocates, and so can throw; each caller stands inside a try that turns this into NULL.
vst_result* refuse(std::string text) {
    auto* result = new vst_result;
    result->refusal = std::move(text);
    result->refused = true;
    return result;
}

// The caller's options, field by field, as far as its struct_size reaches;
// the rest keep their defaults. An empty answer: the options were taken.
std::string takeOptions(const vst_compile_options& given, vst::CompileSettings& settings) {
    // 0 is the first layout with a size field, which ended before jobs.
    const std::size_t known = given.struct_size == 0 ? offsetof(vst_compile_options, jobs) : given.struct_size;
    // Checked before any copy: a larger size would overrun the local struct below, and a smaller
    // one could not even hold the size field itself.
    if (known > sizeof given || known < sizeof given.struct_size)
        return "vst_compile: options struct_size " + std::to_string(given.struct_size) +
               " is not a size this library knows (" + std::to_string(sizeof given) +
               " or less); set it to sizeof(vst_compile_options)";
    // Zeroed first, so that a field beyond the caller's struct reads as 0 or NULL, which the lines
    // below take as not given. Only `known` bytes are read from the caller, whose struct may end
    // there.
    vst_compile_options options{};
    std::memcpy(&options, &given, known);
    // NULL with a count of 0 is simply no directories; with any other count the loop below would
    // read through it.
    if (!options.search_dirs && options.search_dir_count != 0)
        return "vst_compile: options search_dirs is NULL with search_dir_count " +
               std::to_string(options.search_dir_count);
    // Without a name the settings keep their own default.
    if (options.source_name) settings.sourceName = options.source_name;
    for (size_t i = 0; i < options.search_dir_count; ++i)
        if (options.search_dirs[i]) settings.searchDirs.emplace_back(options.search_dirs[i]);
    settings.strict = options.strict != 0;
    // The C field is the negative, so that zeroed options leave warnings on.
    settings.warnings = options.no_warnings == 0;
    // VST_JOBS_PER_CORE turns into 0, which the run passes on to threadsFor. Of the other values,
    // 4 stays 4, while 0 or 1 gives 1.
    settings.jobs = options.jobs == VST_JOBS_PER_CORE ? 0u : options.jobs > 1 ? static_cast<unsigned>(options.jobs) : 1u;
    if (options.on_message) {
        // Both are copied out of `options`, a local that is gone by the time the compilation calls
        // the lambda.
        const vst_message_callback callback = options.on_message;
        void* const user = options.user;
        settings.onMessage = [callback, user](const vst::CompileMessage& message) {
            // The pointers in `out` serve for this one call: afterwards the message's strings are
            // moved into the result. A callback that wants to keep a text must copy it.
            const vst_message out = toC(message);
            callback(user, &out);
        };
    }
    return std::string();
}

// A C compile: the arguments checked and the options taken, then
// compile(text, settings); `who` names the call in a refusal. Nothing thrown
// leaves it.
template <class Compile>
vst_result* compileC(const char* who, const char* text, size_t length, const vst_compile_options* options,
                     Compile&& compile) {
    // Building a refusal allocates too, so the argument checks stand inside the try with the
    // compilation.
    try {
        // NULL with length 0 passes as an empty text.
        if (!text && length != 0) return refuse(std::string(who) + ": text is NULL with length " + std::to_string(length));
        vst::CompileSettings settings;
        if (options) {
            std::string refusal = takeOptions(*options, settings);
            if (!refusal.empty()) return refuse(std::move(refusal));
        }
        // Compiles before the handle is allocated: if the compilation throws, there is no handle
        // to release.
        vst::CompileResult compiled = compile(std::string_view(text ? text : "", text ? length : 0), settings);
        auto* result = new vst_result;
        result->result = std::move(compiled);
        return result;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

extern "C" {

const char* vst_version(void) {
#define VST_C_TEXT(x) #x
// Two levels are needed, because # takes its argument unexpanded: the outer macro first turns the
// version names into their numbers, then the inner one quotes them. With 1, 2 and 3 the adjacent
// literals join to "1.2.3".
#define VST_C_VERSION_TEXT(a, b, c) VST_C_TEXT(a) "." VST_C_TEXT(b) "." VST_C_TEXT(c)
    return VST_C_VERSION_TEXT(VST_C_VERSION_MAJOR, VST_C_VERSION_MINOR, VST_C_VERSION_PATCH);
#undef VST_C_VERSION_TEXT
#undef VST_C_TEXT
}

vst_result* vst_compile(const char* text, size_t length, const vst_compile_options* options) {
    return compileC("vst_compile", text, length, options,
                    [](std::string_view source, const vst::CompileSettings& settings) {
                        return vst::compile(source, settings);
                    });
}

int vst_result_ok(const vst_result* result) { return result && result->result.ok() ? 1 : 0; }

// The bytes belong to the result and go with vst_result_free. On failure or a NULL result `size`
// is still written, as 0.
const unsigned char* vst_result_data(const vst_result* result, size_t* size) {
    const bool ok = result && result->result.ok();
    if (size) *size = ok ? result->result.size() : 0;
    return ok ? result->result.data() : nullptr;
}

size_t vst_result_message_count(const vst_result* result) {
    if (!result) return 0;
    return result->refused ? 1 : result->result.messages().size();
}

int vst_result_message(const vst_result* result, size_t index, vst_message* out) {
    // The bound comes from the count above, so a refused result takes index 0 alone. When the
    // answer is 0, `out` is left untouched.
    if (!result || !out || index >= vst_result_message_count(result)) return 0;
    // A refusal has no place in the text: empty file, line and column 0, offset -1. Its text
    // points into the result, like that of other messages.
    if (result->refused) {
        *out = vst_message{VST_ERROR, "", 0, 0, -1, result->refusal.c_str(), "VST-E0401"};
        return 1;
    }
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

// NULL is allowed, as delete ignores it. Every data, message and file name pointer taken from the
// result ends here.
void vst_result_free(vst_result* result) { delete result; }

}  // extern "C"

// ---- Vocabularies ----

struct vst_vocabulary {
    vst::Vocabulary vocabulary;
    explicit vst_vocabulary(vst::VocabularySettings settings) : vocabulary(std::move(settings)) {}
};

extern "C" {

// NULL stands both for a bad argument and for a failed allocation, with no message to tell them
// apart.
vst_vocabulary* vst_vocabulary_create(const char* const* search_dirs, size_t search_dir_count,
                                      int search_current_dir) {
    if (!search_dirs && search_dir_count != 0) return nullptr;
    try {
        vst::VocabularySettings settings;
        for (size_t i = 0; i < search_dir_count; ++i)
            if (search_dirs[i]) settings.searchDirs.emplace_back(search_dirs[i]);
        settings.searchCurrentDirectory = search_current_dir != 0;
        return new vst_vocabulary(std::move(settings));
    } catch (...) {
        return nullptr;
    }
}

// A NULL argument, a module that did not load and an exception all answer 0; what the load
// reported is read with vst_vocabulary_message.
int vst_vocabulary_load(vst_vocabulary* vocabulary, const char* name) {
    if (!vocabulary || !name) return 0;
    try {
        return vocabulary->vocabulary.loadModule(name) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int vst_vocabulary_load_bytes(vst_vocabulary* vocabulary, const void* data, size_t size, const char* name) {
    if (!vocabulary) return 0;
    try {
        // NULL data with a size is not refused here: loadModule does that and leaves a message. A
        // missing name becomes an empty one.
        return vocabulary->vocabulary.loadModule(data, size, name ? name : "") ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

size_t vst_vocabulary_message_count(const vst_vocabulary* vocabulary) {
    return vocabulary ? vocabulary->vocabulary.messages().size() : 0;
}

// The strings belong to the vocabulary's message list, which a later load may grow and so move;
// copy them before loading again or freeing. A NULL vocabulary counts 0 messages, so the index
// check covers it.
int vst_vocabulary_message(const vst_vocabulary* vocabulary, size_t index, vst_message* out) {
    if (!out || index >= vst_vocabulary_message_count(vocabulary)) return 0;
    *out = toC(vocabulary->vocabulary.messages()[index]);
    return 1;
}

vst_result* vst_compile_with_vocabulary(const vst_vocabulary* vocabulary, const char* text, size_t length,
                                        const vst_compile_options* options) {
    if (!vocabulary) {
        // compileC knows nothing of vocabularies, so this refusal is made outside it and needs its
        // own try.
        try {
            return refuse("vst_compile_with_vocabulary: vocabulary is NULL");
        } catch (...) {
            return nullptr;
        }
    }
    return compileC("vst_compile_with_vocabulary", text, length, options,
                    [vocabulary](std::string_view source, const vst::CompileSettings& settings) {
                        // The vocabulary is only borrowed: it must not be freed before the
                        // compilation returns.
                        return vst::compile(source, vocabulary->vocabulary, settings);
                    });
}

// Frees the layers as well, which compilations against this vocabulary read in place.
void vst_vocabulary_free(vst_vocabulary* vocabulary) { delete vocabulary; }

}  // extern "C"
