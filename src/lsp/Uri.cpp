// File URIs and paths, as declared in Uri.h.
#include "lsp/Uri.h"

#include <cctype>

namespace vst::lsp {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isDriveLetterPath(std::string_view path) {
    return path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) &&
           path[2] == ':';
}

}  // namespace

std::string pathFromUri(std::string_view uri) {
    if (!startsWithIgnoringCase(uri, "file://")) return {};
    std::string_view rest = uri.substr(7);
    // The authority: empty or "localhost" for a local file; any other host
    // is kept as the start of a network path ("//host/share").
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    std::string path;
    if (!host.empty() && host != "localhost") path = "//" + std::string(host);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The query and fragment are cut off before decoding, so an escaped "%23" survives as a '#' in
    // the path.
    const std::size_t end = rest.find_first_of("?#");
    rest = rest.substr(0, end);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands; "%41" becomes 'A' (4 * 16
        // + 1), while a trailing "%4" stays "%4".
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2])));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
#ifdef _WIN32
    // Tested after decoding, so that "/C%3A/a" also loses its slash and gives "C:/a".
    if (isDriveLetterPath(path)) path.erase(0, 1);
#endif
    return path;
}

std::string uriFromPath(std::string_view path) {
    std::string normal(path);
#ifdef _WIN32
    for (char& c : normal)
        if (c == '\\') c = '/';
    if (normal.size() >= 2 && normal[1] == ':') normal.insert(0, "/");
#endif
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (std::size_t i = 0; i < normal.size(); ++i) {
        // Unsigned, so that bytes above 127 shift to a nibble from 0 to 15 and index kHex within
        // bounds: 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(normal[i]);
        // A colon stays plain only at index 2 of a path such as "/C:/a"; elsewhere it becomes
        // "%3A".
        const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~' ||
                           (c == ':' && i == 2 && isDriveLetterPath(normal));
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri;
}

}  // namespace vst::lsp
