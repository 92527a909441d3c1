#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

class QString;

// What the window needs from the accessibility bridge beyond Qt's defaults.

// Before the QApplication is created: a screen reader started after the program must
// still find it.
void PrepareAccessibility();

// Once, after the QApplication is created and before any window: the field's interface
// that answers every text query, a window exposed as a frame, and a reader that starts
// listening told where the focus is.
void InstallAccessibility();

// Has a screen reader speak `text` (the converted value and its unit) once, as coming from
// `source`, without moving the focus or changing anything drawn.
void AnnounceResult(QWidget* source, const QString& text);

// Runs `change` with every accessibility update it causes dropped: for what the focus
// event that follows reports anyway (the selection a field gains or loses with the focus).
template <typename Change>
void WithoutAccessibilityUpdates(Change change);

// While one lives, the field and buttons of `window` report themselves neither enabled
// nor sensitive to assistive technology, as the controls of a window behind a modal box
// are, and readers are told so when it starts and when it ends; nothing drawn changes
// (the window itself stays enabled: disabled, Qt would draw it greyed). Nests.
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

// A message box as screen readers expect one: an alert, modal while it is.
class AccessibleAlert : public QAccessibleWidget {
public:
    explicit AccessibleAlert(QWidget* box);
    QAccessible::State state() const override;
};

namespace accessibility_detail {
// Drops updates from construction to destruction; nests.
class UpdatesDropped {
public:
    UpdatesDropped();
    ~UpdatesDropped();
    UpdatesDropped(const UpdatesDropped&) = delete;
    UpdatesDropped& operator=(const UpdatesDropped&) = delete;

private:
    QAccessible::UpdateHandler previous_;
};
}  // namespace accessibility_detail

template <typename Change>
void WithoutAccessibilityUpdates(Change change)
{
    const accessibility_detail::UpdatesDropped dropped;
    change();
}
