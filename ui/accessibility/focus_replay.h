#pragma once

class QObject;

// The late reader's focus. Qt's bridge (Qt 6.4.2 and 6.8.2) tells a reader that a control
// lost the focus only if it reported that control's gain, and it reports nothing while no
// reader listens. The field takes the focus at start-up; a reader started later (Orca 43.1
// and 48.1) learned from the tree that it was focused, was never told otherwise, and took
// the field's next caret move (a converted value written) for the user going back there:
// "where am I" named the field while the focus was on the button. So whenever a client
// registers for focus events, the current focus is reported once more. Shown by
// tests/e2e/accessibility.sh ("Orca started while the program runs", "Where am I");
// docs/accessibility.md, "A reader started after the program".

// Once, after the QApplication exists; lives as long as `parent`.
void ReplayFocusToNewListeners(QObject* parent);
