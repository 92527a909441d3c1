#pragma once

#include <exception>
#include <string>

// Every error the program raises derives from Exception; its message is what the
// error box shows. The toolkit reports whatever escapes through std::exception, so
// what() is the message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

    // Code address of the function that raised the exception; the start-up failure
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

// Failures the hardware reports on the classic platform; kept as a hierarchy so a
// handler can catch the whole family.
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
    EOverflow();
};
