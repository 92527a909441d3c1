#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The window as a frame holding one named pane. Qt exposes a top-level plain QWidget as a
// filler ("Client"), and a scroll area stands between a window and its controls as three
// unnamed levels (the area, its viewport, the widget it scrolls), with the scroll bars in
// the tree (measured on Qt 6.4.2). A screen reader announces a window by the
// frame role and gains nothing from the levels, so the window is a frame and the scrolled
// widget its one pane, "Conversions", in the area's place; the bars stay out.
// Shown by accessibility_tree_test (frameHoldsOnePaneOfAllControls,
// scrollBarsStayOutOfTheTree) and tests/e2e/accessibility.sh; docs/accessibility.md,
// "What a screen reader finds".

// For QAccessible::installFactory.
QAccessibleInterface* WindowAndPaneFactory(const QString& className, QObject* object);
