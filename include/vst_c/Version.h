/* The library's version. The build takes its project version from these
 * three numbers, so the header and the built library always agree;
 * vst_version() (vst_c.h) says which version a program is running with. */
#ifndef VST_C_VERSION_H
#define VST_C_VERSION_H

#define VST_C_VERSION_MAJOR 0
#define VST_C_VERSION_MINOR 1
#define VST_C_VERSION_PATCH 0

/* MAJOR * 10000 + MINOR * 100 + PATCH, for comparisons in #if. */
#define VST_C_VERSION_NUMBER \
    (VST_C_VERSION_MAJOR * 10000 + VST_C_VERSION_MINOR * 100 + VST_C_VERSION_PATCH)

#endif /* VST_C_VERSION_H */
