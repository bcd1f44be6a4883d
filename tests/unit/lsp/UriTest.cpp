// File URIs and paths: percent-encoding both ways, hosts, and what is no
// file URI.
#include <gtest/gtest.h>

#include "lsp/Uri.h"

namespace {

// The rows of the first test must convert exactly in both directions, so their URIs are spelled
// just as uriFromPath writes them, with an empty host and upper-case hex digits. Forms that are
// only read, or only written, stand in the later tests, one direction each.
TEST(Uri, PathsAndUrisBothWays) {
    struct Case {
        const char* uri;
        const char* path;
    };
#ifdef _WIN32
    const Case cases[] = {{"file:///C:/a%20b/c%23.vst", "C:/a b/c#.vst"}, {"file:///D:/x", "D:/x"}};
#else
    // Escapes stand for single bytes, so a two-byte character takes two of them, and "%25" is
    // decoded once, to a plain '%'.
    const Case cases[] = {{"file:///a%20b/c%23.vst", "/a b/c#.vst"},
                          {"file:///%C3%A9t%C3%A9/x", "/\xC3\xA9t\xC3\xA9/x"},
                          {"file:///a%25/100%25", "/a%/100%"}};
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(vst::lsp::pathFromUri(c.uri), c.path);
        EXPECT_EQ(vst::lsp::uriFromPath(c.path), c.uri);
    }
}

TEST(Uri, ReadsWhatClientsSend) {
    EXPECT_EQ(vst::lsp::pathFromUri("FILE:///a/b"), "/a/b");
    EXPECT_EQ(vst::lsp::pathFromUri("file://localhost/a/b"), "/a/b");
    EXPECT_EQ(vst::lsp::pathFromUri("file://server/share/b"), "//server/share/b");
    EXPECT_EQ(vst::lsp::pathFromUri("file:///a/b?query#part"), "/a/b");
    EXPECT_EQ(vst::lsp::pathFromUri("file:///a%2"), "/a%2");  // a cut escape stays as written
    // An empty path is the answer for a URI of another scheme.
    EXPECT_EQ(vst::lsp::pathFromUri("untitled:Untitled-1"), "");
}

#ifdef _WIN32
TEST(Uri, TakesBackslashesAndEscapedDriveColons) {
    EXPECT_EQ(vst::lsp::uriFromPath("C:\\a\\b.vst"), "file:///C:/a/b.vst");
    EXPECT_EQ(vst::lsp::pathFromUri("file:///c%3A/a"), "c:/a");
}
#endif

}  // namespace
