// orvane-convert: the calculator's conversion command without the window.
//
//   orvane-convert [--separator C] CODE TEXT   one conversion, the new text on stdout
//   orvane-convert [--separator C] CODE        TEXT lines on stdin, all under CODE
//   orvane-convert [--separator C]             CODE<TAB>TEXT lines on stdin
//   orvane-convert --list                      the conversion table
//   orvane-convert --help | --version
//
// This file holds the options and the run; the line format, the quoting of input in
// messages and the standard streams live in units of their own beside it.

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "app/convert/line_buffer.h"
#include "app/convert/line_format.h"
#include "app/convert/standard_streams.h"
#include "base/escaped_text.h"
#include "base/exception.h"
#include "base/message_text.h"
#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/decimal_separator.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitOverflow = 2;
constexpr int kExitMalformedLine = 3;
constexpr int kExitUsage = 64;    // EX_USAGE
constexpr int kExitIoError = 74;  // EX_IOERR

constexpr std::string_view kUsage =
    "usage: orvane-convert [--separator=C] CODE TEXT\n"
    "       orvane-convert [--separator=C] CODE < lines of TEXT\n"
    "       orvane-convert [--separator=C] < lines of CODE<TAB>TEXT\n"
    "       orvane-convert --list | -h, --help | -V, --version\n"
    "CODE is a number 0..255 (24..255 leave the number unchanged) or a caption as\n"
    "--list shows it, in any letter case, such as \"in to mm\". A blank TEXT (empty, or\n"
    "only spaces and control characters) converts as 0, as in the window.\n"
    "Each input line gets one answer line: ok<TAB>TEXT, bad-input or overflow, and\n"
    "for CODE<TAB>TEXT lines also error<TAB>line N: REASON.\n"
    "Options come before CODE, so a TEXT such as -5 is not one; -- ends them.\n"
    "  --separator=C, --separator C\n"
    "                 C as the decimal separator: one byte other than a digit, e,\n"
    "                 E, +, -, space or a control character, and a character by\n"
    "                 itself in the locale's codeset (no byte from 0x80 on in\n"
    "                 UTF-8); without it, the separator of the locale, if it\n"
    "                 passes the same check, else \".\"\n"
    "  --list         the conversion table: code, caption, operation, factor\n"
    "  -h, --help     this text\n"
    "  -V, --version  the program's name and version\n"
    "Exit codes: 0 converted (also a stream with bad-input or overflow answers),\n"
    "1 not a number, 2 overflow, 3 a malformed input line, 64 usage error, 74 input\n"
    "or output failed. A closed output pipe ends the program by SIGPIPE, unless\n"
    "SIGPIPE is ignored: then it exits 74.\n";

constexpr std::string_view kMessagePrefix = "orvane-convert: ";

// The usage text on standard output for --help; after a usage error, only where to read
// it, since the whole text would bury the line that names the problem.
int Usage(int status)
{
    if (status == kExitConverted)
        WriteAll(STDOUT_FILENO, kUsage);
    else
        Complain("Try 'orvane-convert --help'.\n");
    return status;
}

int UsageError(const std::string& problem)
{
    Complain(std::string(kMessagePrefix) + problem + "\n");
    return Usage(kExitUsage);
}

int ConvertOnce(ConversionCode code, std::string_view text, char separator)
{
    try {
        WriteAll(STDOUT_FILENO, ConvertText(text, code, separator) + "\n");
        return kExitConverted;
    } catch (const EConvertError& e) {
        // The core's message quotes the text whole; its own words are plain ASCII, so
        // quoting the whole message quotes the text alone.
        Complain(std::string(kMessagePrefix) + EscapedText(e.what()) + "\n");
        return kExitBadInput;
    } catch (const EOverflow& e) {
        // The message as the calculator's error box shows it.
        Complain(std::string(kMessagePrefix) + MessageWithFullStop(e.what()) + "\n");
        return kExitOverflow;
    }
}

// Lines of standard input, each answered with one line: CODE<TAB>TEXT lines, or with
// `oneCode` lines that are all TEXT.
int ConvertStream(char separator, std::optional<ConversionCode> oneCode)
{
    Output out;
    LineBuffer in(kBlockSize);
    std::uint64_t lineNumber = 0;
    bool malformed = false;
    const auto answer = [&](std::string_view line) {
        ++lineNumber;
        line = WithoutCarriageReturn(line);
        ConversionCode code = 0;
        if (oneCode) {
            code = *oneCode;
        } else if (const std::optional<CodedLine> coded = SplitLine(line)) {
            code = coded->code;
            line = coded->text;
        } else {
            out.Line(MalformedLineError(line, lineNumber));
            malformed = true;
            return;
        }
        out.Commit(WriteAnswer(out.Reserve(kMaxAnswerLength), line, code, separator));
    };
    try {
        for (;;) {
            const std::span<char> room = in.Room();
            const std::size_t got = ReadSome(STDIN_FILENO, room, out);
            if (got == 0)
                break;
            in.Added(got);
            while (const std::optional<std::string_view> line = in.NextLine())
                answer(*line);
        }
        // A last line without a line feed.
        if (!in.Rest().empty())
            answer(in.Rest());
    } catch (...) {
        // A read or memory failure ends the stream, not the answers before it. Standard
        // input that never makes us wait (a file) is otherwise never flushed mid-way.
        out.FlushAfterFailure();
        throw;
    }
    out.Flush();
    return malformed ? kExitMalformedLine : kExitConverted;
}

int Run(int argc, char** argv)
{
    enum : int { kList = 256, kSeparator };
    const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"list", no_argument, nullptr, kList},
        {"separator", required_argument, nullptr, kSeparator},
        {nullptr, 0, nullptr, 0},
    };
    std::optional<char> separator;
    bool list = false;
    // "+": the options end at the first operand, so a TEXT such as "-5" after the CODE is
    // never taken for one. ":": a missing value is told apart from an unknown option.
    // getopt's own messages are off; ours name the program the same way every time.
    opterr = 0;
    for (;;) {
        const int previous = optind;
        const int option = ::getopt_long(argc, argv, "+:hV", longOptions, nullptr);
        if (option == -1)
            break;
        // The word as the user wrote it, for the messages ("--sep" for "--separator").
        const std::string_view word = argv[std::min(previous, argc - 1)];
        switch (option) {
        case 'h':
            return Usage(kExitConverted);
        case 'V':
            WriteAll(STDOUT_FILENO, "orvane-convert " ORVANE_VERSION "\n");
            return kExitConverted;
        case kList:
            list = true;
            break;
        case kSeparator: {
            const std::string_view value = optarg;
            if (value.size() != 1) {
                return UsageError("the separator must be one byte, not '" + EscapedText(value)
                                  + "'");
            }
            // The same rule as the locale's decimal point: not a byte of numbers or of the
            // line format, and a character of its own in the locale's codeset.
            if (const std::optional<std::string> problem = SeparatorProblem(value.front()))
                return UsageError("the separator cannot be " + *problem);
            separator = value.front();
            break;
        }
        case ':':
            return UsageError(EscapedText(word.substr(0, word.find('='))) + " needs a character");
        default:
            if (optopt == kList || optopt == 'h' || optopt == 'V')
                return UsageError(EscapedText(word.substr(0, word.find('='))) + " takes no value");
            if (optopt != 0) {
                const char letter = static_cast<char>(optopt);
                return UsageError("unknown option '-" + EscapedText({&letter, 1}) + "'");
            }
            return UsageError("unknown option '" + EscapedText(word) + "'");
        }
    }
    const int i = optind;
    const int operands = argc - i;
    if (list) {
        if (operands != 0)
            return UsageError("--list takes no CODE or TEXT");
        WriteAll(STDOUT_FILENO, TableListing());
        return kExitConverted;
    }
    if (operands > 2)
        return UsageError("expected CODE and TEXT, CODE alone, or neither");
    std::optional<ConversionCode> code;
    if (operands >= 1) {
        code = ParseCode(argv[i]);
        if (!code)
            return UsageError(WhyNotACode(argv[i]));
    }
    if (!separator) {
        if (const std::optional<std::string> note = LoadDecimalSeparator())
            Complain(std::string(kMessagePrefix) + *note + "\n");
        separator = DecimalSeparator();
    }
    if (operands == 2)
        return ConvertOnce(*code, argv[i + 1], *separator);
    return ConvertStream(*separator, code);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::system_error& e) {
        // With SIGPIPE ignored, a closed output pipe gets here as EPIPE; otherwise the
        // signal has already ended the program, quietly, as it ends cat.
        Complain(std::string(kMessagePrefix) + e.what() + "\n");
        return kExitIoError;
    } catch (const std::bad_alloc&) {
        // Memory the buffers could not get is a failure of the run, as a line too long
        // for memory is, not a crash.
        Complain(std::string(kMessagePrefix) + "out of memory\n");
        return kExitIoError;
    }
}
