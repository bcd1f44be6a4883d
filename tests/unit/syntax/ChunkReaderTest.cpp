#include "syntax/ChunkReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chunks/NodeKinds.h"
#include "syntax/ModuleBytes.h"

namespace vst {
namespace {

using test::Bytes;
using test::cat;
using test::chunk;
using test::header;

// Records every chunk handed on (as its offset in the outermost buffer) and
// every problem reported; optionally walks each payload as sub-chunks.
class RecordingReader : public ChunkReader {
public:
    explicit RecordingReader(const Bytes& data, bool descend = false)
        : base_(data.data()), descend_(descend) {}

    void walk(const Bytes& data) {
        readChunks(data.data(), static_cast<std::int32_t>(data.size()));
    }

    void onChunk(const std::uint8_t* c) override {
        offsets.push_back(c - base_);
        if (offsets.size() == stopAfter) stopWalks();
        const std::uint32_t size = c[2] | c[3] << 8 | c[4] << 16 | c[5] << 24;
        maxDepth = std::max(maxDepth, walkDepth());
        if (descend_) readChunks(c + 6, static_cast<std::int32_t>(size - 6));
    }

    std::vector<std::ptrdiff_t> offsets;
    std::vector<ChunkProblem> problems;
    std::vector<std::ptrdiff_t> problemOffsets;  // where each problem was met
    std::vector<std::int32_t> problemLeft;       // and the bytes left there
    std::int32_t maxDepth = 0;
    std::size_t stopAfter = 0;  // stopWalks() after this many chunks (0: never)

protected:
    void onBadChunk(ChunkProblem problem, const std::uint8_t* at, std::int32_t left) override {
        problems.push_back(problem);
        problemOffsets.push_back(at - base_);
        problemLeft.push_back(left);
    }

private:
    const std::uint8_t* base_;
    bool descend_;
};

struct WalkCase {
    const char* name;
    Bytes data;
    std::vector<std::ptrdiff_t> offsets;  // chunks handed on, in order
    std::vector<ChunkProblem> problems;
};

// A case shows as its name in test listings and failures.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class WalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkTest, HandsOnTheChunksThatTheSizesLeadTo) {
    const WalkCase& c = GetParam();
    RecordingReader reader(c.data);
    reader.walk(c.data);
    EXPECT_EQ(reader.offsets, c.offsets);
    EXPECT_EQ(reader.problems, c.problems);
}

const ChunkProblem kBad = ChunkProblem::BadSize;

INSTANTIATE_TEST_SUITE_P(
    ChunkReader, WalkTest,
    ::testing::Values(
        WalkCase{"Empty", {}, {}, {}},
        WalkCase{"FiveBytes", Bytes{1, 0, 6, 0, 0}, {}, {}},
        WalkCase{"OneEmptyChunk", chunk(1), {0}, {}},
        WalkCase{"TenThenSix", cat({chunk(1, {Bytes(4)}), chunk(2)}), {0, 10}, {}},
        WalkCase{"FiveTrailingBytesIgnored", cat({chunk(1, {Bytes(4)}), Bytes(5, 0xEE)}), {0},
                 {}},
        WalkCase{"SixTrailingBytesFormAChunk", cat({chunk(1, {Bytes(4)}), header(9, 6)}),
                 {0, 10}, {}},
        WalkCase{"SizeZeroStopsTheWalk", cat({header(1, 0), chunk(2)}), {}, {kBad}},
        WalkCase{"SizeFiveStopsTheWalk", cat({chunk(1), header(1, 5), chunk(2)}), {0}, {kBad}},
        WalkCase{"SizePastTheEnd", cat({chunk(1), header(2, 13), Bytes(6)}), {0}, {kBad}},
        WalkCase{"SizeOfAllOnes", cat({header(2, 0xFFFFFFFFu), Bytes(6)}), {}, {kBad}},
        WalkCase{"SizeExactlyToTheEnd", cat({header(2, 12), Bytes(6)}), {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkReaderTest, NegativeOrShortLengthHandsOnNothing) {
    const Bytes data = chunk(1, {Bytes(10)});
    RecordingReader reader(data);
    reader.readChunks(data.data(), -1);
    reader.readChunks(data.data(), 5);
    reader.readChunks(nullptr, 16);
    EXPECT_TRUE(reader.offsets.empty());
    EXPECT_TRUE(reader.problems.empty());
}

TEST(ChunkReaderTest, ChildReachingPastItsParentEndsOnlyTheChildWalk) {
    // The parent holds one good child and one whose size reaches into the
    // parent's sibling; the sibling is still handed on.
    const Bytes data = cat({header(1, 6 + 6 + 8), chunk(2), header(3, 20), Bytes(2), chunk(4)});
    RecordingReader reader(data, /*descend=*/true);
    reader.walk(data);
    EXPECT_EQ(reader.offsets, (std::vector<std::ptrdiff_t>{0, 6, 20}));
    EXPECT_EQ(reader.problems, std::vector<ChunkProblem>{kBad});
    // The problem is met at the damaged child's header, 8 bytes before the
    // end of the parent's payload.
    EXPECT_EQ(reader.problemOffsets, std::vector<std::ptrdiff_t>{12});
    EXPECT_EQ(reader.problemLeft, std::vector<std::int32_t>{8});
}

TEST(ChunkReaderTest, StoppedWalksHandOnNothingMore) {
    // Stopped inside the second level: neither the rest of that payload, nor
    // the outer chunk's sibling, nor a later walk is handed on.
    const Bytes data = cat({chunk(1, {chunk(2), chunk(3)}), chunk(4)});
    RecordingReader reader(data, true);
    reader.stopAfter = 2;
    reader.walk(data);
    EXPECT_EQ(reader.offsets, (std::vector<std::ptrdiff_t>{0, 6}));
    reader.walk(data);
    EXPECT_EQ(reader.offsets.size(), 2u);
    EXPECT_TRUE(reader.problems.empty());
}

TEST(ChunkReaderTest, NestedWalksRunDepthFirst) {
    const Bytes data = cat({chunk(1, {chunk(2, {chunk(3)}), chunk(4)}), chunk(5)});
    RecordingReader reader(data, true);
    reader.walk(data);
    EXPECT_EQ(reader.offsets, (std::vector<std::ptrdiff_t>{0, 6, 12, 18, 24}));
    EXPECT_EQ(reader.maxDepth, 3);
}

// n chunks, each the only content of the one around it.
Bytes nested(std::int32_t n) {
    Bytes data(static_cast<std::size_t>(n) * 6);
    for (std::int32_t level = 0; level < n; ++level) {
        const Bytes h = header(0xFFFF, static_cast<std::uint32_t>((n - level) * 6));
        std::copy(h.begin(), h.end(), data.begin() + level * 6);
    }
    return data;
}

TEST(ChunkReaderTest, NestingUpToTheLimitIsWalked) {
    const Bytes data = nested(ChunkReader::kMaxWalkDepth);
    RecordingReader reader(data, true);
    reader.walk(data);
    EXPECT_EQ(reader.offsets.size(), static_cast<std::size_t>(ChunkReader::kMaxWalkDepth));
    EXPECT_TRUE(reader.problems.empty());
}

TEST(ChunkReaderTest, NestingBeyondTheLimitIsRefusedOnce) {
    const Bytes data = nested(ChunkReader::kMaxWalkDepth + 50);
    RecordingReader reader(data, true);
    reader.walk(data);
    EXPECT_EQ(reader.offsets.size(), static_cast<std::size_t>(ChunkReader::kMaxWalkDepth));
    EXPECT_EQ(reader.problems, std::vector<ChunkProblem>{ChunkProblem::TooDeep});
    // The depth count is back at zero: the same reader walks again in full.
    reader.offsets.clear();
    reader.walk(chunk(1));
    EXPECT_EQ(reader.offsets.size(), 1u);
}

TEST(ChunkReaderTest, ReadStringReturnsTheTextAndStepsOverItsNul) {
    const Bytes data = cat({test::str("abc"), test::str(""), Bytes{'x'}});
    ChunkReader reader;
    const std::uint8_t* pos = data.data();
    EXPECT_STREQ(reader.readString(pos), "abc");
    EXPECT_EQ(pos, data.data() + 4);
    EXPECT_STREQ(reader.readString(pos), "");
    EXPECT_EQ(pos, data.data() + 5);
}

TEST(ChunkReaderTest, ReadIntIsLittleEndianSignedAndDoesNotMove) {
    const Bytes data = cat({test::i32(-2), test::u32(0x12345678)});
    ChunkReader reader;
    const std::uint8_t* pos = data.data();
    EXPECT_EQ(reader.readInt(pos), -2);
    EXPECT_EQ(reader.readInt(pos), -2);
    EXPECT_EQ(pos, data.data());
    pos += 4;
    EXPECT_EQ(reader.readInt(pos), 0x12345678);
}

}  // namespace
}  // namespace vst
