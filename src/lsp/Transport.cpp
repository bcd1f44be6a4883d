// Reading and writing the framed messages declared in Transport.h.
#include "lsp/Transport.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vst::lsp {

int MemorySource::get() {
    if (at_ >= bytes_.size()) return -1;
    return static_cast<unsigned char>(bytes_[at_++]);
}

std::size_t MemorySource::read(char* buffer, std::size_t count) {
    const std::size_t n = std::min(count, bytes_.size() - at_);
    if (n > 0) std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A decimal length of digits only; false when it is empty, holds anything
// else, or does not fit.
bool parseLength(std::string_view text, std::size_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::size_t>(c - '0');
        if (value > (static_cast<std::size_t>(-1) - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

}  // namespace

// One header line without its line end (LF or CR LF); a line longer than
// the limit is read to its end but kept only up to the limit.
MessageReader::Line MessageReader::readLine(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c = source_.get();
    if (c < 0) return Line::End;
    while (c >= 0 && c != '\n') {
        if (line.size() < limits_.maxHeaderLine)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
        c = source_.get();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (c < 0 && line.empty()) return Line::End;
    return line.empty() && !tooLong ? Line::Blank : Line::Text;
}

MessageReader::Outcome MessageReader::next(std::string& body, std::string& fault) {
    body.clear();
    fault.clear();
    std::string line;
    std::size_t lines = 0;
    std::size_t length = 0;
    bool haveLength = false;
    for (;;) {
        bool tooLong = false;
        const Line kind = readLine(line, tooLong);
        if (kind == Line::End) return Outcome::End;
        if (kind == Line::Blank) {
            if (lines == 0) continue;  // blank lines between messages
            break;
        }
        ++lines;
        if (!fault.empty()) continue;  // the block is refused; read to its end
        if (tooLong) {
            fault = "a header line is too long";
        } else if (lines > limits_.maxHeaderLines) {
            fault = "too many header lines";
        } else {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) {
                fault = "a header line without a colon";
                continue;
            }
            const std::string_view name = trimmed(std::string_view(line).substr(0, colon));
            const std::string_view value = trimmed(std::string_view(line).substr(colon + 1));
            if (equalsIgnoringCase(name, "Content-Length")) {
                if (haveLength)
                    fault = "Content-Length is given twice";
                else if (!parseLength(value, length))
                    fault = "Content-Length is not a number";
                haveLength = true;
            }
            // Content-Type and any other header are taken as they are: the
            // body is UTF-8 JSON whatever they say.
        }
    }
    if (!fault.empty()) return Outcome::Fault;
    if (!haveLength) {
        fault = "a header block without Content-Length";
        return Outcome::Fault;
    }
    // A body grows as its bytes arrive, so that a length the input does not
    // deliver costs no memory.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    if (length > limits_.maxBody) {
        char discard[4096];
        std::size_t left = length;
        while (left > 0) {
            const std::size_t want = std::min(left, sizeof discard);
            const std::size_t got = source_.read(discard, want);
            left -= got;
            if (got < want) return Outcome::End;
        }
        fault = "a message of " + std::to_string(length) + " bytes is larger than the limit of " +
                std::to_string(limits_.maxBody);
        return Outcome::Fault;
    }
    std::size_t have = 0;
    while (have < length) {
        const std::size_t want = std::min(length - have, kStep);
        body.resize(have + want);
        const std::size_t got = source_.read(&body[have], want);
        have += got;
        if (got < want) {
            body.clear();
            return Outcome::End;
        }
    }
    return Outcome::Message;
}

void MessageWriter::send(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body);
    const std::lock_guard<std::mutex> lock(mutex_);
    sink_(framed);
}

}  // namespace vst::lsp
