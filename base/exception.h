#pragma once

#include <exception>
#include <string>

// The address just after a call made from the function that evaluates it. As a default
// argument it is evaluated where an exception is constructed, which is where it is raised.
const void* CallerCodeAddress() noexcept;

// Every error the program raises derives from Exception; its message is what the
// error box shows. The window reports whatever escapes through std::exception, so
// what() is the message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, const void* raiseAddress = CallerCodeAddress());

    const char* what() const noexcept override { return message_.c_str(); }

    // An address inside the function that raised the exception; the start-up failure
    // report names it.
    const void* RaiseAddress() const noexcept { return raiseAddress_; }

private:
    std::string message_;
    const void* raiseAddress_;
};

// Text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Arithmetic failures, kept as a hierarchy so a handler can catch the whole family.
class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

// A value beyond the range of a double.
class EOverflow : public EMathError {
public:
    explicit EOverflow(const void* raiseAddress = CallerCodeAddress());
};
