// The comments of a text as the parser reads them, each byte for byte with
// its '<' and '>', in order: what formatting must keep.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/ParseListener.h"

namespace vst::test {

class CommentList : public ParseListener {
public:
    explicit CommentList(const std::string& text) : text_(text) {}
    void comment(TextSpan range, std::string_view) override {
        comments.push_back(text_.substr(range.begin, range.end - range.begin));
    }
    std::vector<std::string> comments;

private:
    const std::string& text_;
};

}  // namespace vst::test
