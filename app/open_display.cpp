#include "app/open_display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QtGlobal>

#include "base/escaped_text.h"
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

// The names of the Qt platforms installed where Qt looks for them, read from the plugins'
// metadata (nothing is loaded), lower-cased as Qt compares them. Empty when none is found.
std::set<std::string> InstalledPlatforms()
{
    QStringList folders;
    const QString qpaPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!qpaPath.isEmpty())
        folders << qpaPath;
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    std::set<std::string> names;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            const QJsonObject data = QPluginLoader(dir.filePath(file))
                                         .metaData()
                                         .value(QStringLiteral("MetaData"))
                                         .toObject();
            for (const QJsonValue key : data.value(QStringLiteral("Keys")).toArray())
                names.insert(key.toString().toLower().toStdString());
        }
    }
    return names;
}

// The chosen platform's entries ("wayland;xcb", options after ':'), their names alone.
std::vector<std::string> PlatformNames(std::string_view platform)
{
    std::vector<std::string> names;
    while (!platform.empty()) {
        const std::string_view entry = platform.substr(0, platform.find(';'));
        platform.remove_prefix(std::min(platform.size(), entry.size() + 1));
        names.emplace_back(entry.substr(0, entry.find(':')));
    }
    return names;
}

// Where every platform chosen is one Qt does not have, the report says so: no display
// was the matter. Nothing is said where the installed ones cannot be found.
std::string UnknownPlatformReport(const std::string& platform)
{
    const std::set<std::string> installed = InstalledPlatforms();
    if (installed.empty())
        return {};
    for (const std::string& name : PlatformNames(platform)) {
        if (installed.contains(QString::fromStdString(name).toLower().toStdString()))
            return {};
    }
    std::string known;
    for (const std::string& name : installed)
        known += (known.empty() ? "" : ", ") + EscapedText(name);
    return "no Qt platform \"" + EscapedText(platform) + "\" is installed (installed: " + known
           + ")";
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
        for (const std::string_view name : PlatformNames(platform)) {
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

    // Quoted as every diagnostic quotes: a name with control bytes must not drive the
    // terminal the report goes to.
    if (!platform.empty()) {
        if (std::string unknown = UnknownPlatformReport(platform); !unknown.empty())
            return unknown;
    }
    std::string named;
    if (triesWayland && !wayland.empty())
        named = "Wayland display \"" + EscapedText(wayland) + '"';
    else if (triesWayland && !triesX)
        named = "Wayland display \"wayland-0\"";  // the Wayland library's default
    if (triesX && !x.empty())
        named += (named.empty() ? "" : " or ") + ("X display \"" + EscapedText(x) + '"');
    if (named.empty()) {
        if (x.empty() && wayland.empty())
            return "neither DISPLAY nor WAYLAND_DISPLAY is set";
        named = "no X display (DISPLAY is not set)";
    }
    if (!platform.empty())
        named += " with the Qt platform \"" + EscapedText(platform) + '"';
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
