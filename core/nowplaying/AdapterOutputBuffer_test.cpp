/*
 * Tests AdapterOutputBuffer by feeding chunks and comparing the lines returned with the bytes left
 * pending. Fixed cases cover empty lines, carriage returns, zero bytes and lines split across
 * chunks. A seeded random stream checks that every chunking gives the same lines. The rest cover
 * the unfinished-line cap, the head of standard error and reset.
 */
#include "core/nowplaying/AdapterOutputBuffer.hpp"

#include <gtest/gtest.h>

#include <random>

namespace kelo {
namespace {

using Lines = std::vector<std::string>;

// One buffer serves every chunk, so an unfinished line carries into the next call; the lines from
// all calls are collected in order.
Lines feed(AdapterOutputBuffer& buffer, const std::vector<std::string>& chunks) {
    Lines all;
    for (const auto& chunk : chunks) {
        for (auto& line : buffer.appendOutput(chunk)) all.push_back(std::move(line));
    }
    return all;
}

TEST(AdapterOutputBufferTest, SplitsChunksIntoLines) {
    const struct {
        std::vector<std::string> chunks;
        Lines lines;
        // pendingBytes() after the last chunk: in the "one\ntwo" case the held "two" gives 3.
        std::size_t pending;
    } cases[] = {
        {{"a\n\nb\n"}, {"a", "b"}, 0},  // empty lines are skipped
        {{"ab", "c\nd", "e\n"}, {"abc", "de"}, 0},
        {{"x\r\n"}, {"x\r"}, 0},  // a carriage return stays
        {{"\n\n", "\n"}, {}, 0},
        {{"one\ntwo"}, {"one"}, 3},  // an unfinished last line waits
        {{"", "a", "", "\n"}, {"a"}, 0},
        {{std::string("a\0b\n", 4)}, {std::string("a\0b", 3)}, 0},
    };
    for (const auto& c : cases) {
        AdapterOutputBuffer buffer;
        EXPECT_EQ(feed(buffer, c.chunks), c.lines);
        EXPECT_EQ(buffer.pendingBytes(), c.pending);
    }
}

TEST(AdapterOutputBufferTest, AnyChunkingGivesTheSameLines) {
    std::mt19937 random(7);
    std::string stream;
    Lines expected;
    // 300 lines of 0 to 199 random letters. A zero-length line is kept out of the expected lines,
    // as appendOutput skips it. The stream ends with a line feed, so nothing stays pending.
    for (int i = 0; i < 300; ++i) {
        std::string line(random() % 200, 'x');
        for (auto& c : line) c = static_cast<char>('a' + random() % 26);
        stream += line + "\n";
        if (!line.empty()) expected.push_back(line);
    }
    for (int round = 0; round < 20; ++round) {
        AdapterOutputBuffer buffer;
        std::vector<std::string> chunks;
        for (std::size_t at = 0; at < stream.size();) {
            // Rounds 0 to 9 cut chunks of 1 to 7 bytes, so most lines span many chunks. Rounds 10
            // to 19 cut chunks of up to 4,096 bytes, so one chunk holds many lines. substr clamps
            // the last chunk at the end.
            const std::size_t size = 1 + random() % (round < 10 ? 7 : 4096);
            chunks.push_back(stream.substr(at, size));
            at += size;
        }
        EXPECT_EQ(feed(buffer, chunks), expected);
        EXPECT_EQ(buffer.pendingBytes(), 0u);
    }
}

TEST(AdapterOutputBufferTest, AnUnfinishedLineOverTheCapIsDropped) {
    // The number itself, not the constant: a changed cap must fail here.
    constexpr std::size_t cap = 8'000'000;
    {
        AdapterOutputBuffer buffer;
        EXPECT_TRUE(buffer.appendOutput(std::string(cap, 'x')).empty());
        EXPECT_EQ(buffer.pendingBytes(), cap);  // exactly the cap is kept
        const Lines lines = buffer.appendOutput("\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].size(), cap);
    }
    {
        AdapterOutputBuffer buffer;
        // The first chunk ends with exactly the cap held. "y" makes it cap + 1, so the whole
        // unfinished line is dropped and pending falls to 0.
        EXPECT_EQ(feed(buffer, {"ok\n" + std::string(cap, 'x'), "y"}), (Lines{"ok"}));
        EXPECT_EQ(buffer.pendingBytes(), 0u);
        // The rest of the dropped line arrives as a line of its own.
        EXPECT_EQ(feed(buffer, {"tail\nnext\n"}), (Lines{"tail", "next"}));
    }
    {
        AdapterOutputBuffer buffer;
        EXPECT_EQ(feed(buffer, {"ok\n" + std::string(cap + 1, 'x')}), (Lines{"ok"}));
        EXPECT_EQ(buffer.pendingBytes(), 0u);
    }
    {
        // Reached in 4 KiB reads as the runner sees it.
        AdapterOutputBuffer buffer;
        const std::string chunk(4096, 'z');
        std::size_t total = 0;
        // Stops after 1,953 reads, 7,999,488 bytes, the last multiple of 4,096 within the cap. The
        // next read makes 8,003,584 and the line is dropped.
        while (total + chunk.size() <= cap) {
            buffer.appendOutput(chunk);
            total += chunk.size();
        }
        EXPECT_EQ(buffer.pendingBytes(), total);
        buffer.appendOutput(chunk);
        EXPECT_EQ(buffer.pendingBytes(), 0u);
    }
}

TEST(AdapterOutputBufferTest, KeepsTheHeadOfStandardError) {
    // Whole chunks are appended while fewer than 4,096 bytes are held. 4,000 lets the next 1,000
    // in, giving 5,000, and then nothing more. 4,095 lets "ab" in, giving 4,097.
    AdapterOutputBuffer buffer;
    buffer.appendError(std::string(4000, 'e'));
    buffer.appendError(std::string(1000, 'f'));  // crosses the size: kept whole
    EXPECT_EQ(buffer.errorText().size(), 5000u);
    buffer.appendError("dropped");
    EXPECT_EQ(buffer.errorText().size(), 5000u);

    AdapterOutputBuffer edge;
    edge.appendError(std::string(4095, 'e'));
    edge.appendError("ab");
    EXPECT_EQ(edge.errorText().size(), 4097u);
    edge.appendError("c");
    EXPECT_EQ(edge.errorText().size(), 4097u);

    AdapterOutputBuffer bad;
    // 0xFF is not UTF-8, and errorText replaces it with the three bytes of U+FFFD.
    bad.appendError("erro \xFF");
    EXPECT_EQ(bad.errorText(), "erro \xEF\xBF\xBD");
}

TEST(AdapterOutputBufferTest, ResetStartsANewProcessEmpty) {
    AdapterOutputBuffer buffer;
    buffer.appendOutput("partial");
    buffer.appendError("err");
    buffer.reset();
    EXPECT_EQ(buffer.pendingBytes(), 0u);
    EXPECT_EQ(buffer.errorText(), "");
    // Only "x" comes back: the "partial" held before reset does not prefix it.
    EXPECT_EQ(buffer.appendOutput("x\n"), (Lines{"x"}));
}

}  // namespace
}  // namespace kelo
