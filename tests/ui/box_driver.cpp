#include "modal_box_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

SeenBox Look(QMessageBox* box)
{
    SeenBox seen;
    seen.seen = true;
    seen.caption = box->windowTitle();
    seen.iconText = box->windowIconText();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    seen.okIsDefault = ok && box->defaultButton() == ok;
    seen.okIsEscape = ok && box->escapeButton() == ok;
    seen.okHasFocus = ok && QApplication::focusWidget() == ok;
    seen.modality = box->windowModality();
    seen.hasParent = box->parentWidget() != nullptr;
    seen.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
    seen.screen = box->screen();
    seen.frame = box->geometry();
    seen.fixedSize = box->minimumSize() == box->maximumSize();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        seen.textWidth = label->width();
    return seen;
}

void WhenModalBoxAppears(std::function<void(QMessageBox*)> action)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Looked at once it is shown and active, so its focus has settled; a slow run
        // (sanitizers) can show a box some events before it gets the focus.
        if (!box || !box->isVisible() || QApplication::activeWindow() != box)
            return;
        poll->stop();
        poll->deleteLater();
        action(box);
    });
    poll->start();
}

void SeeAndClose(SeenBox& seen)
{
    WhenModalBoxAppears([&seen](QMessageBox* box) {
        seen = Look(box);
        PressKey(box, Qt::Key_Escape);
    });
}

void PressKey(QMessageBox* box, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != box)
        target = box;
    QTest::keyClick(target, key, modifiers);
}

ModalWatchdog::ModalWatchdog(int seconds)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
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
