// orvane-convert: the calculator's conversion command without the window.
//
//   orvane-convert [--separator C] CODE TEXT   one conversion, the new text on stdout
//   orvane-convert [--separator C] CODE        TEXT lines on stdin, all under CODE
//   orvane-convert [--separator C]             CODE<TAB>TEXT lines on stdin
//   orvane-convert --list                      the conversion table
//   orvane-convert --help | --version

#include <getopt.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "app/convert/line_buffer.h"
#include "base/exception.h"
#include "base/message_text.h"
#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/decimal_separator.h"
#include "conversion/number_text.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitOverflow = 2;
constexpr int kExitMalformedLine = 3;
constexpr int kExitUsage = 64;    // EX_USAGE
constexpr int kExitIoError = 74;  // EX_IOERR

// Reads and writes of 128 KiB: the buffers' pages are faulted in once and then reused, and
// a stream of a million lines takes a quarter of the page faults that 1 MiB took (each
// one dearer than the read or write calls the smaller blocks add).
constexpr std::size_t kBlockSize = std::size_t{1} << 17;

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
    "                 E, +, -, space or a control character; without it, the\n"
    "                 separator of the locale\n"
    "  --list         the conversion table: code, caption, operation, factor\n"
    "  -h, --help     this text\n"
    "  -V, --version  the program's name and version\n"
    "Exit codes: 0 converted (also a stream with bad-input or overflow answers),\n"
    "1 not a number, 2 overflow, 3 a malformed input line, 64 usage error, 74 input\n"
    "or output failed. A closed output pipe ends the program by SIGPIPE, unless\n"
    "SIGPIPE is ignored: then it exits 74.\n";

constexpr std::string_view kMessagePrefix = "orvane-convert: ";

// Returns once `fd` is ready for `events`. An error or a hang-up counts as ready: the
// read or write that follows reports it.
void WaitUntilReady(int fd, short events)
{
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot wait for I/O");
    }
}

// A descriptor inherited in non-blocking mode answers EAGAIN where another would wait;
// then it is waited for, and nothing is lost.
void WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                WaitUntilReady(fd, POLLOUT);
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "cannot write");
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Writes to standard error, as far as it goes. A message that cannot be written changes
// nothing: the exit code stays the one the conversion earned. SIGPIPE is held back for the
// write, so a closed pipe there answers EPIPE instead of ending the program, and the
// signal that write raised is taken back; SIGPIPE from standard output still ends it.
void Complain(std::string_view text) noexcept
{
    sigset_t pipeSignal;
    sigset_t callerMask;
    sigset_t pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipeSignal, &callerMask);
    sigpending(&pending);
    const bool pipeSignalWasPending = sigismember(&pending, SIGPIPE) == 1;
    bool brokenPipe = false;
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{STDERR_FILENO, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else {
            brokenPipe = n < 0 && errno == EPIPE;
            break;
        }
    }
    if (brokenPipe && !pipeSignalWasPending) {
        const timespec now{0, 0};
        while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::sigprocmask(SIG_SETMASK, &callerMask, nullptr);
}

// Standard output in large blocks, sent whenever the input pauses (see ReadSome).
class Output {
public:
    // Not zero-filled: a short run would spend more on faulting in zeroed pages than on
    // its lines.
    Output() : buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

    // Room for n (at most kBlockSize) characters; Commit tells where the line ends.
    char* Reserve(std::size_t n)
    {
        if (kBlockSize - used_ < n)
            Flush();
        return buffer_.get() + used_;
    }

    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    // One line made of `pieces`, copied once, straight from where they are.
    void Line(std::initializer_list<std::string_view> pieces)
    {
        std::size_t size = 1;
        for (const std::string_view piece : pieces)
            size += piece.size();
        if (size > kBlockSize) {
            // Only an error line that echoes an enormous code gets here.
            Flush();
            writeFailed_ = true;
            for (const std::string_view piece : pieces)
                WriteAll(STDOUT_FILENO, piece);
            WriteAll(STDOUT_FILENO, "\n");
            writeFailed_ = false;
            return;
        }
        char* p = Reserve(size);
        for (const std::string_view piece : pieces)
            p = std::copy(piece.begin(), piece.end(), p);
        *p++ = '\n';
        Commit(p);
    }

    void Flush()
    {
        // Once a write has failed, nothing more is tried: the answers held are lost with
        // the output, and the failure is what gets reported.
        writeFailed_ = true;
        WriteAll(STDOUT_FILENO, {buffer_.get(), used_});
        writeFailed_ = false;
        used_ = 0;
    }

    // After a failure elsewhere (a read, memory), the answers already computed still go
    // out before the program reports it. A failure of this write is not reported: the
    // first failure is the one the caller hears of.
    void FlushAfterFailure() noexcept
    {
        if (writeFailed_)
            return;
        try {
            Flush();
        } catch (const std::exception&) {
        }
    }

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool writeFailed_ = false;
};

// Whether a read of `fd` would wait now.
bool WouldWait(int fd) noexcept
{
    pollfd ready{fd, POLLIN, 0};
    int n = 0;
    do {
        n = ::poll(&ready, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

// Reads what there is. Before a read that would wait, the answers so far leave: a program
// that writes a line and waits for its answer gets it, while a steady feed still reads
// and writes in large blocks.
std::size_t ReadSome(int fd, std::span<char> into, Output& out)
{
    if (WouldWait(fd))
        out.Flush();
    for (;;) {
        const ssize_t n = ::read(fd, into.data(), into.size());
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            out.Flush();
            WaitUntilReady(fd, POLLIN);
            continue;
        }
        throw std::system_error(errno, std::generic_category(), "cannot read");
    }
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// ASCII letters alone: a locale's own case rules (a Turkish dotless i) must not decide
// whether a caption matches.
char AsciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// A number 0..255 or a caption of the table in any ASCII letter case; no two captions
// differ in case alone.
std::optional<ConversionCode> ParseCode(std::string_view text) noexcept
{
    if (!text.empty() && IsDigit(text.front())) {
        unsigned value = 0;
        for (const char c : text) {
            if (!IsDigit(c))
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > 255)
                return std::nullopt;  // also stops before unsigned could wrap
        }
        return static_cast<ConversionCode>(value);
    }
    for (const ConversionRow& row : ConversionTable()) {
        if (EqualIgnoringAsciiCase(row.caption, text))
            return row.code;
    }
    return std::nullopt;
}

// Why ParseCode rejected a code: the words before and after the code itself, which an
// error line echoes without copying it (a code can be as long as a line).
struct CodeProblem {
    std::string_view before;
    std::string_view code;
    std::string_view after;

    std::string Text() const { return std::string(before).append(code).append(after); }
};

CodeProblem WhyNotACode(std::string_view text) noexcept
{
    const bool allDigits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (allDigits)
        return {"conversion code ", text, " is out of range 0..255"};
    return {"unknown conversion code '", text, "'"};
}

// The separator must not be read as part of a number, nor split the line format.
std::optional<std::string> SeparatorProblem(char separator)
{
    const auto c = static_cast<unsigned char>(separator);
    std::string what;
    if (IsDigit(separator) || c == 'e' || c == 'E' || c == '+' || c == '-')
        what = std::string("'") + separator + "'";
    else if (c == ' ')
        what = "a space";
    else if (c < 32 || c == 127)
        what = "a control character (code " + std::to_string(c) + ")";
    else
        return std::nullopt;
    return "the separator cannot be " + what
           + ": digits, e, E, +, -, space and control characters belong to numbers or to the "
             "line format";
}

// One line that names the problem, and where to read more; the usage text itself would
// bury the line that matters.
int UsageError(const std::string& problem)
{
    Complain(std::string(kMessagePrefix) + problem + "\nTry 'orvane-convert --help'.\n");
    return kExitUsage;
}

int ConvertOnce(ConversionCode code, std::string_view text, char separator)
{
    try {
        WriteAll(STDOUT_FILENO, ConvertText(text, code, separator) + "\n");
        return kExitConverted;
    } catch (const EConvertError& e) {
        Complain(std::string(kMessagePrefix) + e.Message() + "\n");
        return kExitBadInput;
    } catch (const EOverflow& e) {
        // The message as the calculator's error box shows it.
        Complain(std::string(kMessagePrefix) + MessageWithFullStop(e.Message()) + "\n");
        return kExitOverflow;
    }
}

// The answer to one text under one code: ok<TAB>TEXT, bad-input or overflow.
void Answer(std::string_view text, ConversionCode code, char separator, Output& out)
{
    // Every answer fits in the room of an "ok" line and is written in place; a failed
    // conversion costs what a converted one costs.
    constexpr std::string_view kOk = "ok\t";
    constexpr std::string_view kBadInput = "bad-input";
    constexpr std::string_view kOverflow = "overflow";
    char* const start = out.Reserve(kOk.size() + kMaxNumberTextLength + 1);
    const ConvertResult result = TryConvertTextTo(start + kOk.size(), text, code, separator);
    char* end = result.ptr;
    switch (result.status) {
    case ConvertStatus::Converted:
        std::memcpy(start, kOk.data(), kOk.size());
        break;
    case ConvertStatus::BadInput:
        end = std::copy(kBadInput.begin(), kBadInput.end(), start);
        break;
    case ConvertStatus::Overflow:
        end = std::copy(kOverflow.begin(), kOverflow.end(), start);
        break;
    }
    *end++ = '\n';
    out.Commit(end);
}

// The code and the text of one CODE<TAB>TEXT line; for a malformed line, its error line
// written and nothing returned.
std::optional<ConversionCode> SplitLine(std::string_view& line, std::uint64_t lineNumber,
                                        Output& out)
{
    // The usual line starts with a code of one to three digits and the tab: read it in
    // place, without a search for the tab or a second pass over the code.
    unsigned value = 0;
    std::size_t digits = 0;
    for (; digits < 3 && digits < line.size() && IsDigit(line[digits]); ++digits)
        value = value * 10 + static_cast<unsigned>(line[digits] - '0');
    if (digits > 0 && digits < line.size() && line[digits] == '\t' && value <= 255) {
        line.remove_prefix(digits + 1);
        return static_cast<ConversionCode>(value);
    }

    const std::size_t tab = line.find('\t');
    std::optional<ConversionCode> code;
    if (tab != std::string_view::npos)
        code = ParseCode(line.substr(0, tab));
    if (!code) {
        const std::string number = std::to_string(lineNumber);
        if (tab == std::string_view::npos) {
            out.Line({"error\tline ", number, ": no tab between code and text"});
        } else {
            const CodeProblem problem = WhyNotACode(line.substr(0, tab));
            out.Line({"error\tline ", number, ": ", problem.before, problem.code, problem.after});
        }
        return std::nullopt;
    }
    line.remove_prefix(tab + 1);
    return code;
}

// Lines of standard input, each answered with one line: CODE<TAB>TEXT lines, or with
// `oneCode` lines that are all TEXT.
int ConvertStream(char separator, std::optional<ConversionCode> oneCode)
{
    Output out;
    LineBuffer in(kBlockSize);
    std::uint64_t lineNumber = 0;
    bool malformed = false;
    const auto convert = [&](std::string_view line) {
        ++lineNumber;
        const std::optional<ConversionCode> code =
            oneCode ? oneCode : SplitLine(line, lineNumber, out);
        if (code)
            Answer(line, *code, separator, out);
        else
            malformed = true;
    };
    try {
        for (;;) {
            const std::span<char> room = in.Room();
            const std::size_t got = ReadSome(STDIN_FILENO, room, out);
            if (got == 0)
                break;
            in.Added(got);
            while (std::optional<std::string_view> line = in.NextLine()) {
                // "\r\n" ends a line as "\n" does; the answer ends in "\n" alone.
                if (!line->empty() && line->back() == '\r')
                    line->remove_suffix(1);
                convert(*line);
            }
        }
        // A last line without a line feed; a "\r" at its end is part of its text.
        if (!in.Rest().empty())
            convert(in.Rest());
    } catch (...) {
        // A read or memory failure ends the stream, not the answers before it. Standard
        // input that never makes us wait (a file) is otherwise never flushed mid-way.
        out.FlushAfterFailure();
        throw;
    }
    out.Flush();
    return malformed ? kExitMalformedLine : kExitConverted;
}

std::string_view OperationText(ConversionOperation operation)
{
    switch (operation) {
    case ConversionOperation::Multiply:
        return "multiply";
    case ConversionOperation::Divide:
        return "divide";
    case ConversionOperation::FahrenheitToCelsius:
        return "(x - 32) * 5 / 9";
    case ConversionOperation::CelsiusToFahrenheit:
        return "x * 9 / 5 + 32";
    }
    return "?";
}

int ListTable()
{
    std::string text;
    for (const ConversionRow& row : ConversionTable()) {
        text += std::to_string(row.code);
        text += '\t';
        text += row.caption;
        text += '\t';
        text += OperationText(row.operation);
        text += '\t';
        text += row.factorText;
        text += '\n';
    }
    WriteAll(STDOUT_FILENO, text);
    return kExitConverted;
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
            WriteAll(STDOUT_FILENO, kUsage);
            return kExitConverted;
        case 'V':
            WriteAll(STDOUT_FILENO, "orvane-convert " ORVANE_VERSION "\n");
            return kExitConverted;
        case kList:
            list = true;
            break;
        case kSeparator: {
            const std::string_view value = optarg;
            if (value.size() != 1) {
                return UsageError("the separator must be one byte, not '" + std::string(value)
                                  + "'");
            }
            if (const std::optional<std::string> problem = SeparatorProblem(value.front()))
                return UsageError(*problem);
            separator = value.front();
            break;
        }
        case ':':
            return UsageError(std::string(word.substr(0, word.find('='))) + " needs a character");
        default:
            if (optopt == kList || optopt == 'h' || optopt == 'V')
                return UsageError(std::string(word.substr(0, word.find('='))) + " takes no value");
            if (optopt != 0)
                return UsageError(std::string("unknown option '-") + static_cast<char>(optopt)
                                  + "'");
            return UsageError("unknown option '" + std::string(word) + "'");
        }
    }
    const int i = optind;
    const int operands = argc - i;
    if (list)
        return operands == 0 ? ListTable() : UsageError("--list takes no CODE or TEXT");
    if (operands > 2)
        return UsageError("expected CODE and TEXT, CODE alone, or neither");
    std::optional<ConversionCode> code;
    if (operands >= 1) {
        code = ParseCode(argv[i]);
        if (!code)
            return UsageError(WhyNotACode(argv[i]).Text());
    }
    if (!separator) {
        LoadDecimalSeparator();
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
