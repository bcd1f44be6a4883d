/* VST_API marks the functions that the library exports; everything else in
 * it stays hidden in a shared build. A static library exports as usual. On
 * Windows a shared build exports with dllexport, and its hosts, which the
 * package gives VST_C_SHARED, import with dllimport. */
#ifndef VST_C_EXPORT_H
#define VST_C_EXPORT_H

#if defined(_WIN32)
#if defined(VST_C_BUILDING_SHARED)
#define VST_API __declspec(dllexport)
#elif defined(VST_C_SHARED)
#define VST_API __declspec(dllimport)
#else
#define VST_API
#endif
#elif defined(__GNUC__)
#define VST_API __attribute__((visibility("default")))
#else
#define VST_API
#endif

/* Results whose loss leaks memory or an error: the compiler warns when one
 * is dropped (C++17's [[nodiscard]]; in C, where the compiler has it, the
 * same warning). */
#if defined(__cplusplus)
#define VST_NODISCARD [[nodiscard]]
#elif defined(__GNUC__)
#define VST_NODISCARD __attribute__((__warn_unused_result__))
#else
#define VST_NODISCARD
#endif

#endif /* VST_C_EXPORT_H */
