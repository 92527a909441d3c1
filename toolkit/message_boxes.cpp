#include "toolkit/message_boxes.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "base/message_text.h"
#include "toolkit/application_title.h"
#include "toolkit/error_boundary.h"

namespace {

// Enter closes a box only without Shift, Ctrl or Alt; a focused QPushButton would
// otherwise take any Enter as a press.
class ModifiedEnterFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return GuardedEvent(event, [&] {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
                const auto* key = static_cast<QKeyEvent*>(event);
                const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
                constexpr auto kModifiers =
                    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
                if (enter && (key->modifiers() & kModifiers))
                    return true;
            }
            return QObject::eventFilter(watched, event);
        });
    }
};

// A box centred on the screen of the window it belongs to, placed once it knows its size.
// Its text wraps at half the screen's width: QMessageBox would wrap it at 500 pixels
// or less whatever the screen, so its own sizing is redone each time it lays out.
class ToolkitMessageBox final : public QMessageBox {
public:
    explicit ToolkitMessageBox(QScreen* screen) : screen_(screen) {}

protected:
    bool event(QEvent* event) override
    {
        return GuardedEvent(event, [&] {
            const bool handled = QMessageBox::event(event);
            if (event->type() == QEvent::LayoutRequest && FitTextToHalfScreen() && isVisible())
                Centre();
            return handled;
        });
    }

    void showEvent(QShowEvent* event) override
    {
        Guarded([&] {
            QMessageBox::showEvent(event);
            FitTextToHalfScreen();
            if (!event->spontaneous())
                Centre();
        });
    }

private:
    void Centre()
    {
        if (!screen_)
            return;
        if (screen() != screen_)
            setScreen(screen_);
        const QRect area = screen_->availableGeometry();
        QPoint topLeft = area.center() - QPoint(width() / 2, height() / 2);
        topLeft.setX(std::max(topLeft.x(), area.left()));
        topLeft.setY(std::max(topLeft.y(), area.top()));
        setGeometry(QRect(topLeft, size()));
    }

    // Whether the box changed its size.
    bool FitTextToHalfScreen()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QScreen* screen = screen_ ? screen_.data() : QGuiApplication::primaryScreen();
        if (!label || !screen || !layout())
            return false;
        const int limit = screen->geometry().width() / 2;
        const int oneLine = label->fontMetrics()
                                .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                              Qt::TextExpandTabs, label->text())
                                .width();
        // The label's width is its text's plus its margins and indent.
        label->setWordWrap(false);
        const int oneLineWidth = std::max(label->sizeHint().width(), oneLine);
        label->setWordWrap(oneLineWidth > limit);
        const int labelWidth = std::min(oneLineWidth, limit);
        if (label->minimumWidth() != labelWidth || label->maximumWidth() != labelWidth)
            label->setFixedWidth(labelWidth);
        layout()->activate();
        const int boxWidth = std::max(layout()->totalMinimumSize().width(), minimumWidth());
        const int boxHeight = layout()->hasHeightForWidth()
                                  ? layout()->totalHeightForWidth(boxWidth)
                                  : layout()->totalMinimumSize().height();
        const bool resized = size() != QSize(boxWidth, boxHeight);
        if (resized)
            setFixedSize(boxWidth, boxHeight);
        // As QMessageBox does after sizing itself: the requests the sizing posted are
        // answered already.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        return resized;
    }

    QPointer<QScreen> screen_;
};

// The window the box belongs to: the active one, else the first visible ordinary window.
QWidget* OwnerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

void ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QPointer<QWidget> owner = OwnerWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();

    // No parent: the box is application-modal and centred by us, not over a window.
    ToolkitMessageBox box(owner ? owner->screen() : QGuiApplication::primaryScreen());
    box.setWindowTitle(caption);
    box.setIcon(icon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);
    ModifiedEnterFilter filter;
    box.installEventFilter(&filter);
    ok->installEventFilter(&filter);
    // Transient for its window, so the task bar shows no button of its own.
    if (owner && owner->windowHandle()) {
        box.winId();
        box.windowHandle()->setTransientParent(owner->windowHandle());
    }

    box.exec();

    // Back to the window and the control that had the focus before the box.
    if (owner && owner->isVisible())
        owner->activateWindow();
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void WriteToStandardError(const QString& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.c_str());
}

bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void ShowInformationBox(const QString& text)
{
    if (!HasWidgets()) {
        WriteToStandardError(ApplicationTitle(), text.toStdString());
        return;
    }
    ShowBox(QMessageBox::NoIcon, ApplicationTitle(), text);
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    ShowBox(QMessageBox::Critical, caption, text);
}

void ReportException(const std::exception& exception)
{
    const std::string text = MessageWithFullStop(exception.what());
    if (!HasWidgets()) {
        WriteToStandardError(ApplicationTitle(), text);
        return;
    }
    ShowErrorBox(ApplicationTitle(), QString::fromUtf8(text));
}

void ReportCurrentException() noexcept
{
    if (!std::current_exception())
        return;
    try {
        try {
            throw;
        } catch (const std::exception& exception) {
            ReportException(exception);
        } catch (...) {
            ReportException(std::runtime_error("Unknown exception"));
        }
    } catch (...) {
        // The report itself failed (no memory for the box): standard error is all left.
        std::fputs("Unknown exception while reporting an exception\n", stderr);
    }
}
