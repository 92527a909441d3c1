// Fails during start-up the way the program's main would, for the start-up test.
//   startup_failure_program <overflow|runtime_error|int> [before]
// Throws after creating the application object, or before it with "before". When it
// has one, it reports the box it sees on standard output and closes it.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "ui/application.h"
#include "ui/message_boxes.h"
#include "ui/startup_failure.h"

#include "box_parts.h"

namespace {

[[noreturn]] void Fail(const std::string& kind)
{
    if (kind == "overflow")
        throw EOverflow();
    if (kind == "runtime_error")
        throw std::runtime_error("cannot start");
    throw 7;
}

void WatchForBox()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        std::printf("caption: %s\nerror icon: %s\ntext: %s\n", qPrintable(box->windowTitle()),
                    ShownIcon(box) == MessageBox::Icon::Error ? "yes" : "no",
                    qPrintable(box->Text()));
        std::fflush(stdout);
        box->accept();
    });
    poll->start(10);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "overflow";
    const bool before = argc > 2 && std::string(argv[2]) == "before";
    std::unique_ptr<OrvaneApplication> application;
    try {
        if (before)
            Fail(kind);
        application = std::make_unique<OrvaneApplication>(argc, argv);
        WatchForBox();
        Fail(kind);
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}
