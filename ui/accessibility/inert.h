#pragma once

#include <QPointer>
#include <QWidget>

// The window inert behind a box. Qt keeps keys and clicks away from a window behind an
// application-modal box, but does not tell readers: its field and buttons stayed enabled
// and sensitive to them (measured on Qt 6.4.2 with Orca 43.1; the mend is checked with
// Orca 48.1 on Qt 6.8.2 too). Disabling the window would tell them, but Qt would draw it
// greyed. Shown by accessibility_tree_test (windowBehindTheBoxIsDisabledForReaders) and
// tests/e2e/accessibility.sh; docs/accessibility.md, "What a screen reader finds".

// While one lives, the field and buttons of `window` report themselves neither enabled
// nor sensitive to assistive technology, and readers are told so when it starts and when
// it ends; nothing drawn changes. Nests.
class InertForReaders {
public:
    explicit InertForReaders(QWidget* window);
    ~InertForReaders();
    InertForReaders(const InertForReaders&) = delete;
    InertForReaders& operator=(const InertForReaders&) = delete;

private:
    QPointer<QWidget> window_;
};

// Whether `control` reports itself disabled to assistive technology for now.
bool ReportsDisabledToReaders(const QWidget* control);
