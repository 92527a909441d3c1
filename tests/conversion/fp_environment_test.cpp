// The command under whatever floating-point state a caller left behind: the same bits as
// under the usual state, nothing trapped where the caller unmasked exceptions, and the
// caller's control fields and exception flags back afterwards.

#include "conversion/fp_environment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/exception.h"
#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/number_text.h"

namespace {

using namespace fp_environment;

// What Linux starts a thread with: x87 extended precision, round to nearest, every
// exception masked; MXCSR the same for SSE.
constexpr std::uint16_t kUsualX87 = 0x037f;
constexpr std::uint32_t kUsualMxcsr = 0x1f80;
// MXCSR's sticky status flags, which a command may leave otherwise.
constexpr std::uint32_t kMxcsrFlags = 0x003f;

struct State {
    const char* name;
    std::uint16_t x87;
    std::uint32_t mxcsr;  // with its flags
    std::uint16_t x87Flags;
};

// Every exception masked; precision, rounding, FTZ and DAZ differ. Each carries flags of
// its own that a command never raises (invalid, division by zero), which must stay.
constexpr State kForeignStates[] = {
    // 53-bit precision, round upward; SSE rounding down, flush-to-zero, denormals-are-zero.
    {"Double precision upward, SSE down FTZ DAZ", 0x0a7f, 0xbfc1, 0x05},
    {"Single precision toward zero, SSE upward", 0x0c7f, 0x5f84, 0x01},
    {"Extended precision downward, SSE usual", 0x077f, kUsualMxcsr | 0x05, 0x04},
    {"x87 usual, SSE toward zero DAZ", kUsualX87, 0x7fc0, 0x00},
};

// What a library's feenableexcept leaves: exceptions unmasked in both units. Under each
// of them some command of the list traps when the guard leaves the masks alone.
constexpr State kTrappingStates[] = {
    {"invalid, division by zero and overflow unmasked", 0x0372, 0x1900, 0},
    {"underflow unmasked", 0x036f, 0x1780, 0},
    {"denormal operand unmasked", 0x037d, 0x1e80, 0},
    {"precision unmasked", 0x035f, 0x0f80, 0},
    {"all six unmasked, double precision upward, SSE down FTZ DAZ", 0x0a40, 0xa040, 0},
};

void Enter(const State& state)
{
    // Flags are set while everything is masked, so that none of them traps.
    SetX87ControlWord(kUsualX87);
    SetX87Flags(state.x87Flags);
    SetMxcsr(state.mxcsr);
    SetX87ControlWord(state.x87);
}

// Whether the whole state is the caller's again, flags included.
bool IsBack(const State& state)
{
    return X87ControlWord() == state.x87 && (X87StatusWord() & kX87Flags) == state.x87Flags
           && Mxcsr() == state.mxcsr;
}

std::string Describe()
{
    char text[96];
    std::snprintf(text, sizeof text, "x87 control %04x status %04x, MXCSR %04x", X87ControlWord(),
                  X87StatusWord(), Mxcsr());
    return text;
}

std::string Bits(long double v)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    char text[32];
    for (int i = 0; i < 10; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", bytes[9 - i]);
    return text;
}

struct Command {
    std::string text;
    ConversionCode code;
};

// Texts where precision or rounding mode show: double roundings, the C library's long
// path, subnormals (which DAZ would read as zero), the overflow bound; then random ones.
std::vector<Command> Commands()
{
    std::vector<Command> commands;
    const char* const named[] = {"1",
                                 "23976.59",
                                 "0.1",
                                 "1070246007805.245",
                                 "3.14159265358979323846264338327950288",
                                 "123456789012345678901234567890e-300",
                                 "1e-310",
                                 "4.94065645841247E-324",
                                 "2.2250738585072011e-308",
                                 "1e-4950",
                                 "1.7976931348623157E308",
                                 "1.7976931348623158e308",
                                 "1.7976931348623159e308",
                                 "1e308",
                                 "abc",
                                 "   "};
    for (const char* text : named) {
        for (unsigned code : {0u, 1u, 9u, 18u, 19u, 21u, 24u})
            commands.push_back({text, static_cast<ConversionCode>(code)});
    }
    std::mt19937_64 random(1332);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const auto count = 1 + random() % 40;
        for (std::uint64_t d = 0; d < count; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 2 == 0)
            text.insert(text.size() - random() % count, ".");
        if (random() % 2 == 0)
            text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        commands.push_back({text, static_cast<ConversionCode>(random() % 30)});
    }
    return commands;
}

struct Answer {
    ConvertStatus status;
    std::string text;
    bool operator==(const Answer&) const = default;
};

Answer RunCommand(const Command& c)
{
    char out[kMaxNumberTextLength];
    const ConvertResult result = TryConvertTextTo(out, c.text, c.code, '.');
    return {result.status, std::string(out, result.ptr)};
}

class FloatingPointState : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(X87ControlWord(), kUsualX87);
        ASSERT_EQ(Mxcsr() & ~kMxcsrFlags, kUsualMxcsr);
        commands_ = Commands();
        for (const Command& c : commands_)
            usual_.push_back(RunCommand(c));
    }
    void TearDown() override
    {
        SetX87ControlWord(kUsualX87);
        SetX87Flags(0);
        SetMxcsr(kUsualMxcsr);
    }

    std::vector<Command> commands_;
    std::vector<Answer> usual_;  // under the usual state
};

// Without the guard each foreign state changes some answers, so the test below would see
// a command that ran under it.
TEST_F(FloatingPointState, ForeignStatesChangeUnguardedReadingAndWriting)
{
    const char* const texts[] = {"23976.59", "3.14159265358979323846264338327950288", "1e-310"};
    constexpr double kSubnormal = 4.9406564584124654e-324;
    std::vector<std::string> usual;
    for (const char* text : texts) {
        long double v = 0;
        ASSERT_EQ(ReadNumberText(text, '.', v), ReadStatus::Number);
        usual.push_back(Bits(v));
    }
    usual.push_back(FormatNumberText(kSubnormal, '.'));
    for (const State& state : kForeignStates) {
        SCOPED_TRACE(state.name);
        Enter(state);
        std::vector<std::string> foreign;
        for (const char* text : texts) {
            long double v = 0;
            ReadNumberText(text, '.', v);
            foreign.push_back(Bits(v));
        }
        foreign.push_back(FormatNumberText(kSubnormal, '.'));
        TearDown();
        EXPECT_NE(foreign, usual);
    }
}

TEST_F(FloatingPointState, CommandsGiveTheUsualAnswersAndTheCallersStateBack)
{
    for (const State& state : kForeignStates) {
        SCOPED_TRACE(state.name);
        Enter(state);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            const Answer answer = RunCommand(commands_[i]);
            if (!(answer == usual_[i]) && ++differing <= 5) {
                ADD_FAILURE() << "'" << commands_[i].text << "' under code "
                              << int{commands_[i].code} << " gave '" << answer.text
                              << "' where the usual state gives '" << usual_[i].text << "'";
            }
            if (!IsBack(state)) {
                ADD_FAILURE() << "state not restored after '" << commands_[i].text
                              << "': " << Describe();
                break;
            }
        }
        EXPECT_EQ(differing, 0u);
        // The throwing entries leave by an exception, after the guard has given the state
        // back.
        EXPECT_EQ(ConvertText("1e-310", 1, '.'), "3.93700787401371E-312");
        EXPECT_THROW(ConvertText("1e308", 0, '.'), EOverflow);
        EXPECT_THROW(ConvertText("abc", 0, '.'), EConvertError);
        EXPECT_TRUE(IsBack(state)) << Describe();
        TearDown();
    }
}

// Each trapping state in a child process, where a trap ends the child alone: every
// command gives the usual answer, overflow included, and leaves the state as it found it.
TEST_F(FloatingPointState, CommandsUnderUnmaskedExceptionsNeitherTrapNorLeaveFlags)
{
    const auto runAll = [this](const State& state) {
        Enter(state);
        int failures = 0;
        for (std::size_t i = 0; i < commands_.size() && failures < 5; ++i) {
            const Answer answer = RunCommand(commands_[i]);
            const bool back = IsBack(state);
            if (!(answer == usual_[i]) || !back) {
                ++failures;
                std::fprintf(stderr, "'%s' under code %d gave '%s' (usual '%s'); %s\n",
                             commands_[i].text.c_str(), int{commands_[i].code}, answer.text.c_str(),
                             usual_[i].text.c_str(), Describe().c_str());
            }
        }
        try {
            ConvertText("1e308", 0, '.');
            ++failures;
        } catch (const EOverflow&) {
        }
        try {
            ConvertText("1e4999", 0, '.');
            ++failures;
        } catch (const EConvertError&) {
        }
        if (!IsBack(state))
            ++failures;
        std::fflush(stderr);
        std::_Exit(failures == 0 ? 0 : 1);
    };
    for (const State& state : kTrappingStates) {
        SCOPED_TRACE(state.name);
        EXPECT_EXIT(runAll(state), ::testing::ExitedWithCode(0), "");
    }
}

// The trapping states do trap without the guard, so the test above would see a command
// that ran unguarded: 1e4999 overflows in reading, 1e-400 underflows, the subnormal
// 5e-324 is an x87 denormal operand in the conversion, and 12 x 25.4 is inexact.
TEST_F(FloatingPointState, TrappingStatesTrapUnguarded)
{
    // A trap is told by an exit code of its own, so that a sanitizer's handler, which
    // reports SIGFPE and exits 1, does not stand in its way.
    constexpr int kTrapped = 42;
    const auto unguarded = [](const State& state, const char* text, ConversionCode code) {
        struct sigaction trapped{};
        trapped.sa_handler = [](int) { std::_Exit(kTrapped); };
        sigaction(SIGFPE, &trapped, nullptr);
        Enter(state);
        long double read = 0;
        ReadNumberText(text, '.', read);
        double result = 0;
        TryApplyConversion(code, static_cast<double>(read), result);
        volatile double sink = result;
        (void)sink;
        std::_Exit(0);
    };
    EXPECT_EXIT(unguarded(kTrappingStates[0], "1e4999", 0), ::testing::ExitedWithCode(kTrapped),
                "");
    EXPECT_EXIT(unguarded(kTrappingStates[1], "1e-400", 0), ::testing::ExitedWithCode(kTrapped),
                "");
    EXPECT_EXIT(unguarded(kTrappingStates[2], "5e-324", 0), ::testing::ExitedWithCode(kTrapped),
                "");
    EXPECT_EXIT(unguarded(kTrappingStates[3], "12", 0), ::testing::ExitedWithCode(kTrapped), "");
}

// Inside the guard: our precision, rounding and masks, the caller's other bits, and the
// extended value read and the double computed bit for bit as usual.
TEST_F(FloatingPointState, GuardSetsPrecisionRoundingAndMasks)
{
    const char* const texts[] = {"23976.59", "3.14159265358979323846264338327950288",
                                 "2.2250738585072011e-308", "1e-310"};
    std::vector<std::string> usualRead;
    std::vector<double> usualConverted;
    for (const char* text : texts) {
        long double v = 0;
        ReadNumberText(text, '.', v);
        usualRead.push_back(Bits(v));
        double r = 0;
        ASSERT_TRUE(TryApplyConversion(1, static_cast<double>(v), r));
        usualConverted.push_back(r);
    }
    for (const State& state : kForeignStates) {
        SCOPED_TRACE(state.name);
        Enter(state);
        {
            const FloatingPointGuard guard;
            EXPECT_EQ(X87ControlWord(), (state.x87 & ~kX87Fields) | kX87Ours);
            EXPECT_EQ(Mxcsr() & ~kMxcsrFlags,
                      (state.mxcsr & ~kMxcsrFields & ~kMxcsrFlags) | kMxcsrOurs);
            for (std::size_t i = 0; i < std::size(texts); ++i) {
                long double v = 0;
                ReadNumberText(texts[i], '.', v);
                EXPECT_EQ(Bits(v), usualRead[i]) << texts[i];
                double r = 0;
                ASSERT_TRUE(TryApplyConversion(1, static_cast<double>(v), r));
                EXPECT_EQ(std::memcmp(&r, &usualConverted[i], sizeof r), 0) << texts[i];
            }
        }
        EXPECT_TRUE(IsBack(state)) << Describe();
        TearDown();
    }
}

}  // namespace
