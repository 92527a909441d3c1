#pragma once

class QString;
class QWidget;

// The announcement of a result. After a press the focus stays on the button, and a
// screen reader speaks a changed text only for the focused control, so nothing about the
// new value was heard (Orca 43.1 with Qt 6.4.2). Built against Qt 6.8 or later this is
// Qt's announcement event (Orca 48.1 says "304.8 millimetres"); before, the notification
// of notification_announcement.h. Heard by tests/e2e/accessibility.sh ("Space"); the words
// are checked by accessibility_tree_test (resultIsAnnouncedWithItsUnit).

// Has a screen reader speak `text` once, as coming from `source`, without moving the
// focus or changing anything drawn.
void AnnounceResult(QWidget* source, const QString& text);
