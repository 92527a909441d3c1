#include "toolkit/event_routing.h"

#include <utility>

#include <QWidget>

#include "toolkit/application_title.h"
#include "toolkit/error_boundary.h"

namespace {

// Task bars show a window's icon text: every top-level window carries the title there.
void GiveIconText(QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    const QString title = ApplicationTitle();
    if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)
        && widget->windowIconText() != title)
        widget->setWindowIconText(title);
}

}  // namespace

RoutingApplication::RoutingApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The main form alone ends the loop (see notify), not the last window to close.
    setQuitOnLastWindowClosed(false);
}

bool RoutingApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::LocaleChange && receiver == this && onSettingChange_)
        Guarded(onSettingChange_);
    else if (event->type() == QEvent::Show && receiver->isWidgetType())
        Guarded([receiver] { GiveIconText(static_cast<QWidget*>(receiver)); });

    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        // Only a handler outside the boundary gets here; the event is abandoned as there.
        ReportCurrentException();
        return AbandonEvent(event);
    }
    if (event->type() == QEvent::Close && receiver == mainForm_ && event->isAccepted())
        exit(0);
    return handled;
}

void RoutingApplication::SetOnSettingChange(std::function<void()> handler)
{
    onSettingChange_ = std::move(handler);
}

void RoutingApplication::SetMainForm(QWidget* form)
{
    mainForm_ = form;
}
