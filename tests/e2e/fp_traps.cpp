// Preloaded into the program by fp_traps.sh: what a library that enables floating-point
// traps does when it is loaded. ORVANE_TEST_FP_TRAPS names the exceptions to unmask in
// the x87 unit and in SSE, comma-separated: invalid, denormal, divbyzero, overflow,
// underflow, precision. feenableexcept cannot unmask the denormal operand exception, so
// the control registers are written directly.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fpu_control.h>
#include <xmmintrin.h>

namespace {

struct Trap {
    const char* name;
    std::uint16_t bit;  // in the x87 control word; SSE's mask is seven bits higher
};

constexpr Trap kTraps[] = {{"invalid", 0x01},  {"denormal", 0x02},  {"divbyzero", 0x04},
                           {"overflow", 0x08}, {"underflow", 0x10}, {"precision", 0x20}};

[[gnu::constructor]] void EnableTraps()
{
    const char* const names = std::getenv("ORVANE_TEST_FP_TRAPS");
    if (names == nullptr)
        return;
    std::uint16_t bits = 0;
    for (const Trap& trap : kTraps) {
        if (std::strstr(names, trap.name) != nullptr)
            bits |= trap.bit;
    }
    // No flag left raised, or the first instruction after the unmasking would trap.
    asm volatile("fnclex");
    fpu_control_t control = 0;
    _FPU_GETCW(control);
    control &= ~static_cast<fpu_control_t>(bits);
    _FPU_SETCW(control);
    _mm_setcsr((_mm_getcsr() & ~0x3Fu) & ~(static_cast<unsigned>(bits) << 7));
}

}  // namespace
