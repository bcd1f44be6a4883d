// Stepping over Vestra text: see TextSkip.h.
#include "text/TextSkip.h"

namespace vst {

const char* skipToElement(const char* p) {
    for (;;) {
        switch (*p) {
            case '\0':
                return p;
            case '<': {
                const char* q = skipBlanks(p + 1);
                // '/' is a delimiter, so closing tags need their own test. '<' is not one, so
                // "<<a" must be excluded here, and the scan resumes at the second '<'.
                if (*q == '/' || (!isDelimiter(*q) && *q != '<')) return p;
                p = q;
                break;
            }
            case '"':
                p = skipQuoted(p);
                break;
            case '{':
                p = skipBraces(p);
                break;
            default:
                ++p;
                break;
        }
        // An unclosed quote or brace gave null, which the switch must not dereference.
        if (!p) return nullptr;
    }
}

}  // namespace vst
