/*
 * Counts the live guards of a window in a dynamic property on it, which ReportsDisabledToReaders
 * reads for a control inside. Each guard changes the count, then sends state change events.
 */
#include "ui/accessibility/inert.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QVariant>

namespace {

const char kInertForReaders[] = "orvaneInertForReaders";

// Tells readers that the state of `window`'s field and buttons changed: enabled to them
// or not.
void ReportInertChange(QWidget* window)
{
    QAccessible::State changed;
    // A set bit means that this state changed, not that it is now on, so the count must be updated
    // before the event goes out.
    changed.disabled = true;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control) == nullptr
            && qobject_cast<QLineEdit*>(control) == nullptr)
            continue;
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

bool ReportsDisabledToReaders(const QWidget* control)
{
    if (control == nullptr)
        return false;
    const QWidget* window = control->window();
    // An unset property converts to 0, so a window that never had a guard reports nothing.
    return window != control && window->property(kInertForReaders).toInt() > 0;
}

InertForReaders::InertForReaders(QWidget* window) : window_(window)
{
    if (window_ == nullptr)
        return;
    window_->setProperty(kInertForReaders, window_->property(kInertForReaders).toInt() + 1);
    ReportInertChange(window_);
}

InertForReaders::~InertForReaders()
{
    // The QPointer is null if the window was destroyed first.
    if (window_ == nullptr)
        return;
    // With two guards the count goes 2, 1, 0, and controls report disabled until 0.
    window_->setProperty(kInertForReaders, window_->property(kInertForReaders).toInt() - 1);
    ReportInertChange(window_);
}
