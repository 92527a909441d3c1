#include "app/display_watch.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <QtGlobal>

#include "base/exception.h"
#include "ui/startup_failure.h"

namespace {

// The reports are written before they are needed: a signal handler may only write.
std::string noDisplayReport;
std::string silentDisplayReport;
QtMessageHandler previousHandler = nullptr;

// The display Qt was asked to open, as the environment names it.
std::string DisplayNamed()
{
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    std::string named;
    if (!wayland.isEmpty())
        named = "Wayland display \"" + wayland.toStdString() + '"';
    if (!x.isEmpty())
        named += (named.empty() ? "" : " or ") + ("X display \"" + x.toStdString() + '"');
    if (named.empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        named += " with the Qt platform \"" + platform.toStdString() + '"';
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

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt's fatal error would abort (a core dump); its warnings before it say the details.
    if (type == QtFatalMsg)
        ReportAndExit(noDisplayReport);
    previousHandler(type, context, message);
}

void OnSilentDisplay(int)
{
    ReportAndExit(silentDisplayReport);
}

// While it exists, Qt's fatal messages and the alarm end the process with the report.
class DisplayWatch {
public:
    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;
};

DisplayWatch::DisplayWatch()
{
    const std::string named = DisplayNamed();
    noDisplayReport = Report("Cannot open the display: " + named);
    silentDisplayReport = Report("Cannot open the display: " + named + " does not answer");
    previousHandler = qInstallMessageHandler(OnQtMessage);
    struct sigaction action{};
    action.sa_handler = OnSilentDisplay;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(kDisplayAnswerSeconds);
}

DisplayWatch::~DisplayWatch()
{
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
    qInstallMessageHandler(previousHandler);
}

}  // namespace

std::unique_ptr<OrvaneApplication> OpenDisplay(int& argc, char** argv)
{
    const DisplayWatch watch;
    return std::make_unique<OrvaneApplication>(argc, argv);
}
