#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// A box's button panel not focused alongside OK. Measured on Qt 6.4.2 (Orca 43.1): Qt
// reported the QDialogButtonBox focused while OK, inside it, had the focus (a widget
// counts as focused through its focus proxy), and a reader then found two focused
// objects. Not measured without this on Qt 6.8, so it is installed on every Qt; only the
// focus widget itself is focused. Shown by accessibility_tree_test (boxIsAnAlert: OK alone
// focused); docs/accessibility.md, "The boxes".

// For QAccessible::installFactory.
QAccessibleInterface* ButtonPanelFactory(const QString& className, QObject* object);
