#pragma once

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#error "Qt 6.8 has an announcement event: this unit is for Qt before 6.8 alone"
#endif

class QObject;
class QString;
class QWidget;
class QAccessibleInterface;

// Qt before 6.8 only (measured on Qt 6.4.2 with Orca 43.1): Qt 6.4 has no announcement
// event, and Orca 43 speaks a changed text only for the focused object, which stays the
// pressed button. What Orca 43 does speak is a notification that appears: "notification
// 304.8 millimetres". Tried and not spoken: the button's name or description, a hidden
// label's text, a name change of a notification or a status bar, an alert or a tooltip
// appearing. Heard by tests/e2e/accessibility.sh ("Space", "Two presses 80 ms apart");
// docs/accessibility.md, "Results announced".

// Shows `text` to readers as a notification of `source`'s window that appears, never
// drawn and outside the tree of its controls.
void AnnounceByNotification(QWidget* source, const QString& text);

// For QAccessible::installFactory: the notifications' interfaces.
QAccessibleInterface* NotificationFactory(const QString& className, QObject* object);
