/* The compiler's plain C interface, for callers in C and in other languages
 * that call C: compile a text in memory, read the bytes and the messages of
 * the result, free it. Any number of threads may compile at once. */
#ifndef VST_C_VST_C_H
#define VST_C_VST_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum vst_severity { VST_ERROR = 0, VST_WARNING = 1, VST_NOTE = 2 } vst_severity;

/* One message of a compilation. Its texts belong to the result (or, in a
 * callback, to the call) they came with. */
typedef struct vst_message {
    vst_severity severity;
    const char* file;     /* the source or module it concerns; "" when none */
    unsigned line;        /* from 1; 0: none */
    unsigned column;      /* from 1, in bytes; 0: none */
    long long offset;     /* a byte offset in a binary module; -1: none */
    const char* text;
} vst_message;

/* Called with each message as it is found, on the compiling thread. */
typedef void (*vst_message_callback)(void* user, const vst_message* message);

/* Zero-initialised options compile as the defaults do. */
typedef struct vst_compile_options {
    const char* source_name;          /* names the source; its directory is searched for modules */
    const char* const* search_dirs;   /* further directories searched for modules, in order */
    size_t search_dir_count;
    int strict;                       /* non-zero: every warning is an error */
    int no_warnings;                  /* non-zero: warnings are not reported */
    vst_message_callback on_message;  /* or NULL */
    void* user;                       /* handed to on_message */
} vst_compile_options;

typedef struct vst_result vst_result;

/* Compiles the `length` bytes of `text` (options may be NULL). The result
 * is NULL only when memory ran out; free it with vst_result_free. */
vst_result* vst_compile(const char* text, size_t length, const vst_compile_options* options);

/* 1 when the text compiled, else 0. */
int vst_result_ok(const vst_result* result);
/* The chunk file's bytes and their count; NULL and 0 after a failure. */
const unsigned char* vst_result_data(const vst_result* result, size_t* size);
size_t vst_result_message_count(const vst_result* result);
/* Fills `out` with message `index`; 0 when there is no such message. */
int vst_result_message(const vst_result* result, size_t index, vst_message* out);
/* The module files the compilation read (those the text loads and those
 * they include), each once, in the order they were opened: for a build
 * tool's dependencies. The texts belong to the result; NULL past the end. */
size_t vst_result_loaded_file_count(const vst_result* result);
const char* vst_result_loaded_file(const vst_result* result, size_t index);
/* Frees the result, its bytes and its messages; NULL is allowed. */
void vst_result_free(vst_result* result);

#ifdef __cplusplus
}
#endif

#endif /* VST_C_VST_C_H */
