#include "app/open_display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QtGlobal>

#include "base/exception.h"
#include "ui/startup_failure.h"

namespace {

// The report is written before it is needed: it is sent from a message handler that
// must not return, with write() alone.
std::string noDisplayReport;
QtMessageHandler previousHandler = nullptr;
bool showQpaMessages = false;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value Qt takes for one of its own options ("-platform", also spelt "--platform"):
// the argument after the last occurrence.
std::string OptionValue(int argc, char** argv, std::string_view option)
{
    std::string value;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == option)
            value = argv[++i];
    }
    return value;
}

// The display Qt is asked to open, named as the user chose it: the platform by
// -platform or else QT_QPA_PLATFORM, the X display by -display or else DISPLAY, the
// Wayland display by WAYLAND_DISPLAY. Without a platform chosen, Qt tries Wayland when
// WAYLAND_DISPLAY is set, then X.
std::string DisplayNamed(int argc, char** argv)
{
    std::string platform = OptionValue(argc, argv, "-platform");
    if (platform.empty())
        platform = Environment("QT_QPA_PLATFORM");
    std::string x = OptionValue(argc, argv, "-display");
    if (x.empty())
        x = Environment("DISPLAY");
    const std::string wayland = Environment("WAYLAND_DISPLAY");

    // A chosen platform is a list of names with options ("wayland;xcb", "xcb:opt"). One
    // Qt does not know may be anything: both displays are named, as without a choice.
    bool triesX = true;
    bool triesWayland = true;
    if (!platform.empty()) {
        bool xcb = false;
        bool waylandFamily = false;
        bool other = false;
        std::string_view rest = platform;
        while (!rest.empty()) {
            const std::string_view entry = rest.substr(0, rest.find(';'));
            rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
            const std::string_view name = entry.substr(0, entry.find(':'));
            if (name == "xcb")
                xcb = true;
            else if (name.starts_with("wayland"))
                waylandFamily = true;
            else
                other = true;
        }
        if (!other) {
            triesX = xcb;
            triesWayland = waylandFamily;
        }
    }

    std::string named;
    if (triesWayland && !wayland.empty())
        named = "Wayland display \"" + wayland + '"';
    else if (triesWayland && !triesX)
        named = "Wayland display \"wayland-0\"";  // the Wayland library's default
    if (triesX && !x.empty())
        named += (named.empty() ? "" : " or ") + ("X display \"" + x + '"');
    if (named.empty()) {
        if (x.empty() && wayland.empty())
            return "neither DISPLAY nor WAYLAND_DISPLAY is set";
        named = "no X display (DISPLAY is not set)";
    }
    if (!platform.empty())
        named += " with the Qt platform \"" + platform + '"';
    return named;
}

std::string Report(const std::string& message)
{
    const QString text = StartupFailureText(std::make_exception_ptr(Exception(message)));
    return std::string(kStartupFailureCaption) + '\n' + text.toLocal8Bit().toStdString() + '\n';
}

[[noreturn]] void ReportAndExit(const std::string& report) noexcept
{
    std::size_t written = 0;
    while (written < report.size()) {
        const ssize_t n = ::write(STDERR_FILENO, report.data() + written, report.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    _exit(1);
}

bool IsQpaCategory(const char* category)
{
    const std::string_view name = category ? category : "";
    return name == "qt.qpa" || name.starts_with("qt.qpa.");
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt's fatal error would abort (a core dump); the report takes its place.
    if (type == QtFatalMsg)
        ReportAndExit(noDisplayReport);
    // Its platform warnings ("could not connect to display", "reinstalling may fix
    // this") would stand before the report and mislead where nothing is set.
    if (!showQpaMessages && IsQpaCategory(context.category))
        return;
    previousHandler(type, context, message);
}

// While it exists, Qt's fatal messages end the process with the report.
class NoDisplayReport {
public:
    NoDisplayReport(int argc, char** argv);
    ~NoDisplayReport();
    NoDisplayReport(const NoDisplayReport&) = delete;
    NoDisplayReport& operator=(const NoDisplayReport&) = delete;
};

NoDisplayReport::NoDisplayReport(int argc, char** argv)
{
    noDisplayReport = Report("Cannot open the display: " + DisplayNamed(argc, argv));
    showQpaMessages = !Environment("QT_LOGGING_RULES").empty()
                      || !Environment("QT_LOGGING_CONF").empty()
                      || qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0;
    previousHandler = qInstallMessageHandler(OnQtMessage);
}

NoDisplayReport::~NoDisplayReport()
{
    qInstallMessageHandler(previousHandler);
}

}  // namespace

std::unique_ptr<OrvaneApplication> OpenDisplay(int& argc, char** argv)
{
    const NoDisplayReport report(argc, argv);
    return std::make_unique<OrvaneApplication>(argc, argv);
}
