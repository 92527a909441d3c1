#include "ui/destroyed_window.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

class DestroyedFromOutside final : public QAbstractNativeEventFilter {
public:
    explicit DestroyedFromOutside(QWidget* window) : window_(window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !window_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Qt forgets a native window it destroys before the server's notice comes, so
        // a match is a window destroyed by someone else.
        if (window_->internalWinId() != 0 && destroyed->window == window_->internalWinId())
            QCoreApplication::exit(0);
        return false;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void QuitWhenDestroyedFromOutside(QWidget* window)
{
    // Lives as long as the application, whose filters it joins.
    static DestroyedFromOutside* filter = nullptr;
    if (filter != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(filter);
    delete filter;
    filter = new DestroyedFromOutside(window);
    QCoreApplication::instance()->installNativeEventFilter(filter);
}
