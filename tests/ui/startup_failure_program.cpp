// Fails during start-up the way the program's main would, for the start-up test.
//   startup_failure_program <overflow|runtime_error|int> [before]
// Throws after creating the application object, or before it with "before". Run with
// a display, it reports the box it sees on standard output and closes it.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "toolkit/application.h"
#include "toolkit/startup_failure.h"

namespace {

[[noreturn]] void Fail(const std::string& kind)
{
    if (kind == "overflow")
        throw EOverflow();
    if (kind == "runtime_error")
        throw std::runtime_error("cannot start");
    throw 7;
}

// Runs in every QApplication the program makes, the report's own included.
void WatchForBox()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        std::printf("caption: %s\nicon: %d\ntext: %s\n", qPrintable(box->windowTitle()),
                    static_cast<int>(box->icon()), qPrintable(box->text()));
        std::fflush(stdout);
        box->accept();
    });
    poll->start(10);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForBox)

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "overflow";
    const bool before = argc > 2 && std::string(argv[2]) == "before";
    try {
        if (before)
            Fail(kind);
        TApplication application(argc, argv);
        Fail(kind);
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}
