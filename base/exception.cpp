#include "base/exception.h"

#include <utility>

// Never inlined nor analysed across calls, so the return address stays in the caller's
// code whatever the optimisation level.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
const void* CallerCodeAddress() noexcept
{
    return __builtin_extract_return_addr(__builtin_return_address(0));
}

Exception::Exception(std::string message, const void* raiseAddress)
    : message_(std::move(message)),
      raiseAddress_(raiseAddress)
{}

EOverflow::EOverflow(const void* raiseAddress) : EMathError("Floating point overflow", raiseAddress)
{}
