#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Input taken apart into lines, in time and memory linear in the length of any line.
// The search for a line feed resumes where the last one stopped, so each byte is searched
// once however many reads a line takes. The storage grows by remapping its pages, not by
// copying them, and a read never asks for more than `readSize` bytes, so only the pages
// of the longest line and one read's worth are ever touched.
class LineBuffer {
public:
    explicit LineBuffer(std::size_t readSize);
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    // Where the next read goes, at most `readSize` bytes and never empty. Moves the
    // unfinished line to the front, and grows the storage when that line fills it.
    // Throws std::system_error when the storage cannot grow.
    std::span<char> Room();

    // `n` bytes were read into Room().
    void Added(std::size_t n) noexcept { end_ += n; }

    // The next whole line, without its line feed; nullopt until one is complete.
    std::optional<std::string_view> NextLine() noexcept;

    // What follows the last line feed: once the input has ended, a last line without one.
    std::string_view Rest() const noexcept { return {data_ + begin_, end_ - begin_}; }

    // Bytes searched for a line feed so far, for the test that holds this to one search a
    // byte.
    std::uint64_t BytesSearched() const noexcept { return searched_; }

private:
    const std::size_t readSize_;
    std::size_t capacity_;
    char* data_;
    std::size_t begin_ = 0;       // where the unfinished line starts
    std::size_t searchedTo_ = 0;  // [begin_, searchedTo_) holds no line feed
    std::size_t end_ = 0;         // [0, end_) has been read
    std::uint64_t searched_ = 0;
};
