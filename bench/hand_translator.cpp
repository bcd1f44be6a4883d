// A translator written by hand for exactly the sources that
// compile_throughput.sh generates: the core vocabulary (CHUNK_SYNTAX, CPARAM)
// and the benchmark's loaded vocabulary (GROUP, ITEM with strings, integers,
// reals, LPData, an enumeration, a structure and an array), comments and
// !raw. It reads the source and writes the same bytes as `vst_c c`, through
// the same temporary file, fsync and rename, with no general machinery: no
// dictionary, no value classes, no write stream, no diagnostics. It trusts
// its input, which only the generators write. It is the speed limit of the
// job vst_c does on those sources.
//
//   hand_translator [--no-fsync] source.vst dest.cvsb
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bytes that end a bare value or a name, and the NUL.
struct Delimiters {
    bool table[256] = {};
    Delimiters() {
        for (const char* c = " =>\n\r\t/,{}"; *c; ++c) table[static_cast<unsigned char>(*c)] = true;
        table[0] = true;
    }
};
const Delimiters kDelimiters;

inline bool isDelimiter(char c) { return kDelimiters.table[static_cast<unsigned char>(c)]; }
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}
inline const char* tokenEnd(const char* p) {
    while (!isDelimiter(*p)) ++p;
    return p;
}

// The output: one buffer large enough for the whole file (the output of
// these sources is always smaller than the source) and the offsets of the
// open chunks' headers.
struct Output {
    std::uint8_t* at;
    std::uint8_t* start;
    std::vector<std::uint8_t*> open;

    void u8(std::uint32_t v) { *at++ = static_cast<std::uint8_t>(v); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void f32(float v) {
        std::memcpy(at, &v, 4);
        at += 4;
    }
    void f64(double v) {
        std::memcpy(at, &v, 8);
        at += 8;
    }
    void beginChunk(std::uint32_t id) {
        open.push_back(at);
        u16(id);
        at += 4;
    }
    void endChunk() {
        std::uint8_t* header = open.back();
        open.pop_back();
        const auto size = static_cast<std::uint32_t>(at - header);
        header[2] = static_cast<std::uint8_t>(size);
        header[3] = static_cast<std::uint8_t>(size >> 8);
        header[4] = static_cast<std::uint8_t>(size >> 16);
        header[5] = static_cast<std::uint8_t>(size >> 24);
    }
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// An integer: an optional minus, then decimal digits, or hexadecimal digits
// after 0x or $; the low 32 bits.
std::uint32_t integer(const char*& p) {
    p = skipBlanks(p);
    const bool minus = *p == '-';
    if (minus) ++p;
    std::uint32_t value = 0;
    if (*p == '$' || (p[0] == '0' && p[1] == 'x')) {
        p += *p == '$' ? 1 : 2;
        while (!isDelimiter(*p)) value = value * 16 + static_cast<std::uint32_t>(hexDigit(*p++));
    } else {
        while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
    }
    return minus ? 0u - value : value;
}

double real(const char*& p) {
    p = skipBlanks(p);
    const char* end = tokenEnd(p);
    double value = 0;
    std::from_chars(p, end, value);
    p = end;
    return value;
}

void text(const char*& p, Output& out) {
    p = skipBlanks(p);
    if (*p == '"') {
        ++p;
        for (;;) {
            if (*p == '"') {
                if (p[1] != '"') break;
                ++p;
            }
            *out.at++ = static_cast<std::uint8_t>(*p++);
        }
        ++p;
    } else {
        const char* end = tokenEnd(p);
        std::memcpy(out.at, p, static_cast<std::size_t>(end - p));
        out.at += end - p;
        p = end;
    }
    *out.at++ = 0;
}

void lpdata(const char*& p, Output& out) {
    p = skipBlanks(p);
    const char* end = tokenEnd(p);
    out.u32(static_cast<std::uint32_t>((end - p) / 2));
    for (; p < end; p += 2) out.u8(static_cast<std::uint32_t>(hexDigit(p[0]) * 16 + hexDigit(p[1])));
}

// The enumeration Shade: Red 0, Green 1, Blue 7, by the value's beginning.
std::uint32_t shade(const char*& p) {
    p = skipBlanks(p);
    const char* end = tokenEnd(p);
    std::uint32_t value = 0;
    switch (*p | 0x20) {
        case 'r': value = 0; break;
        case 'g': value = 1; break;
        default: value = 7; break;
    }
    p = end;
    return value;
}

// "{" value "," value ... "}"; `each` reads one value.
template <typename Each>
void braced(const char*& p, Each each) {
    p = skipBlanks(p) + 1;  // {
    for (;;) {
        each();
        p = skipBlanks(p);
        if (*p++ == '}') return;  // else ','
    }
}

// name "=" or "=": the head of one parameter, named or positional.
void paramHead(const char*& p) {
    p = skipBlanks(p);
    if (*p != '=') p = skipBlanks(tokenEnd(p));
    ++p;
}

// The parameters of each chunk of the two vocabularies.
void chunkSyntax(const char*& p, Output& out) {
    paramHead(p);
    out.u16(integer(p));
    paramHead(p);
    text(p, out);
}

void cparam(const char*& p, Output& out) {
    paramHead(p);
    text(p, out);
    paramHead(p);
    text(p, out);
}

void group(const char*& p, Output& out) {
    paramHead(p);
    text(p, out);
}

void item(const char*& p, Output& out) {
    paramHead(p);
    text(p, out);
    paramHead(p);
    out.u32(integer(p));
    paramHead(p);
    out.f32(static_cast<float>(real(p)));
    paramHead(p);
    out.f64(real(p));
    paramHead(p);
    out.u8(integer(p));
    paramHead(p);
    out.u16(integer(p));
    paramHead(p);
    out.u32(shade(p));
    paramHead(p);
    braced(p, [&] { out.u32(integer(p)); });
    paramHead(p);
    braced(p, [&] { out.f32(static_cast<float>(real(p))); });
    paramHead(p);
    lpdata(p, out);
}

// "<!raw" { "<" class ">" value } ">": the classes the generator uses.
void raw(const char*& p, Output& out) {
    for (;;) {
        p = skipBlanks(p);
        if (*p == '>') {
            ++p;
            return;
        }
        const char* name = p + 1;
        p = std::strchr(name, '>') + 1;
        if (name[0] == 'i')
            out.u32(integer(p));
        else
            text(p, out);
    }
}

inline bool startsWithIgnoringCase(const char* p, const char* word, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if ((p[i] | 0x20) != (word[i] | 0x20)) return false;
    return true;
}

void translate(const char* p, Output& out) {
    for (;;) {
        p = skipBlanks(p);
        if (!*p) return;
        ++p;  // <
        if (*p == '/') {
            p = std::strchr(p, '>') + 1;
            out.endChunk();
            continue;
        }
        if (p[0] == '!' && p[1] == '-' && p[2] == '-') {
            p = std::strchr(p, '>') + 1;
            continue;
        }
        const char* name = p;
        p = tokenEnd(p);
        const auto length = static_cast<std::size_t>(p - name);
        if (name[0] == '!') {
            if (length == 4)
                raw(p, out);
            else
                p = std::strchr(p, '>') + 1;  // !loadsyntax: the vocabulary is known
            continue;
        }
        switch (length) {
            case 12: out.beginChunk(0x3101); chunkSyntax(p, out); break;
            case 6: out.beginChunk(0x3102); cparam(p, out); break;
            case 5: out.beginChunk(0x4002); group(p, out); break;
            default:
                if (startsWithIgnoringCase(name, "ITEM", 4)) {
                    out.beginChunk(0x4001);
                    item(p, out);
                }
                break;
        }
        p = skipBlanks(p);
        if (*p == '/') {
            p = skipBlanks(p + 1) + 1;
            out.endChunk();
        } else {
            ++p;  // > : the chunk stays open for its children
        }
    }
}

// The whole source and a NUL, in a buffer that is not cleared first.
bool readSource(const char* path, std::unique_ptr<char[]>& text, std::size_t& size) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    size = static_cast<std::size_t>(info.st_size);
    text.reset(new char[size + 1]);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, text.get() + got, size - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    text[got] = 0;
    close(fd);
    return true;
}

// As vst_c writes a regular destination: a temporary file beside it, the
// bytes forced to disk, then renamed over it.
bool writeDestination(const char* path, const std::uint8_t* data, std::size_t length, bool sync) {
    const std::string temp = std::string(path) + ".tmp" + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return false;
    std::size_t put = 0;
    while (put < length) {
        const ssize_t n = write(fd, data + put, length - put);
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    if (sync && fsync(fd) != 0) return false;
    if (close(fd) != 0) return false;
    return rename(temp.c_str(), path) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool sync = true;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--no-fsync") == 0) {
        sync = false;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: hand_translator [--no-fsync] source.vst dest.cvsb\n");
        return 2;
    }
    std::unique_ptr<char[]> source;
    std::size_t size = 0;
    if (!readSource(argv[first], source, size)) {
        std::fprintf(stderr, "cannot read %s\n", argv[first]);
        return 1;
    }
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(size + 64));
    Output out{buffer, buffer, {}};
    translate(source.get(), out);
    if (!writeDestination(argv[first + 1], out.start, static_cast<std::size_t>(out.at - out.start), sync)) {
        std::fprintf(stderr, "cannot write %s\n", argv[first + 1]);
        return 1;
    }
    std::free(buffer);
    return 0;
}
