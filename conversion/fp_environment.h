#pragma once

#include <cstdint>

#include <fpu_control.h>
#include <xmmintrin.h>

// The floating-point state a command reads and computes under: the x87 unit at extended
// precision and round to nearest, and SSE at round to nearest with flush-to-zero and
// denormals-are-zero off. Linux starts every thread so, but any library loaded into the
// process (a plug-in, a driver) may leave 53-bit precision or another rounding mode
// behind, and the C library's strtold_l rounds by the x87 mode it finds.
//
// Only these fields are ours. The exception masks stay as the caller keeps them (nothing
// the command does raises an unmasked exception under the default masks), and so do the
// sticky status flags.

namespace fp_environment {

// x87 control word: precision control (bits 8-9) and rounding control (bits 10-11).
inline constexpr std::uint16_t kX87Fields = 0x0F00;
inline constexpr std::uint16_t kX87Ours = _FPU_EXTENDED | _FPU_RC_NEAREST;

// MXCSR: denormals-are-zero (bit 6), rounding control (bits 13-14), flush-to-zero (bit 15);
// ours has all of them 0.
inline constexpr std::uint32_t kMxcsrFields = 0x0040 | 0x6000 | 0x8000;

inline std::uint16_t X87ControlWord() noexcept
{
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

// The asm statements say nothing about the arithmetic around them, so each write of a
// control register is also a compiler barrier: no computation moves across it.
inline void SetX87ControlWord(std::uint16_t word) noexcept
{
    fpu_control_t value = word;
    asm volatile("" ::: "memory");
    _FPU_SETCW(value);
    asm volatile("" ::: "memory");
}

inline std::uint32_t Mxcsr() noexcept
{
    return _mm_getcsr();
}

inline void SetMxcsr(std::uint32_t value) noexcept
{
    asm volatile("" ::: "memory");
    _mm_setcsr(value);
    asm volatile("" ::: "memory");
}

}  // namespace fp_environment

// Sets our fields for its lifetime and gives the caller's back. A register is written only
// where it differs.
class FloatingPointGuard {
public:
    // Whether the state differs from ours in a field the guard sets: two reads and two
    // tests, so that a command in the usual state can skip the guard altogether.
    static bool Needed() noexcept
    {
        using namespace fp_environment;
        return (X87ControlWord() & kX87Fields) != kX87Ours || (Mxcsr() & kMxcsrFields) != 0;
    }

    FloatingPointGuard() noexcept
        : callerX87_(fp_environment::X87ControlWord()),
          callerMxcsr_(fp_environment::Mxcsr())
    {
        using namespace fp_environment;
        if ((callerX87_ & kX87Fields) != kX87Ours)
            SetX87ControlWord(static_cast<std::uint16_t>((callerX87_ & ~kX87Fields) | kX87Ours));
        if ((callerMxcsr_ & kMxcsrFields) != 0)
            SetMxcsr(callerMxcsr_ & ~kMxcsrFields);
    }

    ~FloatingPointGuard()
    {
        using namespace fp_environment;
        if ((callerX87_ & kX87Fields) != kX87Ours)
            SetX87ControlWord(callerX87_);
        // The status flags the command raised stay; only the control fields go back.
        if ((callerMxcsr_ & kMxcsrFields) != 0)
            SetMxcsr((Mxcsr() & ~kMxcsrFields) | (callerMxcsr_ & kMxcsrFields));
    }

    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
    std::uint16_t callerX87_;
    std::uint32_t callerMxcsr_;
};
