// Raise addresses name the function that raised, for every exception class: the start-up
// failure report turns them into "at 0x<offset>", which addr2line resolves.
#include <dlfcn.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/exception.h"

// Exported (the test links with ENABLE_EXPORTS), so dladdr can name them.
void RaiseOverflowFromFirst();
void RaiseOverflowFromSecond();
void RaiseConvertError();
void RaiseException();
void RaiseMathError();

[[gnu::noinline]] void RaiseOverflowFromFirst()
{
    throw EOverflow();
}

[[gnu::noinline]] void RaiseOverflowFromSecond()
{
    throw EOverflow();
}

[[gnu::noinline]] void RaiseConvertError()
{
    throw EConvertError("'x' is not a valid floating point value");
}

[[gnu::noinline]] void RaiseException()
{
    throw Exception("Value out of range");
}

[[gnu::noinline]] void RaiseMathError()
{
    throw EMathError("Invalid floating point operation");
}

namespace {

template <class Raiser>
const void* AddressRaisedBy(Raiser raise)
{
    try {
        raise();
    } catch (const Exception& exception) {
        return exception.RaiseAddress();
    }
    return nullptr;
}

// The function whose code holds `address`, demangled; empty when dladdr knows none.
std::string FunctionAt(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_sname == nullptr)
        return {};
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
    return status == 0 ? name.get() : info.dli_sname;
}

TEST(RaiseAddress, LiesInTheFunctionThatRaised)
{
    const struct {
        void (*raise)();
        const char* function;
    } cases[] = {
        {RaiseOverflowFromFirst, "RaiseOverflowFromFirst()"},
        {RaiseOverflowFromSecond, "RaiseOverflowFromSecond()"},
        {RaiseConvertError, "RaiseConvertError()"},
        {RaiseException, "RaiseException()"},
        {RaiseMathError, "RaiseMathError()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FunctionAt(AddressRaisedBy(c.raise)), c.function);
}

TEST(RaiseAddress, TwoFunctionsRaisingTheSameClassGiveTwoAddresses)
{
    const void* first = AddressRaisedBy(RaiseOverflowFromFirst);
    const void* second = AddressRaisedBy(RaiseOverflowFromSecond);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // The same place raising twice gives the same address.
    EXPECT_EQ(first, AddressRaisedBy(RaiseOverflowFromFirst));
}

}  // namespace
