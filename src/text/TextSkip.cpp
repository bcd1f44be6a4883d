// Stepping over Vestra text: see TextSkip.h.
#include "text/TextSkip.h"

#include <cstring>

namespace vst {

const char* skipQuoted(const char* p) {
    ++p;
    for (;;) {
        const char* quote = std::strchr(p, '"');
        if (!quote) return nullptr;
        if (quote[1] != '"') return quote + 1;
        p = quote + 2;
    }
}

// A quote that begins a member begins a quoted text.
const char* skipBraces(const char* p) {
    unsigned long depth = 0;
    bool memberStart = true;
    for (;; ++p) {
        const char c = *p;
        if (c == '\0') return nullptr;
        if (c == '{') {
            ++depth;
            memberStart = true;
        } else if (c == '}') {
            if (--depth == 0) return p + 1;
            memberStart = false;
        } else if (c == ',' || c == '>' || c == '=') {
            memberStart = true;
        } else if (c == '"') {
            if (memberStart) {
                p = skipQuoted(p);
                if (!p) return nullptr;
                --p;  // the loop steps over the closing quote
            }
            memberStart = false;
        } else if (!isWhitespace(c)) {
            memberStart = false;
        }
    }
}

const char* skipValue(const char* p) {
    for (;;) {
        p = skipBlanks(p);
        if (*p == '"') return skipQuoted(p);
        if (*p == '{') return skipBraces(p);
        if (*p != '<') return skipToken(p);
        p = skipBlanks(skipToken(skipBlanks(p + 1)));
        if (*p != '>') return nullptr;
        ++p;  // the value of the named class follows
    }
}

HeadEnd skipHead(const char*& p, bool rawValues) {
    for (;;) {
        p = skipBlanks(p);
        const char* next = nullptr;
        switch (*p) {
            case '>':
                ++p;
                return HeadEnd::Opened;
            case '/': {
                const char* end = skipBlanks(p + 1);
                if (*end != '>') return HeadEnd::Unsure;
                p = end + 1;
                return HeadEnd::Complete;
            }
            case '=':
                next = skipValue(p + 1);
                break;
            case '<':
                if (!rawValues) return HeadEnd::Unsure;
                next = skipValue(p);
                break;
            case '\0':
                return HeadEnd::Unsure;
            default:
                next = skipToken(p);
                if (next == p) return HeadEnd::Unsure;  // ',', '{' or '}' where a name is due
                break;
        }
        if (!next) return HeadEnd::Unsure;
        p = next;
    }
}

const char* skipToElement(const char* p) {
    for (;;) {
        switch (*p) {
            case '\0':
                return p;
            case '<': {
                const char* q = skipBlanks(p + 1);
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
        if (!p) return nullptr;
    }
}

}  // namespace vst
