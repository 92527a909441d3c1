#include "toolkit/application.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPluginLoader>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QWidget>

#include "base/exception.h"
#include "toolkit/application_title.h"
#include "toolkit/message_boxes.h"

TApplication* Application = nullptr;

// Outside any namespace: the resource initialiser is declared at global scope.
void ApplyClassicLookAndIcon()
{
    // The icon lives in this static library; without this call the linker drops it.
    Q_INIT_RESOURCE(toolkit);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // Read as PNG by name, without asking every image-format plugin whether the file is
    // theirs first (QIcon and QImage would): a measurable part of start-up.
    QImageReader icon(QStringLiteral(":/MAINICON"), "png");
    icon.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
}

namespace {

// The QApplication with the central error handler in notify().
class ToolkitApplication final : public QApplication {
public:
    ToolkitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

    QString title;
    QPointer<QWidget> mainForm;
    bool running = false;
    std::function<void()> onSettingChange;

private:
    void GiveIconText(QWidget* widget) const;
};

bool ToolkitApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() == QEvent::LocaleChange && receiver == this && onSettingChange)
            onSettingChange();
        else if (event->type() == QEvent::Show && receiver->isWidgetType())
            GiveIconText(static_cast<QWidget*>(receiver));

        const bool handled = QApplication::notify(receiver, event);
        // Only the main form ends the program, and only when its close was accepted.
        if (running && event->type() == QEvent::Close && receiver == mainForm
            && event->isAccepted())
            exit(0);
        return handled;
    } catch (...) {
        ReportCurrentException();
        // The event is abandoned: nothing further happens with it. A close whose
        // handler failed leaves the window open.
        if (event->type() == QEvent::Close) {
            event->ignore();
            return false;
        }
        event->accept();
        return true;
    }
}

// Task bars show a window's icon text: every top-level window carries the title there.
void ToolkitApplication::GiveIconText(QWidget* widget) const
{
    const Qt::WindowType type = widget->windowType();
    if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)
        && widget->windowIconText() != title)
        widget->setWindowIconText(title);
}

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

// A log-off ends the session's programs with SIGTERM, and SIGHUP when their terminal
// goes: the loop then ends as if the window had been closed, with exit code 0. The
// handler only writes a byte; the loop reads it.
namespace {

int sessionEndPipe[2] = {-1, -1};

void OnSessionEnd(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(sessionEndPipe[1], &byte, 1);
}

void EndLoopAtSessionEnd(QApplication* app)
{
    if (sessionEndPipe[0] < 0 && ::pipe2(sessionEndPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(sessionEndPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        char byte = 0;
        while (::read(sessionEndPipe[0], &byte, 1) > 0) {
        }
        app->exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

struct TApplication::Private {
    std::unique_ptr<ToolkitApplication> app;
    std::vector<QPointer<QWidget>> forms;
};

TApplication::TApplication(int& argc, char** argv) : d_(std::make_unique<Private>())
{
    {
        const DisplayCheck display(argc, argv);
        if (!display.Problem().isEmpty())
            throw Exception("Cannot open the display: " + display.Problem().toStdString());
        // Qt starts the platform the check found working, so the two cannot disagree
        // on which display is meant.
        if (!display.ChosenPlatform().isEmpty())
            qputenv("QT_QPA_PLATFORM", display.ChosenPlatform());
        d_->app = std::make_unique<ToolkitApplication>(argc, argv);
    }
    // Formed once, before any window exists; nothing changes it later.
    d_->app->title = TitleFromModulePath(QCoreApplication::applicationFilePath());
    ApplyClassicLookAndIcon();
    // The main form alone ends the loop (see notify), whatever other windows remain.
    d_->app->setQuitOnLastWindowClosed(false);
    Application = this;
}

TApplication::~TApplication()
{
    // Forms go first, newest first, while the QApplication they need still exists.
    for (auto form = d_->forms.rbegin(); form != d_->forms.rend(); ++form)
        delete form->data();
    d_->forms.clear();
    d_->app->mainForm = nullptr;
    Application = nullptr;
    d_->app.reset();
}

int TApplication::Run()
{
    if (d_->app->mainForm)
        d_->app->mainForm->show();
    EndLoopAtSessionEnd(d_->app.get());
    d_->app->running = true;
    const int code = d_->app->exec();
    d_->app->running = false;
    return code;
}

const QString& TApplication::Title() const noexcept
{
    return d_->app->title;
}

QWidget* TApplication::MainForm() const noexcept
{
    return d_->app->mainForm;
}

void TApplication::SetOnSettingChange(std::function<void()> handler)
{
    d_->app->onSettingChange = std::move(handler);
}

void TApplication::AdoptForm(QWidget* form)
{
    d_->forms.emplace_back(form);
    if (!d_->app->mainForm)
        d_->app->mainForm = form;
}
