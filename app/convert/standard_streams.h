#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

// The program's standard streams at the level of POSIX descriptors: every read and write
// that the system interrupts, or that a non-blocking descriptor answers with EAGAIN, is
// tried again, so nothing is lost and nothing waits longer than it must.

// Reads and writes of 128 KiB: the buffers' pages are faulted in once and then reused, and
// a stream of a million lines takes a quarter of the page faults that 1 MiB took (each
// one dearer than the read or write calls the smaller blocks add).
inline constexpr std::size_t kBlockSize = std::size_t{1} << 17;

// Writes all of `data` to `fd`. Throws std::system_error when a write fails.
void WriteAll(int fd, std::string_view data);

// Writes to standard error, as far as it goes. A message that cannot be written changes
// nothing: the exit code stays the one the conversion earned.
void Complain(std::string_view text) noexcept;

// Standard output in large blocks, sent whenever the input pauses (see ReadSome).
class Output {
public:
    Output();

    // Room for n (at most kBlockSize) characters; Commit tells where the line ends.
    char* Reserve(std::size_t n)
    {
        if (kBlockSize - used_ < n)
            Flush();
        return buffer_.get() + used_;
    }

    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    // `line` and a line feed.
    void Line(std::string_view line);

    void Flush();

    // After a failure elsewhere (a read, memory), the answers already computed still go
    // out before the program reports it. A failure of this write is not reported: the
    // first failure is the one the caller hears of.
    void FlushAfterFailure() noexcept;

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool writeFailed_ = false;
};

// Reads what there is of `fd` into `into`; 0 at the end of the input. Before a read that
// would wait, the answers held in `out` leave: a program that writes a line and waits for
// its answer gets it, while a steady feed still reads and writes in large blocks. Throws
// std::system_error when a read fails.
std::size_t ReadSome(int fd, std::span<char> into, Output& out);
