#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The queued press. Qt's press action on a button is an animated click: the button shows
// down for 100 ms and clicks at the end, and a second press within them restarts the
// wait; measured on Qt 6.4.2, two presses 20 ms apart made one conversion. Here each press
// of a conversion button (TBitBtn) queues one click, and the reader's call returns before
// anything it starts (a box) opens; behind a box the button reports itself disabled
// (inert.h). Shown by accessibility_tree_test (pressActionConverts,
// everyPressActionClicksOnce, pressActionReturnsBeforeTheBox,
// pressActionBehindTheBoxIsDropped) and tests/e2e/modal_presses.sh; docs/accessibility.md,
// "A reader's press".

// For QAccessible::installFactory: every TBitBtn, by its class name.
QAccessibleInterface* QueuedPressFactory(const QString& className, QObject* object);
