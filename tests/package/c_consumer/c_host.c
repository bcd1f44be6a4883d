/* Compiles a syntax module and a text that misspells its chunk through the
 * C interface, and prints the bytes and each message as it comes; checks
 * that the library is the version of its header and that a NULL text with
 * a length fails. C89, as the oldest hosts are. */
#include <stdio.h>
#include <string.h>

#include <vst_c/vst_c.h>

static void print_message(void* user, const vst_message* message) {
    static const char* const kinds[] = {"error", "warning", "note"};
    (void)user;
    printf("%s:%u:%u: %s: %s\n", message->file, message->line, message->column,
           kinds[message->severity], message->text);
}

int main(void) {
    const char module[] = "<CHUNK_SYNTAX Id=0x1234 Name=MESH><CPARAM Class=str Name=File/></CHUNK_SYNTAX>";
    vst_compile_options options = VST_COMPILE_OPTIONS_INIT;
    vst_result* result;
    const unsigned char* bytes;
    size_t size = 0;
    size_t i;

    options.source_name = "inline.vst";
    options.on_message = print_message;
    result = vst_compile(module, sizeof module - 1, &options);
    bytes = vst_result_data(result, &size);
    if (!bytes) return 1;
    printf("module:");
    for (i = 0; i < size; ++i) printf(" %02x", bytes[i]);
    printf("\n");
    vst_result_free(result);

    result = vst_compile("<MESHH/>", 8, &options);
    if (vst_result_ok(result) || vst_result_message_count(result) == 0) return 1;
    vst_result_free(result);

    result = vst_compile(NULL, 5, NULL);
    if (vst_result_ok(result) || vst_result_message_count(result) != 1) return 1;
    vst_result_free(result);

    {
        char expected[32];
        sprintf(expected, "%d.%d.%d", VST_C_VERSION_MAJOR, VST_C_VERSION_MINOR, VST_C_VERSION_PATCH);
        if (strcmp(vst_version(), expected) != 0) return 1;
        printf("version: %s\n", vst_version());
    }
    return 0;
}
