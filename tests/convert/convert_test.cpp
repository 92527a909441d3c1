// orvane-convert through its command line: arguments, exit codes, standard streams.

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/convert/run_program.h"

namespace {

const std::string kProgram = ORVANE_CONVERT_PATH;

ProgramResult Convert(const std::vector<std::string>& args, const std::string& input = {},
                      const std::string& locale = "C.UTF-8")
{
    return RunProgram(kProgram, args, input, locale);
}

std::string Describe(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += " [" + a + "]";
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct OneShotCase {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
};

TEST(ConvertOneShot, ResultsAndFailures)
{
    const OneShotCase cases[] = {
        {{"0", "1"}, 0, "25.4\n", ""},
        {{"in to mm", "1"}, 0, "25.4\n", ""},
        // A caption in any ASCII letter case.
        {{"In to mm", "1"}, 0, "25.4\n", ""},
        {{"IN TO MM", "1"}, 0, "25.4\n", ""},
        {{"cels to farenheit", "37"}, 0, "98.6\n", ""},
        {{"Cels to Farenheit", "37"}, 0, "98.6\n", ""},
        {{"W to HP", "745.7"}, 0, "1\n", ""},
        {{"1", "23976.59"}, 0, "943.960236220472\n", ""},
        // Blank text converts as "0".
        {{"18", ""}, 0, "-17.7777777777778\n", ""},
        {{"Farenheit to Cels", "   "}, 0, "-17.7777777777778\n", ""},
        // Codes are decimal, leading zeros allowed; 24..255 leave the number alone.
        {{"007", "1"}, 0, "2.47\n", ""},
        {{"255", "2.50"}, 0, "2.5\n", ""},
        // A text that looks like an option, after the code, is still the text.
        {{"0", "-5"}, 0, "-127\n", ""},
        {{"in to mm", "-5"}, 0, "-127\n", ""},
        {{"in to mm", "--list"},
         1,
         "",
         "orvane-convert: '--list' is not a valid floating point value\n"},
        {{"--", "0", "--list"},
         1,
         "",
         "orvane-convert: '--list' is not a valid floating point value\n"},
        {{"--separator", ",", "0", "12,5"}, 0, "317,5\n", ""},
        {{"--separator=,", "0", "12,5"}, 0, "317,5\n", ""},
        {{"--separator=,", "--separator=;", "0", "12;5"}, 0, "317;5\n", ""},
        {{"--separator", ",", "0", "12.5"},
         1,
         "",
         "orvane-convert: '12.5' is not a valid floating point value\n"},
        {{"0", "abc"}, 1, "", "orvane-convert: 'abc' is not a valid floating point value\n"},
        // The text quoted with its control bytes and backslashes written out.
        {{"0", "5\t"}, 1, "", "orvane-convert: '5\\t' is not a valid floating point value\n"},
        {{"0", "\x1b]0;PWNED\a"},
         1,
         "",
         "orvane-convert: '\\e]0;PWNED\\a' is not a valid floating point value\n"},
        {{"0", "c:\\x"}, 1, "", "orvane-convert: 'c:\\\\x' is not a valid floating point value\n"},
        // Beyond the extended range is not a number; beyond the double range, an overflow.
        {{"200", "1e4999"},
         1,
         "",
         "orvane-convert: '1e4999' is not a valid floating point value\n"},
        {{"200", "1e4932"}, 2, "", "orvane-convert: Floating point overflow.\n"},
        {{"0", "1e308"}, 2, "", "orvane-convert: Floating point overflow.\n"},
        {{"200", "1e400"}, 2, "", "orvane-convert: Floating point overflow.\n"},
    };
    for (const OneShotCase& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        const ProgramResult r = Convert(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// A usage error is one line that names the problem, then where to read more.
TEST(ConvertOneShot, UsageErrorsExit64WithOneLineAndAPointerToHelp)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"256", "1"}, "conversion code 256 is out of range 0..255"},
        {{"99999999999", "1"}, "conversion code 99999999999 is out of range 0..255"},
        {{"in to mm ", "1"}, "unknown conversion code 'in to mm '"},
        {{"in-to-mm", "1"}, "unknown conversion code 'in-to-mm'"},
        {{"12x", "1"}, "unknown conversion code '12x'"},
        {{"xx"}, "unknown conversion code 'xx'"},
        {{"-5"}, "unknown option '-5'"},
        {{"0", "1", "2"}, "expected CODE and TEXT, CODE alone, or neither"},
        {{"--separator", ",.", "0", "1"}, "the separator must be one byte, not ',.'"},
        {{"--separator", "", "0", "1"}, "the separator must be one byte, not ''"},
        {{"--separator=", "0", "1"}, "the separator must be one byte, not ''"},
        {{"--separator"}, "--separator needs a character"},
        {{"--bogus", "0", "1"}, "unknown option '--bogus'"},
        {{"-x", "0", "1"}, "unknown option '-x'"},
        {{"--list=yes"}, "--list takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--list", "0", "1"}, "--list takes no CODE or TEXT"},
        // What the user gave is quoted with its control bytes written out.
        {{"\x1b]0;X\a", "1"}, "unknown conversion code '\\e]0;X\\a'"},
        {{"--\x1b]0;X\a"}, "unknown option '--\\e]0;X\\a'"},
        {{"-\x1b"}, "unknown option '-\\e'"},
        {{"--separator=\x01\t"}, "the separator must be one byte, not '\\x01\\t'"},
        {{"--li\x1b=1"}, "unknown option '--li\\e=1'"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(Describe(args));
        const ProgramResult r = Convert(args);
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "orvane-convert: " + reason + "\nTry 'orvane-convert --help'.\n");
    }
}

// Whatever bytes an argument or a file holds, no control byte of it reaches a terminal:
// the messages that quote input carry printable ASCII alone, besides their own tab and
// line feed.
TEST(ConvertMessages, InputIsQuotedInPrintableAscii)
{
    std::string everyByte;  // an argument cannot hold a NUL; a stream's code can
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    std::string everyCodeByte = std::string(1, '\0') + everyByte;
    std::erase(everyCodeByte, '\t');
    std::erase(everyCodeByte, '\n');
    const auto printable = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return c == '\n' || (c >= 0x20 && c <= 0x7e); });
    };
    for (const std::vector<std::string>& args : {std::vector<std::string>{"0", everyByte},
                                                 {everyByte, "1"},
                                                 {"--" + everyByte},
                                                 {"-" + everyByte},
                                                 {"--separator=" + everyByte}}) {
        SCOPED_TRACE(Describe(args));
        const ProgramResult r = Convert(args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.starts_with("orvane-convert: ")) << r.err;
        EXPECT_TRUE(printable(r.err)) << r.err;
    }
    const ProgramResult r = Convert({}, everyCodeByte + "\t1\n");
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_TRUE(r.out.starts_with("error\tline 1: unknown conversion code '")) << r.out;
    EXPECT_TRUE(printable(r.out.substr(6))) << r.out;
}

TEST(ConvertStream, OneAnswerPerLineInOrder)
{
    const std::string input = "0\t1\n"
                              "in to mm\t1\n"
                              "19\t37\n"
                              "18\t\n"  // empty text converts as "0"
                              "1\tabc\n"
                              "0\t1e308\n"
                              "0\t1\t2\n"  // the text keeps its further tab
                              "5 1\n"
                              "\n"
                              "xx\t1\n"
                              "\t1\n"
                              "256\t1\n"
                              "24\t0.1\n"
                              "\x1b]0;PWNED\a\t1\n"
                              "1\t23976.59";  // last line without a line feed
    const std::string expected = "ok\t25.4\n"
                                 "ok\t25.4\n"
                                 "ok\t98.6\n"
                                 "ok\t-17.7777777777778\n"
                                 "bad-input\n"
                                 "overflow\n"
                                 "bad-input\n"
                                 "error\tline 8: no tab between code and text\n"
                                 "error\tline 9: no tab between code and text\n"
                                 "error\tline 10: unknown conversion code 'xx'\n"
                                 "error\tline 11: unknown conversion code ''\n"
                                 "error\tline 12: conversion code 256 is out of range 0..255\n"
                                 "ok\t0.1\n"
                                 "error\tline 14: unknown conversion code '\\e]0;PWNED\\a'\n"
                                 "ok\t943.960236220472\n";
    const ProgramResult r = Convert({}, input);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "");
}

TEST(ConvertStream, FailedConversionsAloneExitZero)
{
    const ProgramResult r = Convert({}, "0\t1\n1\tabc\n0\t1e308\n");
    EXPECT_EQ(r.out, "ok\t25.4\nbad-input\noverflow\n");
    EXPECT_EQ(r.exitCode, 0);
}

// "\r\n" ends a line as "\n" does, and so does "\r" at the end of the input; the answer
// ends in "\n" alone. A "\r" elsewhere stays part of the text.
TEST(ConvertStream, CarriageReturnLineFeedEndsALine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"0\t1\r\n", "ok\t25.4\n"},
        {"0\t1\r\n19\t37\r\n", "ok\t25.4\nok\t98.6\n"},
        {"0\t1\n19\t37\r\n0\t2\n", "ok\t25.4\nok\t98.6\nok\t50.8\n"},
        {"0\t\r\n", "ok\t0\n"},
        {"0\tabc\r\n", "bad-input\n"},
        {"0\t1e400\r\n", "overflow\n"},
        {"xx\t1\r\n", "error\tline 1: unknown conversion code 'xx'\n"},
        {"\r\n", "error\tline 1: no tab between code and text\n"},
        {"0\t1\r\r\n", "bad-input\n"},
        {"0\t1\r", "ok\t25.4\n"},
        {"0\t1\n0\t3\r", "ok\t25.4\nok\t76.2\n"},
        {"0\t1\r\r", "bad-input\n"},
        {"\r", "error\tline 1: no tab between code and text\n"},
        {"0\t\r1\r\n", "bad-input\n"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(Convert({}, input).out, expected);
    }
}

TEST(ConvertStream, EmptyInputGivesNoLines)
{
    const ProgramResult r = Convert({}, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 0);
}

struct OneCodeCase {
    std::vector<std::string> args;
    std::string input;
    std::string out;
};

// With CODE alone every input line is a TEXT, answered as in the line stream; a tab is
// part of the text, so "0<TAB>1" is not a number here.
TEST(ConvertOneCode, EveryLineIsATextUnderTheCode)
{
    const OneCodeCase cases[] = {
        {{"in to mm"},
         "1\n2\r\nabc\n1e308\n\n 3 \n5\t\n0\t1\n1\r\r\n4",
         "ok\t25.4\nok\t50.8\nbad-input\noverflow\nok\t0\nok\t76.2\nbad-input\nbad-input\n"
         "bad-input\nok\t101.6\n"},
        {{"19"}, "37\r\n-40", "ok\t98.6\nok\t-40\n"},
        {{"19"}, "37\r\n-40\r", "ok\t98.6\nok\t-40\n"},
        {{"200"}, "2.50\n1e400\n", "ok\t2.5\noverflow\n"},
        {{"--separator", ",", "0"}, "12,5\n12.5\n", "ok\t317,5\nbad-input\n"},
        {{"--", "1"}, "23976.59\n", "ok\t943.960236220472\n"},
        {{"0"}, "", ""},
    };
    for (const OneCodeCase& c : cases) {
        SCOPED_TRACE(Describe(c.args) + " " + c.input);
        const ProgramResult r = Convert(c.args, c.input);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
    }
}

TEST(ConvertStream, SeparatorOptionApplies)
{
    const ProgramResult r = Convert({"--separator", ","}, "0\t12,5\n0\t12.5\n");
    EXPECT_EQ(r.out, "ok\t317,5\nbad-input\n");
    EXPECT_EQ(r.exitCode, 0);
}

// Enough input that lines straddle every read block, plus single lines longer than a
// block, both as a text and as a code whose start the error line echoes.
TEST(ConvertStream, LinesAcrossAndBeyondReadBlocks)
{
    std::string input;
    std::string expected;
    std::string hugeCode;
    std::string hugeCodeQuoted;
    for (int i = 0; i < 500'000; ++i) {
        hugeCode += "x\x1b";
        if (i < 500)  // the first 1000 bytes
            hugeCodeQuoted += "x\\e";
    }
    for (long i = 0; i < 200'000; ++i) {
        const std::string number = std::to_string(i * 7919);
        // Every third line ends in "\r\n", so some pairs straddle the blocks too.
        input += "24\t" + std::string(static_cast<std::size_t>(i % 41), ' ') + number
                 + (i % 3 == 0 ? "\r\n" : "\n");
        expected += "ok\t" + number + "\n";
        if (i == 70'000) {
            input += "24\t-3" + std::string(3'000'000, ' ') + "\n";
            expected += "ok\t-3\n";
        }
        if (i == 140'000) {
            input += hugeCode + "\t1\n";
            expected += "error\tline 140003: unknown conversion code '" + hugeCodeQuoted
                        + "' (the first 1000 of its 1000000 bytes)\n";
        }
    }
    const ProgramResult r = Convert({}, input);
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected)
        << "first difference at byte "
        << std::mismatch(r.out.begin(), r.out.end(), expected.begin()).first - r.out.begin();
}

// Writes `line` to `inFd`, leaves the input open, and reads `outFd` until one whole
// answer line has come, waiting at most 10 s for it.
std::string AnswerTo(int inFd, int outFd, const std::string& line)
{
    EXPECT_EQ(::write(inFd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    std::string got;
    while (got.find('\n') == std::string::npos) {
        pollfd fd{outFd, POLLIN, 0};
        if (::poll(&fd, 1, 10'000) != 1)
            return got + " (no line within 10 s)";
        char buffer[256];
        const ssize_t n = ::read(outFd, buffer, sizeof buffer);
        if (n <= 0)
            return got + " (output closed)";
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

struct CoProcessCase {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> exchanges;
    std::string firstPart;  // a line sent in two parts
    std::string secondPart;
    std::string answer;
};

// A program that writes one line and waits for its answer before writing the next gets
// each answer at once, through plain pipes, in both stream forms.
TEST(ConvertStream, AnswersACoProcessBeforeItsInputEnds)
{
    const CoProcessCase cases[] = {
        {{"--separator", "."},
         {{"0\t1\n", "ok\t25.4\n"},
          {"1\tabc\n", "bad-input\n"},
          {"0\t1e400\r\n", "overflow\n"},
          {"in to mm\t2\n", "ok\t50.8\n"}},
         "19\t3",
         "7\n",
         "ok\t98.6\n"},
        {{"--separator", ".", "Cels to Farenheit"},
         {{"37\n", "ok\t98.6\n"}, {"abc\n", "bad-input\n"}, {"1e308\r\n", "overflow\n"}},
         "-4",
         "0\n",
         "ok\t-40\n"},
    };
    for (const CoProcessCase& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        int in[2];
        int out[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        const pid_t pid = SpawnProgram(kProgram, c.args, in[0], out[1], STDERR_FILENO, "C.UTF-8");
        ::close(in[0]);
        ::close(out[1]);
        for (const auto& [line, answer] : c.exchanges)
            EXPECT_EQ(AnswerTo(in[1], out[0], line), answer);
        // A line in two parts is answered once it is whole.
        EXPECT_EQ(::write(in[1], c.firstPart.data(), c.firstPart.size()),
                  static_cast<ssize_t>(c.firstPart.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(AnswerTo(in[1], out[0], c.secondPart), c.answer);
        ::close(in[1]);
        EXPECT_EQ(WaitForExit(pid), 0);
        ::close(out[0]);
    }
}

// On a terminal each answer appears while the input is still open.
TEST(ConvertStream, AnswersEachLineAtOnceOnATerminal)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    int in[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    const pid_t pid = SpawnProgram(kProgram, {}, in[0], slave, slave, "C.UTF-8");
    ::close(in[0]);
    ::close(slave);

    EXPECT_EQ(AnswerTo(in[1], master, "0\t1\n"), "ok\t25.4\n");
    EXPECT_EQ(AnswerTo(in[1], master, "1\tabc\n"), "bad-input\n");
    ::close(in[1]);
    EXPECT_EQ(WaitForExit(pid), 0);
    ::close(master);
}

// Standard input or output inherited in non-blocking mode: where a read or write would
// wait, the program waits for the descriptor and goes on; no line is lost. The input
// arrives in small pieces with pauses, and the output is not read for a while, so both
// run dry and fill up.
TEST(ConvertStream, NonBlockingPipesLoseNothing)
{
#if defined(ORVANE_UNDER_EMULATOR)
    // Emulated, this test program hangs in its spawn and feeder thread; the same feeds
    // through non-blocking pipes to orvane-convert under qemu-user give every line.
    GTEST_SKIP() << "hangs in the test program under qemu-user";
#endif
    std::string input;
    std::string expected;
    for (int i = 0; i < 30'000; ++i) {
        input += "24\t" + std::to_string(i) + "\n";
        expected += "ok\t" + std::to_string(i) + "\n";
    }
    const std::pair<bool, bool> cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& [inputNonBlocking, outputNonBlocking] : cases) {
        SCOPED_TRACE(std::string("non-blocking:") + (inputNonBlocking ? " input" : "")
                     + (outputNonBlocking ? " output" : ""));
        int in[2];
        int out[2];
        int err[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
        // Each end of a pipe has its own flags, so only the program's ends change.
        if (inputNonBlocking) {
            ASSERT_EQ(::fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
        }
        if (outputNonBlocking) {
            ASSERT_EQ(::fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
        }
        const pid_t pid =
            SpawnProgram(kProgram, {"--separator", "."}, in[0], out[1], err[1], "C.UTF-8");
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);

        std::thread feeder([&input, fd = in[1]] {
            for (std::size_t at = 0; at < input.size();) {
                const std::size_t piece = std::min<std::size_t>(4000, input.size() - at);
                const ssize_t n = ::write(fd, input.data() + at, piece);
                if (n <= 0)
                    break;
                at += static_cast<std::size_t>(n);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ::close(fd);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string got;
        char buffer[65536];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        feeder.join();
        std::string message;
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
        ::close(err[0]);
        EXPECT_EQ(WaitForExit(pid), 0);
        EXPECT_EQ(message, "");
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

// Output that cannot be written is an error, not a silent success.
TEST(ConvertOutput, WriteFailureExits74)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"0", "1"}, ""},
        {{}, "0\t1\n"},
        {{"--list"}, ""},
    };
    for (const auto& [args, input] : cases) {
        SCOPED_TRACE(Describe(args));
        int in[2];
        int err[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
        ASSERT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(in[1]);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        const pid_t pid = SpawnProgram(kProgram, args, in[0], full, err[1], "C.UTF-8");
        ::close(in[0]);
        ::close(full);
        ::close(err[1]);
        std::string message;
        char buffer[512];
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
            message.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(err[0]);
        EXPECT_EQ(WaitForExit(pid), 74);
        EXPECT_EQ(message, "orvane-convert: cannot write: No space left on device\n");
    }
}

// The tests that limit the program's address space cannot run where AddressSanitizer or
// qemu-user reserve more than that limit up front.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_RESERVES_ADDRESS_SPACE "AddressSanitizer"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_RESERVES_ADDRESS_SPACE "AddressSanitizer"
#endif
#endif
#if !defined(ORVANE_RESERVES_ADDRESS_SPACE) && defined(ORVANE_UNDER_EMULATOR)
#define ORVANE_RESERVES_ADDRESS_SPACE "qemu-user"
#endif
#if defined(ORVANE_RESERVES_ADDRESS_SPACE)
#define SKIP_WHERE_THE_ADDRESS_SPACE_IS_RESERVED()                                                 \
    GTEST_SKIP() << ORVANE_RESERVES_ADDRESS_SPACE                                                  \
                 << " reserves more address space than the limit allows"
#else
#define SKIP_WHERE_THE_ADDRESS_SPACE_IS_RESERVED() static_cast<void>(0)
#endif

// A line too long for the memory the program may have ends the stream with 74, and every
// answer computed before it is still written, whether standard input is a pipe (which
// makes the program wait, and so flush, now and then) or a file (which never does).
TEST(ConvertOutput, AnswersBeforeAFailureAreWritten)
{
    SKIP_WHERE_THE_ADDRESS_SPACE_IS_RESERVED();
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "0\t" + std::to_string(i) + ".5\n";
    const std::string answers = Convert({"--separator=."}, input).out;
    ASSERT_EQ(Lines(answers).size(), 1000u);
    // 24 MiB cannot be held under a 20,000 KiB limit on the address space, whatever else
    // the program has mapped.
    input += "0\t" + std::string(std::size_t{24} << 20, ' ') + "1\n";
    // A shell sets the limit for the program alone; the test's own memory is not bounded.
    const std::vector<std::string> limited = {"-c", "ulimit -v 20000 && exec \"$0\" \"$@\"",
                                              kProgram, "--separator=."};

    char path[] = "/tmp/orvane-convert-test-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    ::unlink(path);
    ASSERT_EQ(::write(file, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_EQ(::lseek(file, 0, SEEK_SET), 0);
    const ProgramResult fromFile = RunProgramOn("/bin/sh", limited, file);
    ::close(file);
    const ProgramResult fromPipe = RunProgram("/bin/sh", limited, input);

    for (const auto& [name, r] : {std::pair{"file", fromFile}, std::pair{"pipe", fromPipe}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(r.exitCode, 74);
        EXPECT_EQ(r.out.size(), answers.size());
        EXPECT_TRUE(r.out == answers);
        EXPECT_TRUE(r.err.starts_with("orvane-convert: cannot hold a line of more than ")) << r.err;
    }
}

// A malformed line's answer costs about what the line costs, not copies of its quoted
// code: a 30 MB code of control bytes (four bytes each when escaped) is answered under a
// 150,000 KiB limit on the address space, cut with a note of its length, and the next
// line is answered too.
TEST(ConvertStream, HugeMalformedLineCostsAboutItself)
{
    SKIP_WHERE_THE_ADDRESS_SPACE_IS_RESERVED();
    constexpr std::size_t kCode = 30'000'000;
    const std::string input = std::string(kCode, '\x01') + "\t1\n0\t2\n";
    const std::vector<std::string> limited = {"-c", "ulimit -v 150000 && exec \"$0\" \"$@\"",
                                              kProgram, "--separator=."};
    const ProgramResult r = RunProgram("/bin/sh", limited, input);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string quoted = [] {
        std::string q;
        for (int i = 0; i < 1000; ++i)
            q += "\\x01";
        return q;
    }();
    EXPECT_TRUE(r.out
                == "error\tline 1: unknown conversion code '" + quoted
                       + "' (the first 1000 of its 30000000 bytes)\nok\t50.8\n")
        << r.out.size() << " bytes: " << r.out.substr(0, 200);
}

// Where a standard stream goes.
enum class Sink { Pipe, ClosedPipe, Full };

int OpenSink(Sink sink, int& readEnd)
{
    readEnd = -1;
    if (sink == Sink::Full)
        return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    if (sink == Sink::ClosedPipe)
        ::close(ends[0]);
    else
        readEnd = ends[0];
    return ends[1];
}

struct Ended {
    int exitCode;
    std::string err;  // when standard error is a pipe
};

// Runs the program on `input` with standard output and standard error sent to the sinks
// given, and SIGPIPE as given.
Ended RunInto(const std::vector<std::string>& args, const std::string& input, Sink out, Sink err,
              PipeSignal pipeSignal)
{
    int in[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in[1]);
    int outRead = -1;
    int errRead = -1;
    const int outFd = OpenSink(out, outRead);
    const int errFd = OpenSink(err, errRead);
    EXPECT_TRUE(outFd >= 0 && errFd >= 0);
    const pid_t pid = SpawnProgram(kProgram, args, in[0], outFd, errFd, "C.UTF-8", pipeSignal);
    ::close(in[0]);
    ::close(outFd);
    ::close(errFd);
    Ended ended{-1, ""};
    char buffer[4096];
    if (errRead >= 0) {
        for (ssize_t n; (n = ::read(errRead, buffer, sizeof buffer)) > 0;)
            ended.err.append(buffer, static_cast<std::size_t>(n));
        ::close(errRead);
    }
    if (outRead >= 0) {
        while (::read(outRead, buffer, sizeof buffer) > 0) {
        }
        ::close(outRead);
    }
    ended.exitCode = WaitForExit(pid);
    return ended;
}

// A reader that has gone: with SIGPIPE at its default action the program ends by it
// (status 141) and says nothing, as cat does; with SIGPIPE ignored the write fails with
// EPIPE, and the program exits 74 and says why.
TEST(ConvertOutput, ClosedOutputPipe)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"0", "1"}, ""}, {{}, "0\t1\n"}, {{"in to mm"}, "1\n"}, {{"--list"}, ""}, {{"--help"}, ""},
    };
    for (const auto& [args, input] : cases) {
        SCOPED_TRACE(Describe(args));
        const Ended killed =
            RunInto(args, input, Sink::ClosedPipe, Sink::Pipe, PipeSignal::Default);
        EXPECT_EQ(killed.exitCode, 128 + SIGPIPE);
        EXPECT_EQ(killed.err, "");
        const Ended failed =
            RunInto(args, input, Sink::ClosedPipe, Sink::Pipe, PipeSignal::Ignored);
        EXPECT_EQ(failed.exitCode, 74);
        EXPECT_EQ(failed.err, "orvane-convert: cannot write: Broken pipe\n");
    }
}

// A message that cannot be written, to a full device or a closed pipe (where SIGPIPE at
// its default action would end the program), leaves the exit code the conversion earned.
TEST(ConvertOutput, FailingStandardErrorKeepsTheExitCode)
{
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"0", "abc"}, 1}, {{"0", "1e308"}, 2}, {{"--bogus"}, 64},
        {{"xx", "1"}, 64}, {{"xx"}, 64},        {{"--separator", "1"}, 64},
    };
    for (const auto& [args, exitCode] : cases) {
        SCOPED_TRACE(Describe(args));
        for (const Sink err : {Sink::Full, Sink::ClosedPipe}) {
            EXPECT_EQ(RunInto(args, "", Sink::Full, err, PipeSignal::Default).exitCode, exitCode);
        }
    }
    // Output that fails is still 74, though its reason cannot be told.
    for (const Sink err : {Sink::Full, Sink::ClosedPipe}) {
        EXPECT_EQ(RunInto({"0", "1"}, "", Sink::Full, err, PipeSignal::Default).exitCode, 74);
        EXPECT_EQ(RunInto({}, "0\t1\n", Sink::ClosedPipe, err, PipeSignal::Ignored).exitCode, 74);
    }
}

// The separator may not be something a number or the line format already uses: a
// digit, e, E, a sign, a space or a control character would change what a text means.
TEST(ConvertSeparator, CharactersOfNumbersAndOfTheLineFormatAreRefused)
{
    const std::pair<std::string, std::string> refused[] = {
        {"1", "'1'"},
        {"0", "'0'"},
        {"9", "'9'"},
        {"e", "'e'"},
        {"E", "'E'"},
        {"+", "'+'"},
        {"-", "'-'"},
        {" ", "a space"},
        {"\t", "a control character (code 9)"},
        {"\n", "a control character (code 10)"},
        {"\r", "a control character (code 13)"},
        {"\x01", "a control character (code 1)"},
        {"\x7f", "a control character (code 127)"},
        // In UTF-8 a byte from 0x80 on is part of a longer character: a C1 control's
        // code, a lone lead byte.
        {"\x9b", "'\\x9b'"},
        {"\xc3", "'\\xc3'"},
        {"\xb7", "'\\xb7'"},
    };
    for (const auto& [separator, named] : refused) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--separator", separator, "0", "212"},
              std::vector<std::string>{"--separator=" + separator, "0", "212"},
              std::vector<std::string>{"--separator", separator}}) {
            SCOPED_TRACE(Describe(args));
            const ProgramResult r = Convert(args, "0\t212\n");
            EXPECT_EQ(r.exitCode, 64);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(
                r.err.starts_with("orvane-convert: the separator cannot be " + named + ": "))
                << r.err;
            EXPECT_TRUE(r.err.ends_with("\nTry 'orvane-convert --help'.\n")) << r.err;
        }
    }
    // Anything else of one byte still serves, in both directions.
    for (const std::string separator : {",", ";", "_", "'", "x"}) {
        SCOPED_TRACE(separator);
        const ProgramResult r = Convert({"--separator", separator}, "0\t12" + separator + "5\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "ok\t317" + separator + "5\n");
    }
}

#if defined(ORVANE_TEST_LOCALES)
// The locales of make-test-locales.sh, for the runs of one test.
class TestLocales {
public:
    TestLocales() { ::setenv("LOCPATH", ORVANE_TEST_LOCALES, 1); }
    ~TestLocales() { ::unsetenv("LOCPATH"); }
    TestLocales(const TestLocales&) = delete;
    TestLocales& operator=(const TestLocales&) = delete;
};
#endif

// In a single-byte codeset a byte from 0x80 on that is a printable character serves;
// a C1 control does not.
TEST(ConvertSeparator, HighBytesAreJudgedByTheLocalesCodeset)
{
#if defined(ORVANE_TEST_LOCALES)
    const TestLocales locales;
    const std::string latin1 = "en_MIDDOT.ISO-8859-1";
    const ProgramResult middot = Convert({"--separator=\xb7", "0",
                                          "12\xb7"
                                          "5"},
                                         "", latin1);
    EXPECT_EQ(middot.exitCode, 0) << middot.err;
    EXPECT_EQ(middot.out, "317\xb7"
                          "5\n");
    const ProgramResult csi = Convert({"--separator=\x9b", "0", "1"}, "", latin1);
    EXPECT_EQ(csi.exitCode, 64);
    EXPECT_TRUE(csi.err.starts_with(
        "orvane-convert: the separator cannot be a control character (code 155): "))
        << csi.err;
#else
    GTEST_SKIP() << "no test locales in a cross build";
#endif
}

// A locale's decimal point that could not be given as --separator is not used either:
// '.' serves, and standard error says so once, whatever the number of lines.
TEST(ConvertSeparator, LocalesRefusedDecimalPointGivesPoint)
{
#if defined(ORVANE_TEST_LOCALES)
    const TestLocales locales;
    const std::string note = "orvane-convert: the locale's decimal point is not used and '.' "
                             "serves instead: the separator cannot be ";
    const struct {
        std::string locale;
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string refused;
    } cases[] = {
        {"en_DIGIT.UTF-8", {"0", "1"}, "", "25.4\n", "'1'"},
        {"en_DIGIT.UTF-8", {}, "0\t1\n0\t1.5\n0\t1,5\n", "ok\t25.4\nok\t38.1\nbad-input\n", "'1'"},
        {"en_ESCAPE.UTF-8", {"0", "1.5"}, "", "38.1\n", "a control character (code 27)"},
        {"en_CSI.ISO-8859-1", {"0"}, "1.5\n", "ok\t38.1\n", "a control character (code 155)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + Describe(c.args));
        const ProgramResult r = Convert(c.args, c.input, c.locale);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.err.starts_with(note + c.refused + ": ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // A separator given overrides the locale's, with nothing to say about it.
    const ProgramResult given = Convert({"--separator=,", "0", "1,5"}, "", "en_DIGIT.UTF-8");
    EXPECT_EQ(given.out, "38,1\n");
    EXPECT_EQ(given.err, "");
#else
    GTEST_SKIP() << "no test locales in a cross build";
#endif
}

TEST(ConvertInfo, HelpAndVersionGoToStandardOutput)
{
    for (const std::string option : {"--help", "-h", "--he"}) {
        SCOPED_TRACE(option);
        const ProgramResult help = Convert({option, "--bogus"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.starts_with("usage: orvane-convert")) << help.out;
        for (const char* told :
             {"--separator=C, --separator C\n", "-V, --version", "any letter case", "A blank TEXT",
              "converts as 0", "CODE < lines of TEXT", "SIGPIPE"}) {
            EXPECT_NE(help.out.find(told), std::string::npos) << told << "\n" << help.out;
        }
        EXPECT_EQ(help.err, "");
    }
    for (const std::string option : {"--version", "-V"}) {
        SCOPED_TRACE(option);
        const ProgramResult version = Convert({option});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, "orvane-convert " ORVANE_VERSION "\n");
        EXPECT_EQ(version.out, "orvane-convert 1.0\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST(ConvertList, ShowsTheTable)
{
    const ProgramResult r = Convert({"--list"});
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<std::string> rows = Lines(r.out);
    ASSERT_EQ(rows.size(), 24u);
    for (std::size_t code = 0; code < rows.size(); ++code) {
        EXPECT_TRUE(rows[code].starts_with(std::to_string(code) + "\t")) << rows[code];
    }
    EXPECT_EQ(rows[0], "0\tin to mm\tmultiply\t25.4");
    EXPECT_EQ(rows[6], "6\tacre to ha\tdivide\t2.47");
    EXPECT_EQ(rows[18], "18\tFarenheit to Cels\t(x - 32) * 5 / 9\t");
    EXPECT_EQ(rows[19], "19\tCels to Farenheit\tx * 9 / 5 + 32\t");
    EXPECT_EQ(rows[21], "21\tW to HP\tdivide\t745.7");
}

// Every caption the listing shows selects the same conversion as its code, as written
// there and in either letter case, as a stream's code and as an argument, in any locale.
TEST(ConvertList, EveryCaptionInAnyCaseActsAsItsCode)
{
    const std::vector<std::string> rows = Lines(Convert({"--list"}).out);
    ASSERT_EQ(rows.size(), 24u);
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        return s;
    };
    const auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        return s;
    };
    std::string byCode;
    std::string byCaption;
    for (const std::string& row : rows) {
        const std::size_t tab1 = row.find('\t');
        const std::size_t tab2 = row.find('\t', tab1 + 1);
        const std::string code = row.substr(0, tab1);
        const std::string caption = row.substr(tab1 + 1, tab2 - tab1 - 1);
        for (const std::string& written : {caption, lower(caption), upper(caption)}) {
            byCode += code + "\t3.7\n";
            byCaption += written + "\t3.7\n";
        }
        SCOPED_TRACE(caption);
        const ProgramResult byArgument = Convert({upper(caption), "3,7"}, "", "de_DE.UTF-8");
        EXPECT_EQ(byArgument.exitCode, 0) << byArgument.err;
        EXPECT_EQ(byArgument.out, Convert({code, "3,7"}, "", "de_DE.UTF-8").out);
    }
    for (const std::string locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ProgramResult codes = Convert({"--separator=."}, byCode, locale);
        const ProgramResult captions = Convert({"--separator=."}, byCaption, locale);
        EXPECT_EQ(captions.exitCode, 0) << captions.out;
        EXPECT_EQ(captions.out, codes.out);
        EXPECT_EQ(Lines(codes.out).size(), 3 * 24u);
    }
}

struct LocaleCase {
    std::string locale;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string out;
};

TEST(ConvertLocale, SeparatorComesFromTheLocaleUnlessGiven)
{
    locale_t german = ::newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    ASSERT_NE(german, nullptr) << "locale de_DE.UTF-8 missing; tools/install-deps generates it";
    ::freelocale(german);
    const LocaleCase cases[] = {
        {"de_DE.UTF-8", {"0", "12,5"}, "", 0, "317,5\n"},
        {"de_DE.UTF-8", {"0", "12.5"}, "", 1, ""},
        {"de_DE.UTF-8", {}, "0\t12,5\n0\t12.5\n", 0, "ok\t317,5\nbad-input\n"},
        {"de_DE.UTF-8", {"0"}, "12,5\n12.5\n", 0, "ok\t317,5\nbad-input\n"},
        {"de_DE.UTF-8", {"--separator", ".", "0", "12.5"}, "", 0, "317.5\n"},
        {"C.UTF-8", {"0", "12,5"}, "", 1, ""},
        {"C.UTF-8", {"0", "12.5"}, "", 0, "317.5\n"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.locale + Describe(c.args));
        const ProgramResult r = Convert(c.args, c.input, c.locale);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
    }
}

}  // namespace
