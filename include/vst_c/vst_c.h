/* The compiler's plain C interface, for callers in C and in other languages
 * that call C: compile a text in memory, read the bytes and the messages of
 * the result, free it. Any number of threads may compile at once. The
 * header is C89; no argument, however wrong, crashes a call. */
#ifndef VST_C_VST_C_H
#define VST_C_VST_C_H

#include <stddef.h>

#include "vst_c/Export.h"
#include "vst_c/Version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A 64-bit integer, which C89 does not name. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
typedef long long vst_int64;
#elif defined(_MSC_VER)
typedef __int64 vst_int64;
#elif defined(__GNUC__)
__extension__ typedef long long vst_int64;
#else
#error "vst_c.h needs a 64-bit integer type"
#endif

/* The library's version, "MAJOR.MINOR.PATCH": that of the library the
 * program runs with, which VST_C_VERSION_* (vst_c/Version.h) compare with
 * the version it was compiled against. */
VST_API const char* vst_version(void);

typedef enum vst_severity { VST_ERROR = 0, VST_WARNING = 1, VST_NOTE = 2 } vst_severity;

/* One message of a compilation. Its texts belong to the result (or, in a
 * callback, to the call) they came with. */
typedef struct vst_message {
    vst_severity severity;
    const char* file;     /* the source or module it concerns; "" when none */
    unsigned line;        /* from 1; 0: none */
    unsigned column;      /* from 1, in bytes; 0: none */
    vst_int64 offset;     /* a byte offset in a binary module; -1: none */
    const char* text;
    const char* code;     /* the stable code ("VST-E0005"); a note has its diagnostic's; "" when none */
} vst_message;

/* Called with each message as it is found, on the compiling thread. */
typedef void (*vst_message_callback)(void* user, const vst_message* message);

/* Zero-initialised options compile as the defaults do.
 *
 * struct_size says how much of the structure the caller knows:
 * sizeof(vst_compile_options) as its compiler saw it. A later version of
 * the library only adds fields at the end, and reads no field that lies
 * past struct_size (those take their defaults), so a program built against
 * an older header keeps working. 0 stands for this layout, the first with
 * a size field, so that options = {0} stays valid. A size above what this
 * library knows (a newer header than the library) or below that of
 * struct_size itself fails the compilation with a message. */
typedef struct vst_compile_options {
    size_t struct_size;
    const char* source_name;          /* names the source; its directory is searched for modules */
    const char* const* search_dirs;   /* further directories searched for modules, in order */
    size_t search_dir_count;
    int strict;                       /* non-zero: every warning is an error */
    int no_warnings;                  /* non-zero: warnings are not reported */
    vst_message_callback on_message;  /* or NULL */
    void* user;                       /* handed to on_message */
    /* Added after the first layout with struct_size: */
    int jobs;                         /* threads: 0 or 1 one, n > 1 n, VST_JOBS_PER_CORE one per core */
} vst_compile_options;

/* jobs: one thread per core. Any number of threads gives the same result. */
#define VST_JOBS_PER_CORE (-1)

typedef struct vst_result vst_result;

#define VST_COMPILE_OPTIONS_INIT {sizeof(vst_compile_options), 0, 0, 0, 0, 0, 0, 0, 0}

/* Compiles the `length` bytes of `text` (options may be NULL). The result
 * is NULL only when memory ran out; free it with vst_result_free. Bad
 * arguments (text NULL with a length, search_dirs NULL with a count, an
 * unknown struct_size) give a failed result whose one message says what
 * was wrong. */
VST_NODISCARD VST_API vst_result* vst_compile(const char* text, size_t length,
                                              const vst_compile_options* options);

/* 1 when the text compiled, else 0. */
VST_API int vst_result_ok(const vst_result* result);
/* The chunk file's bytes and their count; NULL and 0 after a failure. */
VST_API const unsigned char* vst_result_data(const vst_result* result, size_t* size);
VST_API size_t vst_result_message_count(const vst_result* result);
/* Fills `out` with message `index`; 0 when there is no such message. */
VST_API int vst_result_message(const vst_result* result, size_t index, vst_message* out);
/* The module files the compilation read (those the text loads and those
 * they include), each once, in the order they were opened: for a build
 * tool's dependencies. The texts belong to the result; NULL past the end. */
VST_API size_t vst_result_loaded_file_count(const vst_result* result);
VST_API const char* vst_result_loaded_file(const vst_result* result, size_t index);
/* Frees the result, its bytes and its messages; NULL is allowed. */
VST_API void vst_result_free(vst_result* result);

/* ---- Vocabularies: modules loaded once, any number of compilations ----
 *
 * A vocabulary holds the built-in classes and chunks and the modules loaded
 * into it. Compilations against it load nothing again, and may run on
 * several threads at once; a text's own !loadsyntax stays in that one
 * compilation. Loads are serialised; the vocabulary must outlive every
 * compilation against it. */
typedef struct vst_vocabulary vst_vocabulary;

/* A vocabulary whose modules are looked for as named (from the current
 * directory, unless search_current_dir is 0), then in search_dirs in order.
 * NULL when memory ran out or search_dirs is NULL with a count. */
VST_NODISCARD VST_API vst_vocabulary* vst_vocabulary_create(const char* const* search_dirs,
                                                          size_t search_dir_count,
                                                          int search_current_dir);
/* Loads the module of that name; 1 when it loaded without a problem, else
 * 0 and the vocabulary is as it was (its messages say why). */
VST_API int vst_vocabulary_load(vst_vocabulary* vocabulary, const char* name);
/* Loads a module's bytes from memory; name (may be NULL) names them. */
VST_API int vst_vocabulary_load_bytes(vst_vocabulary* vocabulary, const void* data, size_t size,
                                      const char* name);
/* The messages of all loads so far; their texts belong to the vocabulary. */
VST_API size_t vst_vocabulary_message_count(const vst_vocabulary* vocabulary);
VST_API int vst_vocabulary_message(const vst_vocabulary* vocabulary, size_t index, vst_message* out);
/* vst_compile against the vocabulary (which may not be NULL). */
VST_NODISCARD VST_API vst_result* vst_compile_with_vocabulary(const vst_vocabulary* vocabulary,
                                                              const char* text, size_t length,
                                                              const vst_compile_options* options);
/* Frees the vocabulary; NULL is allowed. */
VST_API void vst_vocabulary_free(vst_vocabulary* vocabulary);

#ifdef __cplusplus
}
#endif

#endif /* VST_C_VST_C_H */
