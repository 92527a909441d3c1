#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <QEvent>
#include <QObject>

#include "toolkit/message_boxes.h"

// The error boundary: every handler of the program's code is entered from Qt through one
// of these, so an exception reaches ReportException (the error box) before control returns
// to Qt. Nothing may unwind through Qt's own frames: they are not built to be left that way,
// and what they hold (the event being delivered, for one) would leak.

// Runs `handler`; whatever it throws is reported and the program goes on.
template <class Handler>
void Guarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportCurrentException();
    }
}

// What becomes of an event whose handler failed: it counts as handled and nothing more
// happens with it, except a close, which is refused so the window stays open. Returns what
// the event function returns.
inline bool AbandonEvent(QEvent* event) noexcept
{
    if (event->type() == QEvent::Close) {
        event->ignore();
        return false;
    }
    event->accept();
    return true;
}

// For an event override with a result: runs `handler` and returns its result; a failed
// handler is reported and its event abandoned.
template <class Handler>
bool GuardedEvent(QEvent* event, Handler&& handler) noexcept
{
    try {
        return std::forward<Handler>(handler)();
    } catch (...) {
        ReportCurrentException();
        return AbandonEvent(event);
    }
}

// QObject::connect with the slot entered through Guarded. `slot` takes the signal's
// arguments or none; `context` ends the connection when it is destroyed.
template <class Sender, class Signal, class Slot>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       Slot slot)
{
    return QObject::connect(
        sender, signal, context, [slot = std::move(slot)](auto&&... arguments) mutable {
            Guarded([&] {
                if constexpr (std::is_invocable_v<Slot&, decltype(arguments)...>)
                    std::invoke(slot, arguments...);
                else
                    std::invoke(slot);
            });
        });
}
