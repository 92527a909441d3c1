// Lines taken apart from reads of any size, each byte searched once.

#include "app/convert/line_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct Split {
    std::vector<std::string> lines;
    std::string rest;
    std::uint64_t searched = 0;
};

// `input` fed through a LineBuffer in reads of readSize(offered) bytes at most, where
// offered is what Room() offers, as read(2) fills less than it is given.
Split Feed(const std::string& input, std::size_t bufferReadSize,
           const std::function<std::size_t(std::size_t)>& readSize)
{
    LineBuffer buffer(bufferReadSize);
    Split split;
    for (std::size_t at = 0; at < input.size();) {
        const std::span<char> room = buffer.Room();
        EXPECT_FALSE(room.empty());
        const std::size_t n = std::min({readSize(room.size()), room.size(), input.size() - at});
        std::memcpy(room.data(), input.data() + at, n);
        buffer.Added(n);
        at += n;
        while (const std::optional<std::string_view> line = buffer.NextLine())
            split.lines.emplace_back(*line);
    }
    split.rest = buffer.Rest();
    split.searched = buffer.BytesSearched();
    return split;
}

// A pipe hands over at most 64 KiB a read: a line of n bytes takes n / 64 Ki reads, and a
// search that went back to the line's start after each would search it that many times.
TEST(LineBuffer, EachByteIsSearchedOnceHoweverLongTheLine)
{
    const auto pipeReads = [](std::size_t offered) {
        return std::min<std::size_t>(offered, 65536);
    };
    for (const std::size_t size : {std::size_t{2'000'000}, std::size_t{8'000'000}}) {
        SCOPED_TRACE(size);
        std::string line = "0\t" + std::string(size - 3, ' ') + "1";
        const Split split = Feed(line + "\n", std::size_t{1} << 20, pipeReads);
        ASSERT_EQ(split.lines.size(), 1u);
        EXPECT_TRUE(split.lines[0] == line);
        EXPECT_EQ(split.rest, "");
        EXPECT_EQ(split.searched, size + 1);
    }
    // Short lines around a long one: still every byte once.
    const std::string input = "a\nbb\n" + std::string(3'000'000, 'x') + "\nccc\ndd";
    const Split split = Feed(input, std::size_t{1} << 20, pipeReads);
    EXPECT_EQ(split.lines.size(), 4u);
    EXPECT_EQ(split.rest, "dd");
    EXPECT_EQ(split.searched, input.size());
}

// Lines from a few bytes to several times the read size, empty ones and ones ending in
// "\r" among them, in reads of random sizes down to one byte: every line comes out whole,
// in order, and what follows the last line feed is left over.
TEST(LineBuffer, LinesComeOutWholeWhateverTheReads)
{
    constexpr std::size_t kReadSize = 4096;
    std::mt19937_64 random(65536);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> lines;
        std::string input;
        for (int i = 0; i < 300; ++i) {
            const std::size_t length =
                random() % 10 == 0 ? random() % (3 * kReadSize) : random() % 40;
            std::string line(length, ' ');
            for (char& c : line)
                c = static_cast<char>('!' + random() % 90);
            if (length > 0 && random() % 4 == 0)
                line.back() = '\r';
            input += line + "\n";
            lines.push_back(std::move(line));
        }
        const std::string last = round % 2 == 0 ? "" : "no line feed";
        input += last;
        const std::size_t largest = round < 10 ? kReadSize : 1 + random() % 16;
        const Split split =
            Feed(input, kReadSize, [&](std::size_t) { return 1 + random() % largest; });
        EXPECT_TRUE(split.lines == lines);
        EXPECT_EQ(split.rest, last);
        EXPECT_EQ(split.searched, input.size());
    }
}

}  // namespace
