#pragma once

#include <functional>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

class QScreen;
class QWindow;

// What a person sees of a message box, taken while it is up.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString iconText;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefault = false;
    bool okIsEscape = false;
    bool okHasFocus = false;
    Qt::WindowModality modality = Qt::NonModal;
    bool hasParent = true;
    QWindow* transientParent = nullptr;
    QScreen* screen = nullptr;
    QRect frame;
    bool fixedSize = false;
    int textWidth = 0;
};

SeenBox Look(QMessageBox* box);

// Runs `action` on the next modal message box once it is up; polls from a timer
// because the box blocks the caller in its own loop.
void WhenModalBoxAppears(std::function<void(QMessageBox*)> action);

// Looks at the next box and closes it with Escape.
void SeeAndClose(SeenBox& seen);

// A key as the keyboard would deliver it: to whatever has the focus.
void PressKey(QMessageBox* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Fails the running test instead of letting a stray modal box hang it: after
// `seconds` it closes whatever modal widget is up and remembers that it had to.
class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(int seconds = 5);
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};
