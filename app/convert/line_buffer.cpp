#include "app/convert/line_buffer.h"

#include <emmintrin.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cerrno>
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
    if (capacity_ - searchedTo_ >= sizeof(__m128i)) {
        // Most lines are shorter than 16 bytes: one compare finds their end, where a call
        // of memchr would cost more than the search. Bytes past end_ are still inside the
        // mapping; they are read but masked off.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        auto lineFeeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
        if (unsearched < sizeof(__m128i))
            lineFeeds &= (1U << unsearched) - 1;
        if (lineFeeds != 0)
            lf = from + std::countr_zero(lineFeeds);
        else if (unsearched > sizeof(__m128i))
            lf = std::memchr(from + sizeof(__m128i), '\n', unsearched - sizeof(__m128i));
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
