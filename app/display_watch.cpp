#include "app/display_watch.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <QtGlobal>

#include "base/exception.h"
#include "ui/startup_failure.h"

namespace {

// The reports are written before they are needed: they are sent from a message handler
// that must not return and from the watching thread, with write() alone.
std::string noDisplayReport;
std::string silentDisplayReport;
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
class DisplayWatch {
public:
    DisplayWatch(int argc, char** argv);
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;
};

DisplayWatch::DisplayWatch(int argc, char** argv)
{
    const std::string named = DisplayNamed(argc, argv);
    noDisplayReport = Report("Cannot open the display: " + named);
    silentDisplayReport = Report("Cannot open the display: " + named + " does not answer");
    showQpaMessages = !Environment("QT_LOGGING_RULES").empty()
                      || !Environment("QT_LOGGING_CONF").empty()
                      || qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0;
    previousHandler = qInstallMessageHandler(OnQtMessage);
}

DisplayWatch::~DisplayWatch()
{
    qInstallMessageHandler(previousHandler);
}

// Start-up waits for the display in the thread that opens it, and while it waits that
// thread's CPU clock stands still; every answer wakes it. A clock unmoved for
// kDisplayAnswerSeconds is a display that has sent nothing all that time, however long
// the start took before: a slow link answers every round trip, a silent display never.
// A thread of its own rather than an alarm, so the caller's alarm and SIGALRM setting
// are left as they were.
class SilenceWatch {
public:
    SilenceWatch();
    ~SilenceWatch();
    SilenceWatch(const SilenceWatch&) = delete;
    SilenceWatch& operator=(const SilenceWatch&) = delete;

private:
    void Watch(clockid_t startupClock);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

SilenceWatch::SilenceWatch()
{
    clockid_t startupClock{};
    if (pthread_getcpuclockid(pthread_self(), &startupClock) == 0)
        thread_ = std::thread(&SilenceWatch::Watch, this, startupClock);
}

SilenceWatch::~SilenceWatch()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void SilenceWatch::Watch(clockid_t startupClock)
{
    using Clock = std::chrono::steady_clock;
    const auto cpuTime = [startupClock] {
        timespec time{};
        ::clock_gettime(startupClock, &time);
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    };
    // The report comes at most one look after the 8 s.
    constexpr auto kLook = std::chrono::milliseconds(100);
    auto seen = cpuTime();
    auto lastAnswer = Clock::now();
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kLook, [this] { return done_; })) {
        const auto now = cpuTime();
        if (now != seen) {
            seen = now;
            lastAnswer = Clock::now();
        } else if (Clock::now() - lastAnswer >= std::chrono::seconds(kDisplayAnswerSeconds)) {
            ReportAndExit(silentDisplayReport);
        }
    }
}

}  // namespace

std::unique_ptr<OrvaneApplication> OpenDisplay(int& argc, char** argv)
{
    const DisplayWatch watch(argc, argv);
    const SilenceWatch silence;
    return std::make_unique<OrvaneApplication>(argc, argv);
}
