#pragma once

#include <cstdint>

#include <fpu_control.h>
#include <xmmintrin.h>

// The floating-point state a command reads and computes under: the x87 unit at extended
// precision and round to nearest, and SSE at round to nearest with flush-to-zero and
// denormals-are-zero off; in both units every exception masked. Linux starts every
// thread so, but any library loaded into the process (a plug-in, a driver) may leave
// 53-bit precision or another rounding mode behind, and the C library's strtold_l rounds
// by the x87 mode it finds. A library may also unmask exceptions (feenableexcept): then
// the overflow of reading 1e4999, the underflow of 1e-400, a subnormal operand or any
// inexact result would trap. Nothing here relies on a trap: overflow is found from the
// value (FitsInDouble), so masked exceptions lose nothing.

namespace fp_environment {

// x87 control word: the six exception masks (bits 0-5), precision control (bits 8-9) and
// rounding control (bits 10-11).
inline constexpr std::uint16_t kX87Fields = 0x0F3F;
inline constexpr std::uint16_t kX87Ours = _FPU_EXTENDED | _FPU_RC_NEAREST | 0x003F;

// x87 status word: the six exception flags, the stack fault and the error summary.
inline constexpr std::uint16_t kX87Flags = 0x00FF;

// MXCSR: denormals-are-zero (bit 6), the six exception masks (bits 7-12), rounding
// control (bits 13-14), flush-to-zero (bit 15); ours has the masks set and the rest 0.
inline constexpr std::uint32_t kMxcsrFields = 0xFFC0;
inline constexpr std::uint32_t kMxcsrOurs = 0x1F80;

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

inline std::uint16_t X87StatusWord() noexcept
{
    std::uint16_t word = 0;
    asm volatile("fnstsw %0" : "=m"(word)::"memory");
    return word;
}

// Replaces the x87 status flags (kX87Flags) by those given. The environment is stored
// and loaded whole so that the register stack's tags stay as they are.
inline void SetX87Flags(std::uint16_t flags) noexcept
{
    if ((flags & kX87Flags) == 0) {
        asm volatile("fnclex" ::: "memory");
        return;
    }
    struct {
        std::uint16_t control, unused1, status, unused2;
        std::uint32_t rest[5];
    } environment;
    asm volatile("fnstenv %0" : "=m"(environment)::"memory");
    environment.status =
        static_cast<std::uint16_t>((environment.status & ~kX87Flags) | (flags & kX87Flags));
    asm volatile("fldenv %0" ::"m"(environment) : "memory");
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

// Sets our state for its lifetime, then gives the caller's back whole: control fields
// and exception flags, so a caller never finds flags that the command raised, and one
// that unmasked an exception is not trapped by them afterwards. Flags the caller had
// stay set.
class FloatingPointGuard {
public:
    // Whether the state differs from ours in a field the guard sets: two reads and two
    // tests, so that a command in the usual state can skip the guard altogether. There
    // it leaves its sticky flags raised, as any C library function does; with every
    // exception masked they trap nothing.
    static bool Needed() noexcept
    {
        using namespace fp_environment;
        return (X87ControlWord() & kX87Fields) != kX87Ours
               || (Mxcsr() & kMxcsrFields) != kMxcsrOurs;
    }

    FloatingPointGuard() noexcept
        : callerX87Control_(fp_environment::X87ControlWord()),
          callerX87Status_(fp_environment::X87StatusWord()),
          callerMxcsr_(fp_environment::Mxcsr())
    {
        using namespace fp_environment;
        SetX87ControlWord(static_cast<std::uint16_t>((callerX87Control_ & ~kX87Fields) | kX87Ours));
        SetMxcsr((callerMxcsr_ & ~kMxcsrFields) | kMxcsrOurs);
    }

    ~FloatingPointGuard()
    {
        using namespace fp_environment;
        // Flags first, while every exception is still masked.
        if (((X87StatusWord() ^ callerX87Status_) & kX87Flags) != 0)
            SetX87Flags(callerX87Status_);
        SetX87ControlWord(callerX87Control_);
        SetMxcsr(callerMxcsr_);
    }

    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
    std::uint16_t callerX87Control_;
    std::uint16_t callerX87Status_;
    std::uint32_t callerMxcsr_;
};
