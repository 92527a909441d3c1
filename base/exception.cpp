#include "base/exception.h"

#include <utility>

// Out of line and never inlined, so the return address lies in the code that raised.
[[gnu::noinline]] Exception::Exception(std::string message)
    : message_(std::move(message)),
      raiseAddress_(__builtin_return_address(0))
{}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}
