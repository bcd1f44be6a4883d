/* The C interface's results dropped: each marked line must draw a warning. */
#include <vst_c/vst_c.h>

void drop_everything(void) {
    vst_compile("<X/>", 4, NULL); /* dropped */
}
