#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

ModalBoxCloser::ModalBoxCloser()
{
    connect(&timer_, &QTimer::timeout, this, &ModalBoxCloser::Poll);
    timer_.start(20);
}

QList<SeenBox> ModalBoxCloser::Take()
{
    QList<SeenBox> seen;
    seen.swap(seen_);
    return seen;
}

void ModalBoxCloser::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    SeenBox box;
    box.caption = modal->windowTitle();
    if (auto* messageBox = qobject_cast<QMessageBox*>(modal)) {
        box.text = messageBox->text();
        box.icon = messageBox->icon();
        seen_.append(box);
        // Close it the way a user would; a box without OK still closes below.
        if (QAbstractButton* ok = messageBox->button(QMessageBox::Ok)) {
            ok->click();
            return;
        }
    } else {
        seen_.append(box);
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->done(0);
    } else {
        modal->close();
    }
}

OpenWindow::OpenWindow() = default;

OpenWindow::~OpenWindow() = default;

bool OpenWindow::Open()
{
    form_ = std::make_unique<TfrmOrvane>();
    form_->show();
    return QTest::qWaitForWindowActive(form_.get());
}

QWidget* OpenWindow::Control(const QString& name) const
{
    return form_->findChild<QWidget*>(name);
}

TBitBtn* OpenWindow::Button(const QString& name) const
{
    return form_->findChild<TBitBtn*>(name);
}

QString FocusedName()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QStringLiteral("(none)");
}

QString CaptionOverflow(const TBitBtn* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const qreal width = QFontMetricsF(button->font()).horizontalAdvance(button->text());
    if (width <= room.width())
        return {};
    return QStringLiteral("%1: %2 px in %3 px").arg(button->text()).arg(width).arg(room.width());
}
