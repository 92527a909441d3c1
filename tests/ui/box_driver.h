#pragma once

// Drives the modal message boxes from inside their loops: a box blocks its caller, so
// everything here runs from timers.

#include <functional>

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "ui/message_boxes.h"

class QScreen;
class QWindow;

// What a person gets of a box, taken while it is up.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString iconText;
    QString text;
    MessageBox::Icon icon = MessageBox::Icon::None;
    QStringList buttons;
    bool okIsDefault = false;
    bool okHasFocus = false;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    QScreen* screen = nullptr;
    QRect frame;
    bool fixedSize = false;
    QSize textSize;
    int lineHeight = 0;
};

SeenBox Look(MessageBox* box);

// Runs `action` on the next modal box once it is up and active.
void WhenModalBoxAppears(std::function<void(MessageBox*)> action);

// Looks at the next box and closes it with Escape.
void SeeAndClose(SeenBox& seen);

// A key as the keyboard would deliver it: to whatever has the focus.
void PressKey(MessageBox* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Looks at every box that comes up and closes it with OK, for tests that expect boxes
// as a side effect. Doubles as the watchdog: a box nobody expected is closed and
// recorded, so the test fails on the comparison instead of hanging in the box's loop.
class ModalBoxCloser : public QObject {
public:
    ModalBoxCloser();

    // Boxes seen since the last call, oldest first.
    QList<SeenBox> Take();

private:
    QTimer timer_;
    QList<SeenBox> seen_;
};

// Fails the running test instead of letting a stray modal box hang it: after `seconds`
// it closes whatever modal widget is up and remembers that it had to.
class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(int seconds = 5);
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};
