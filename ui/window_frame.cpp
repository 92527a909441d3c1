#include "ui/window_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointF>
#include <QSizeF>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

// How long the window manager gets to answer; it usually does within a round trip or two.
constexpr int kAnswerMilliseconds = 200;

struct FreeReply {
    void operator()(void* reply) const noexcept { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0,
                         4096),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == feature)
            return true;
    }
    return false;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom, in the display's pixels.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t property)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

}  // namespace

std::optional<QMargins> FrameBeforeMapping(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return std::nullopt;
    xcb_connection_t* const connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE
        || !Supports(connection, tree->root, request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is the property set on the window; Qt's event loop must not run here
    // (the box is between its show event and its mapping), so it is asked for again.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (const std::optional<QMargins> frame = FrameExtents(connection, id, extents))
            return frame;
        if (waited.elapsed() >= kAnswerMilliseconds)
            return std::nullopt;
        QThread::msleep(2);
    }
}

QPoint CentredClientPosition(const QRect& area, const QSize& client, QMargins frame, qreal ratio)
{
    // Worked out in the display's pixels, those of the frame: at a ratio other than 1 a
    // frame rounded to device-independent pixels would be off by up to a ratio.
    const QSizeF room = QSizeF(area.size()) * ratio;
    const qint64 across = qint64{frame.left()} + frame.right();
    const qint64 down = qint64{frame.top()} + frame.bottom();
    if (frame.left() < 0 || frame.right() < 0 || frame.top() < 0 || frame.bottom() < 0
        || static_cast<qreal>(across) >= room.width() || static_cast<qreal>(down) >= room.height())
        frame = QMargins();
    const QSizeF outer =
        QSizeF(client) * ratio + QSizeF(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QPointF offset(
        std::max(0.0, std::floor((room.width() - outer.width()) / 2)) + frame.left(),
        std::max(0.0, std::floor((room.height() - outer.height()) / 2)) + frame.top());
    // Rounded to device-independent pixels, a corner on the area's last pixel column or
    // row could land just past it.
    QPoint corner = (offset / ratio).toPoint();
    corner.setX(std::min(corner.x(), area.width() - 1));
    corner.setY(std::min(corner.y(), area.height() - 1));
    return area.topLeft() + corner;
}
