#include "toolkit/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>

#include "toolkit/application_title.h"

namespace {

QByteArray Environment(const char* name)
{
    return qgetenv(name);
}

QStringList PlatformPluginDirectories(const QString& extraPath)
{
    QStringList dirs;
    if (!extraPath.isEmpty())
        dirs << extraPath;
    const QString qpaPath = QString::fromLocal8Bit(Environment("QT_QPA_PLATFORM_PLUGIN_PATH"));
    if (!qpaPath.isEmpty())
        dirs << qpaPath;
    const QString pluginPath = QString::fromLocal8Bit(Environment("QT_PLUGIN_PATH"));
    for (const QString& dir : pluginPath.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    dirs << QFileInfo(ExecutablePath()).absolutePath() + QStringLiteral("/platforms");
    return dirs;
}

// Qt picks a platform plugin by the keys in its metadata, not by its file name. The
// usual file name is looked for first: reading every plugin's metadata costs start-up
// time, and Qt reads them all again itself.
bool HasPlatformPlugin(const QString& name, const QStringList& dirs)
{
    const QString usualFile = QStringLiteral("/libq%1.so").arg(name.toLower());
    const QString genericFile = QStringLiteral("/libq%1-generic.so").arg(name.toLower());
    for (const QString& dir : dirs)
        if (QFileInfo::exists(dir + usualFile) || QFileInfo::exists(dir + genericFile))
            return true;
    for (const QString& dir : dirs) {
        const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files);
        for (const QFileInfo& file : files) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            const QJsonObject meta = QPluginLoader(file.absoluteFilePath())
                                         .metaData()
                                         .value(QStringLiteral("MetaData"))
                                         .toObject();
            for (const QJsonValue& key : meta.value(QStringLiteral("Keys")).toArray())
                if (key.toString().compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
}

// libxcb is loaded here rather than linked: Qt's xcb plugin brings it anyway, and a
// system without it simply has no X display to offer. Its three entry points are
// declared here (a stable C ABI) so the build needs no X headers.
struct XcbConnection;
using XcbConnect = XcbConnection* (*)(const char* display, int* screen);
using XcbHasError = int (*)(XcbConnection*);
using XcbDisconnect = void (*)(XcbConnection*);

// A connection that works is handed to `hold`, to be closed once Qt has its own.
QString XDisplayProblem(const QByteArray& display, std::function<void()>& hold)
{
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return QStringLiteral("libxcb.so.1 cannot be loaded");
    const auto connect = reinterpret_cast<XcbConnect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<XcbHasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(xcb, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect) {
        dlclose(xcb);
        return QStringLiteral("libxcb.so.1 lacks its functions");
    }
    XcbConnection* connection = connect(display.constData(), nullptr);
    const bool failed = hasError(connection) != 0;
    const auto close = [xcb, connection, disconnect] {
        disconnect(connection);
        dlclose(xcb);
    };
    if (failed) {
        close();
        return QStringLiteral("X display \"%1\" cannot be reached")
            .arg(QString::fromLocal8Bit(display));
    }
    hold = close;
    return {};
}

QString WaylandDisplayProblem()
{
    QByteArray display = Environment("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = "wayland-0";
    QByteArray path = display;
    if (!path.startsWith('/')) {
        const QByteArray runtimeDir = Environment("XDG_RUNTIME_DIR");
        if (runtimeDir.isEmpty())
            return QStringLiteral("XDG_RUNTIME_DIR is not set");
        path = runtimeDir + '/' + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return QStringLiteral("Wayland socket path too long");
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QStringLiteral("no socket for Wayland");
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (!connected)
        return QStringLiteral("Wayland display \"%1\" cannot be reached")
            .arg(QString::fromLocal8Bit(display));
    return {};
}

}  // namespace

DisplayCheck::DisplayCheck(int argc, char** argv)
{
    problem_ = Check(argc, argv);
}

DisplayCheck::~DisplayCheck()
{
    if (release_)
        release_();
}

QString DisplayCheck::Check(int argc, char** argv)
{
    QByteArray platforms;
    QByteArray xDisplay = Environment("DISPLAY");
    QString pluginPath;
    // The command-line options Qt reads for its platform, with one or two dashes.
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArray option = argv[i];
        if (option.startsWith("--"))
            option.remove(0, 1);
        if (option == "-platform")
            platforms = argv[++i];
        else if (option == "-display")
            xDisplay = argv[++i];
        else if (option == "-platformpluginpath")
            pluginPath = QString::fromLocal8Bit(argv[++i]);
    }
    if (platforms.isEmpty())
        platforms = Environment("QT_QPA_PLATFORM");
    const bool ourChoice = platforms.isEmpty();
    if (ourChoice) {
        // Qt's own default order on Linux: Wayland when a session announces it, then X.
        if (!Environment("WAYLAND_DISPLAY").isEmpty()
            || Environment("XDG_SESSION_TYPE") == "wayland")
            platforms = "wayland;xcb";
        else
            platforms = "xcb";
        if (xDisplay.isEmpty() && Environment("WAYLAND_DISPLAY").isEmpty()
            && Environment("XDG_SESSION_TYPE") != "wayland")
            return QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
    }

    const QStringList dirs = PlatformPluginDirectories(pluginPath);
    QStringList problems;
    // Qt tries the platforms in order and takes the first that starts.
    for (const QByteArray& entry : platforms.split(';')) {
        const QString name = QString::fromLocal8Bit(entry.split(':').constFirst());
        if (name.isEmpty())
            continue;
        QString problem;
        if (!HasPlatformPlugin(name, dirs))
            problem = QStringLiteral("platform plugin \"%1\" not found").arg(name);
        else if (name == QLatin1String("xcb"))
            problem = XDisplayProblem(xDisplay, release_);
        else if (name.startsWith(QLatin1String("wayland")))
            problem = WaylandDisplayProblem();
        if (problem.isEmpty()) {
            if (ourChoice)
                chosenPlatform_ = entry;
            return {};
        }
        problems << problem;
    }
    if (problems.isEmpty())
        return QStringLiteral("no platform named");
    return problems.join(QStringLiteral("; "));
}
