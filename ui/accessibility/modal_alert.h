#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The modal alert. The program's boxes are dialogs of their own (MessageBox), which Qt
// exposes as plain dialogs; Qt's own message box is an alert, and a reader announces an
// alert with its text ("alert orvane. Floating point overflow. OK push button.", Orca 43.1
// on Qt 6.4.2; "OK button." with Orca 48.1 on Qt 6.8.2). Here a MessageBox is an alert,
// modal while it is. Shown by accessibility_tree_test (boxIsAnAlert,
// otherDialogsKeepTheirRole) and tests/e2e/accessibility.sh; docs/accessibility.md, "The
// boxes".

// For QAccessible::installFactory: every MessageBox, by its class name.
QAccessibleInterface* ModalAlertFactory(const QString& className, QObject* object);
