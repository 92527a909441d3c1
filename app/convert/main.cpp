// orvane-convert: the calculator's conversion command without the window.
//
//   orvane-convert [--separator C] CODE TEXT   one conversion, the new text on stdout
//   orvane-convert [--separator C]             CODE<TAB>TEXT lines on stdin
//   orvane-convert --list                      the conversion table

#include <unistd.h>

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
    "       orvane-convert --list\n"
    "CODE is a number 0..255 (24..255 leave the number unchanged) or a caption as\n"
    "--list shows it, such as \"in to mm\". Without --separator the decimal separator\n"
    "is the one of the locale.\n";

void WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot write");
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::size_t ReadSome(int fd, char* into, std::size_t room)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot read");
    }
}

// Standard output in large blocks; on a terminal after every line instead, so that
// the stream mode answers each line as it is typed.
class Output {
public:
    explicit Output(bool flushEachLine)
        : buffer_(std::make_unique<char[]>(kBlockSize)),
          flushEachLine_(flushEachLine)
    {}

    // Room for n (at most kBlockSize) characters; Commit tells where the line ends.
    char* Reserve(std::size_t n)
    {
        if (kBlockSize - used_ < n)
            Flush();
        return buffer_.get() + used_;
    }

    void Commit(const char* end)
    {
        used_ = static_cast<std::size_t>(end - buffer_.get());
        if (flushEachLine_)
            Flush();
    }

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
    bool flushEachLine_;
};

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
    constexpr std::string_view kOk = "ok\t";
    char* const start = out.Reserve(kOk.size() + kMaxNumberTextLength + 1);
    try {
        std::memcpy(start, kOk.data(), kOk.size());
        char* end = ConvertTextTo(start + kOk.size(), line.substr(tab + 1), *code, separator);
        *end++ = '\n';
        out.Commit(end);
    } catch (const EConvertError&) {
        out.Line("bad-input");
    } catch (const EOverflow&) {
        out.Line("overflow");
    }
    return true;
}

int ConvertStream(char separator)
{
    Output out(::isatty(STDOUT_FILENO) == 1);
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
        const std::size_t got = ReadSome(STDIN_FILENO, in.data() + end, in.size() - end);
        if (got == 0)
            break;
        end += got;
        const char* p = in.data() + begin;
        const char* const last = in.data() + end;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(last - p))) {
            const char* const lineEnd = static_cast<const char*>(lf);
            malformed |= !ConvertLine({p, static_cast<std::size_t>(lineEnd - p)}, ++lineNumber,
                                      separator, out);
            p = lineEnd + 1;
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
