#pragma once

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#error "Qt 6.8 follows a reader switched on later: this unit is for Qt before 6.8 alone"
#endif

// Qt before 6.8 only (measured on Qt 6.4.2 with Orca 43.1): Qt 6.4 reads the session bus's
// IsEnabled and ScreenReaderEnabled once, when the application object is created, and
// never connects when a screen reader is started later; Qt 6.8 follows the change. So the
// bridge is switched on from the start (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) and registers
// whenever the session has an accessibility bus; a value the user set stays as it is.
// Shown by tests/e2e/accessibility.sh, whose reader starts after the program;
// docs/accessibility.md, "A screen reader started after the program".

// Before the QApplication is created.
void SwitchBridgeOnFromTheStart();
