#pragma once

#include <optional>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

class QWidget;

// The frame the window manager will put round a top-level window that is not mapped yet,
// in the display's pixels (not device-independent ones): asked with _NET_REQUEST_FRAME_EXTENTS, so
// the window can be placed as a whole before it appears. Nothing where the display is not X11, the
// window manager does not offer the request, or it does not answer within a moment.
std::optional<QMargins> FrameBeforeMapping(QWidget* window);

// Where a box's client area of size `client` goes so that the box, with the frame the
// window manager reports (`frame`, in the display's pixels), stands centred in `area` (a
// monitor's available area, device-independent pixels) at device pixel ratio `ratio`: the
// client area's top-left corner. It lies inside `area`, whatever the frame: a frame that
// leaves the client no room in the area, or has a negative side, is taken for none.
QPoint CentredClientPosition(const QRect& area, const QSize& client, QMargins frame, qreal ratio);
