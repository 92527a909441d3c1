// orvane-convert: the calculator's conversion command without the window.
//
//   orvane-convert [--separator C] CODE TEXT   one conversion, the new text on stdout
//   orvane-convert [--separator C]             CODE<TAB>TEXT lines on stdin
//   orvane-convert --list                      the conversion table
//   orvane-convert --help | --version

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

constexpr std::string_view kUsage =
    "usage: orvane-convert [--separator C] CODE TEXT\n"
    "       orvane-convert [--separator C] < lines of CODE<TAB>TEXT\n"
    "       orvane-convert --list | --help | --version\n"
    "CODE is a number 0..255 (24..255 leave the number unchanged) or a caption as\n"
    "--list shows it, such as \"in to mm\". Each input line gets one answer line:\n"
    "ok<TAB>TEXT, bad-input, overflow or error<TAB>line N: REASON. Without --separator\n"
    "the decimal separator is the one of the locale; C is one byte other than a digit,\n"
    "e, E, +, -, space or a control character.\n"
    "Exit codes: 0 converted, 1 not a number, 2 overflow, 3 a malformed input line,\n"
    "64 usage error, 74 input or output failed.\n";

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

// Standard output in large blocks, sent whenever the input pauses (see ReadSome).
class Output {
public:
    Output() : buffer_(std::make_unique<char[]>(kBlockSize)) {}

    // Room for n (at most kBlockSize) characters; Commit tells where the line ends.
    char* Reserve(std::size_t n)
    {
        if (kBlockSize - used_ < n)
            Flush();
        return buffer_.get() + used_;
    }

    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    void Line(std::string_view text)
    {
        if (text.size() + 1 > kBlockSize) {
            // Only an error line that echoes an enormous code gets here.
            Flush();
            WriteAll(STDOUT_FILENO, text);
            WriteAll(STDOUT_FILENO, "\n");
            return;
        }
        char* p = Reserve(text.size() + 1);
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = '\n';
        Commit(p + text.size() + 1);
    }

    void Flush()
    {
        WriteAll(STDOUT_FILENO, {buffer_.get(), used_});
        used_ = 0;
    }

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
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
std::size_t ReadSome(int fd, char* into, std::size_t room, Output& out)
{
    if (WouldWait(fd))
        out.Flush();
    for (;;) {
        const ssize_t n = ::read(fd, into, room);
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

// A number 0..255 or a caption of the table, exactly as written there.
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
        if (row.caption == text)
            return row.code;
    }
    return std::nullopt;
}

// Why ParseCode rejected `text`.
std::string CodeProblem(std::string_view text)
{
    const bool allDigits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (allDigits)
        return "conversion code " + std::string(text) + " is out of range 0..255";
    return "unknown conversion code '" + std::string(text) + "'";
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

int UsageError(const std::string& problem)
{
    WriteAll(STDERR_FILENO, "orvane-convert: " + problem + "\n" + std::string(kUsage));
    return kExitUsage;
}

int ConvertOnce(std::string_view codeText, std::string_view text, char separator)
{
    const std::optional<ConversionCode> code = ParseCode(codeText);
    if (!code)
        return UsageError(CodeProblem(codeText));
    try {
        WriteAll(STDOUT_FILENO, ConvertText(text, *code, separator) + "\n");
        return kExitConverted;
    } catch (const EConvertError& e) {
        WriteAll(STDERR_FILENO, e.Message() + "\n");
        return kExitBadInput;
    } catch (const EOverflow& e) {
        // The message as the calculator's error box shows it.
        WriteAll(STDERR_FILENO, MessageWithFullStop(e.Message()) + "\n");
        return kExitOverflow;
    }
}

// One CODE<TAB>TEXT line, answered with one output line. False for a malformed line.
bool ConvertLine(std::string_view line, std::uint64_t lineNumber, char separator, Output& out)
{
    const std::size_t tab = line.find('\t');
    std::optional<ConversionCode> code;
    if (tab != std::string_view::npos)
        code = ParseCode(line.substr(0, tab));
    if (!code) {
        const std::string reason = tab == std::string_view::npos
                                       ? std::string("no tab between code and text")
                                       : CodeProblem(line.substr(0, tab));
        out.Line("error\tline " + std::to_string(lineNumber) + ": " + reason);
        return false;
    }
    // Every answer fits in the room of an "ok" line and is written in place; a failed
    // conversion costs what a converted one costs.
    constexpr std::string_view kOk = "ok\t";
    constexpr std::string_view kBadInput = "bad-input";
    constexpr std::string_view kOverflow = "overflow";
    char* const start = out.Reserve(kOk.size() + kMaxNumberTextLength + 1);
    const ConvertResult result =
        TryConvertTextTo(start + kOk.size(), line.substr(tab + 1), *code, separator);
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
    return true;
}

int ConvertStream(char separator)
{
    Output out;
    std::vector<char> in(kBlockSize);
    std::size_t begin = 0;  // in[begin, end) is read but not yet converted
    std::size_t end = 0;
    std::uint64_t lineNumber = 0;
    bool malformed = false;
    for (;;) {
        // Keep the unfinished line, at the front; a line longer than the buffer grows it.
        if (begin > 0) {
            std::memmove(in.data(), in.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        if (end == in.size())
            in.resize(in.size() * 2);
        const std::size_t got = ReadSome(STDIN_FILENO, in.data() + end, in.size() - end, out);
        if (got == 0)
            break;
        end += got;
        const char* p = in.data() + begin;
        const char* const last = in.data() + end;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(last - p))) {
            const char* const next = static_cast<const char*>(lf) + 1;
            // "\r\n" ends a line as "\n" does; the answer ends in "\n" alone.
            const char* lineEnd = next - 1;
            if (lineEnd != p && lineEnd[-1] == '\r')
                --lineEnd;
            malformed |= !ConvertLine({p, static_cast<std::size_t>(lineEnd - p)}, ++lineNumber,
                                      separator, out);
            p = next;
        }
        begin = static_cast<std::size_t>(p - in.data());
    }
    if (end > begin) {
        // A last line without a line feed.
        malformed |= !ConvertLine({in.data() + begin, end - begin}, ++lineNumber, separator, out);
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
    std::optional<char> separator;
    bool list = false;
    int i = 1;
    // Options come before the operands, so a TEXT such as "-5" is never taken for one.
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.size() < 2 || arg.front() != '-')
            break;
        if (arg == "--help" || arg == "-h") {
            WriteAll(STDOUT_FILENO, kUsage);
            return kExitConverted;
        }
        if (arg == "--version") {
            WriteAll(STDOUT_FILENO, "orvane-convert " ORVANE_VERSION "\n");
            return kExitConverted;
        }
        if (arg == "--list") {
            list = true;
        } else if (arg == "--separator") {
            if (i + 1 == argc)
                return UsageError("--separator needs a character");
            const std::string_view value = argv[++i];
            if (value.size() != 1) {
                return UsageError("the separator must be one byte, not '" + std::string(value)
                                  + "'");
            }
            if (const std::optional<std::string> problem = SeparatorProblem(value.front()))
                return UsageError(*problem);
            separator = value.front();
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    const int operands = argc - i;
    if (list)
        return operands == 0 ? ListTable() : UsageError("--list takes no CODE or TEXT");
    if (operands != 0 && operands != 2)
        return UsageError("expected CODE and TEXT, or neither");
    if (!separator) {
        LoadDecimalSeparator();
        separator = DecimalSeparator();
    }
    if (operands == 2)
        return ConvertOnce(argv[i], argv[i + 1], *separator);
    return ConvertStream(*separator);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::system_error& e) {
        const std::string message = std::string("orvane-convert: ") + e.what() + "\n";
        (void)!::write(STDERR_FILENO, message.data(), message.size());
        return kExitIoError;
    }
}
