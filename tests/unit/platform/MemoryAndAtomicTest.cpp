// Fixed memory blocks and the atomic 32-bit counters of the platform layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace vst::platform {
namespace {

// Each block is filled from its first byte to its last, so sizes from 1 byte to 1 MiB are tested
// as usable memory and not just as a pointer that is not null.
TEST(FixedMemory, BlocksAreWritableAndFreedByTheOtherSide) {
    for (std::size_t size : {std::size_t{1}, std::size_t{17}, std::size_t{4096}, std::size_t{1} << 20}) {
        auto* block = static_cast<std::uint8_t*>(fixedAlloc(size));
        ASSERT_NE(block, nullptr) << size;
        std::memset(block, 0xA5, size);
        EXPECT_EQ(block[size - 1], 0xA5);
        fixedFree(block);
    }
}

// Asking for zero bytes must still give a pointer other than null, which is freed like that of a
// larger block.
TEST(FixedMemory, ZeroBytesAndFreeingNoneAreHarmless) {
    void* block = fixedAlloc(0);
    EXPECT_NE(block, nullptr);
    fixedFree(block);
    fixedFree(nullptr);
}

// A block grown or shrunk keeps its contents up to the smaller size.
TEST(FixedMemory, ResizedBlocksKeepTheirContents) {
    auto* block = static_cast<std::uint8_t*>(fixedAlloc(100));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) block[i] = static_cast<std::uint8_t>(i);
    // The pointer is taken anew from each resize, because the block may have moved.
    block = static_cast<std::uint8_t*>(fixedResize(block, std::size_t{1} << 22));
    ASSERT_NE(block, nullptr);
    block[(std::size_t{1} << 22) - 1] = 0xEE;
    block = static_cast<std::uint8_t*>(fixedResize(block, 50));
    ASSERT_NE(block, nullptr);
    int wrong = 0;
    // Mismatches are counted, so a damaged block gives one failure instead of up to fifty.
    for (int i = 0; i < 50; ++i) wrong += block[i] != i;
    EXPECT_EQ(wrong, 0);
    fixedFree(block);
}

TEST(FixedMemory, BlocksAreAlignedForTheRecordsPostedInThem) {
    for (int i = 0; i < 16; ++i) {
        void* block = fixedAlloc(static_cast<std::size_t>(i) + 1);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(void*), 0u);
        fixedFree(block);
    }
}

// The count passes below zero, so the counter must be signed and must not stop at 0.
TEST(Atomic, IncrementAndDecrementAnswerTheNewValue) {
    volatile std::int32_t value = 0;
    EXPECT_EQ(atomicIncrement(&value), 1);
    EXPECT_EQ(atomicIncrement(&value), 2);
    EXPECT_EQ(atomicDecrement(&value), 1);
    EXPECT_EQ(atomicDecrement(&value), 0);
    EXPECT_EQ(atomicDecrement(&value), -1);
    EXPECT_EQ(value, -1);
}

TEST(Atomic, NoUpdateIsLostBetweenThreads) {
    volatile std::int32_t value = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&value, t] {
            for (int i = 0; i < kRounds; ++i) {
                if (t % 2 == 0) {
                    atomicIncrement(&value);
                    atomicIncrement(&value);
                } else {
                    atomicDecrement(&value);
                }
            }
        });
    for (auto& thread : threads) thread.join();
    // Threads 0 and 2 add 2 in each round, threads 1 and 3 take 1 away: 2 * 200000 - 2 * 100000 =
    // 200000, which is 4 / 2 * 100000. A lost update would leave another total.
    EXPECT_EQ(value, kThreads / 2 * kRounds);
}

}  // namespace
}  // namespace vst::platform
