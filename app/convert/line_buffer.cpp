#include "app/convert/line_buffer.h"

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace {

char* Map(std::size_t size)
{
    void* const data =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "cannot allocate the input buffer");
    return static_cast<char*>(data);
}

constexpr std::size_t kBlock = 16;

// Where the first line feed is among the kBlock bytes at `from`; kBlock where there is none.
std::size_t FirstLineFeed(const char* from) noexcept
{
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const auto lineFeeds =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
    return lineFeeds != 0 ? static_cast<std::size_t>(std::countr_zero(lineFeeds)) : kBlock;
#else
    // Eight bytes at a time in plain integers: a line feed turns into a zero byte, and the
    // first zero byte sets the top bit of its byte (the borrow may set bits above it, never
    // below). Read so that the first byte is the lowest on either byte order.
    constexpr std::uint64_t ones = 0x0101010101010101;
    for (std::size_t at = 0; at < kBlock; at += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, from + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        word ^= ones * '\n';
        const std::uint64_t zeros = (word - ones) & ~word & (ones * 0x80);
        if (zeros != 0)
            return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    }
    return kBlock;
#endif
}

}  // namespace

LineBuffer::LineBuffer(std::size_t readSize)
    : readSize_(readSize),
      capacity_(readSize),
      data_(Map(readSize))
{}

LineBuffer::~LineBuffer()
{
    ::munmap(data_, capacity_);
}

std::span<char> LineBuffer::Room()
{
    // Only the unfinished line moves, and after that it starts at the front until it is
    // whole, so no byte moves twice.
    if (begin_ > 0) {
        std::memmove(data_, data_ + begin_, end_ - begin_);
        end_ -= begin_;
        searchedTo_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        // The kernel moves the pages themselves: nothing is copied, and a page is
        // resident only once a read has written to it.
        void* const grown = ::mremap(data_, capacity_, 2 * capacity_, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot hold a line of more than " + std::to_string(end_)
                                        + " bytes");
        }
        data_ = static_cast<char*>(grown);
        capacity_ *= 2;
        // Only a line longer than a read gets here. In pages of 2 MiB a read faults in a
        // new page once in 32 reads instead of 16 times in each: most of the system time
        // a long line took went to those faults. A hint; where the kernel declines, the
        // pages stay small.
        ::madvise(data_, capacity_, MADV_HUGEPAGE);
    }
    return {data_ + end_, std::min(readSize_, capacity_ - end_)};
}

std::optional<std::string_view> LineBuffer::NextLine() noexcept
{
    const char* const from = data_ + searchedTo_;
    const std::size_t unsearched = end_ - searchedTo_;
    const void* lf = nullptr;
    if (capacity_ - searchedTo_ >= kBlock) {
        // Most lines are shorter than 16 bytes: one compare finds their end, where a call
        // of memchr would cost more than the search. Bytes past end_ are still inside the
        // mapping; they are read but not taken.
        const std::size_t at = FirstLineFeed(from);
        if (at < kBlock && at < unsearched)
            lf = from + at;
        else if (unsearched > kBlock)
            lf = std::memchr(from + kBlock, '\n', unsearched - kBlock);
    } else {
        lf = std::memchr(from, '\n', unsearched);
    }
    if (lf == nullptr) {
        searched_ += end_ - searchedTo_;
        searchedTo_ = end_;
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - data_);
    searched_ += at + 1 - searchedTo_;
    const std::string_view line(data_ + begin_, at - begin_);
    begin_ = searchedTo_ = at + 1;
    return line;
}
