/*
 * Gets at modal boxes from timers set before the box opens, since their ticks still run inside the
 * loop that blocks the test. A tick finds the active modal widget, and the snapshot is taken
 * before the key, click or close that ends the loop and lets the blocked caller go on.
 */
#include "box_driver.h"

#include "box_parts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

SeenBox Look(MessageBox* box)
{
    SeenBox seen;
    seen.seen = true;
    seen.caption = box->windowTitle();
    seen.iconText = box->windowIconText();
    seen.text = box->Text();
    seen.icon = ShownIcon(box);
    for (const QPushButton* button : box->findChildren<QPushButton*>())
        seen.buttons << button->text();
    seen.okIsDefault = box->Ok()->isDefault();
    seen.okHasFocus = QApplication::focusWidget() == box->Ok();
    seen.modality = box->windowModality();
    seen.flags = box->windowFlags();
    seen.parent = box->parentWidget();
    seen.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
    seen.screen = box->screen();
    seen.frame = box->geometry();
    seen.fixedSize = box->minimumSize() == box->maximumSize();
    // Needs a label without a picture: TextLabel() gives null when there is none.
    seen.textSize = TextLabel(box)->size();
    seen.lineHeight = TextLabel(box)->fontMetrics().height();
    return seen;
}

void WhenModalBoxAppears(std::function<void(MessageBox*)> action)
{
    // Owned by the application, as the timer must outlive this call, which returns before any box
    // is up.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        // Looked at once it is shown and active, so its focus has settled; a slow run
        // (sanitizers) can show a box some events before it gets the focus.
        if (!box || !box->isVisible() || QApplication::activeWindow() != box)
            return;
        // Stopped before the action, which may run an event loop where another tick would start it
        // again. Deletion waits because this lambda, holding `action`, belongs to the timer's
        // connection.
        poll->stop();
        poll->deleteLater();
        action(box);
    });
    poll->start();
}

void SeeAndClose(SeenBox& seen)
{
    // `seen` is held by reference, so it must live until the box has closed.
    WhenModalBoxAppears([&seen](MessageBox* box) {
        seen = Look(box);
        PressKey(box, Qt::Key_Escape);
    });
}

void PressKey(MessageBox* box, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != box)
        target = box;
    QTest::keyClick(target, key, modifiers);
}

ModalBoxCloser::ModalBoxCloser()
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<MessageBox*>(modal)) {
            seen_.append(Look(box));
            box->Ok()->click();
            return;
        }
        // Any other modal widget leaves only its caption; the remaining fields keep their
        // defaults.
        SeenBox other;
        other.seen = true;
        other.caption = modal->windowTitle();
        seen_.append(other);
        modal->close();
    });
    timer_.start(20);
}

QList<SeenBox> ModalBoxCloser::Take()
{
    QList<SeenBox> seen;
    seen.swap(seen_);
    return seen;
}

ModalWatchdog::ModalWatchdog(int seconds)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Closing one modal can uncover another beneath it. Ten rounds bound the loop, and hide()
        // covers a widget that refuses close().
        for (int i = 0; i < 10; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            fired_ = true;
            modal->close();
            modal->hide();
        }
    });
    timer_.start(seconds * 1000);
}
