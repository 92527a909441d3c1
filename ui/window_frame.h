#pragma once

#include <optional>

#include <QMargins>

class QWidget;

// The frame the window manager will put round a top-level window that is not mapped yet,
// in the display's pixels (not device-independent ones): asked with _NET_REQUEST_FRAME_EXTENTS, so
// the window can be placed as a whole before it appears. Nothing where the display is not X11, the
// window manager does not offer the request, or it does not answer within a moment.
std::optional<QMargins> FrameBeforeMapping(QWidget* window);
