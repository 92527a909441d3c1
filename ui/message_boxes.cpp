#include "ui/message_boxes.h"

#include <cstdio>
#include <stdexcept>

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "base/message_text.h"
#include "ui/accessibility/inert.h"
#include "ui/application_title.h"
#include "ui/window_frame.h"

namespace {

bool IsModifiedEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

MessageBox::MessageBox(Icon icon, const QString& caption, const QString& text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      text_(new QLabel(text, this)),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(caption);
    setWindowIconText(ApplicationTitle());
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (icon == Icon::Error) {
        auto* picture = new QLabel(this);
        // Tells a screen reader which box this is before it reads the text.
        picture->setAccessibleName(QStringLiteral("Error"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()
                               ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                               .pixmap(QSize(size, size), devicePixelRatio()));
        layout->addWidget(picture, 0, 0, Qt::AlignTop);
    }

    text_->setTextFormat(Qt::PlainText);
    text_->setFont(QApplication::font("QMessageBox"));
    text_->setTextInteractionFlags(static_cast<Qt::TextInteractionFlags>(
        style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    // One line where it fits within half the screen, else wrapped at that width.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const int half = screen->geometry().width() / 2;
    const int oneLine = text_->sizeHint().width();
    if (oneLine > half) {
        text_->setWordWrap(true);
        text_->setFixedSize(half, text_->heightForWidth(half));
    } else {
        text_->setFixedSize(text_->sizeHint());
    }
    layout->addWidget(text_, 0, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    ok_->setFocus();
    ok_->installEventFilter(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 1, 0, 1, 2);

    setScreen(screen);
}

QString MessageBox::Text() const
{
    return text_->text();
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event)
{
    // A focused default button would take any Enter as a press.
    if (watched == ok_ && IsModifiedEnter(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void MessageBox::keyPressEvent(QKeyEvent* event)
{
    if (IsModifiedEnter(event))
        return;
    QDialog::keyPressEvent(event);
}

void MessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen of the window it belongs to, not over that window, once its
    // size is settled and before the window system shows it: the box as a whole, with the
    // frame the window manager will give it, where it tells; else the client area. (A
    // Wayland compositor places it as it likes.)
    if (!event->spontaneous()) {
        const QPoint corner = CentredClientPosition(screen()->availableGeometry(), size(),
                                                    FrameBeforeMapping(this).value_or(QMargins()),
                                                    devicePixelRatioF());
        setGeometry(QRect(corner, size()));
    }
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

namespace {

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

void ShowBox(MessageBox::Icon icon, const QString& caption, const QString& text)
{
    const QPointer<QWidget> owner = OwnerWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    {
        MessageBox box(icon, caption, text, owner);
        // The window behind is disabled for readers while the box is open, and enabled
        // again before the focus goes back to it, so that no reader calls it greyed.
        const InertForReaders inert(owner);
        box.exec();
    }
    // Back to the window and the control that had the focus before the box.
    if (owner && owner->isVisible())
        owner->activateWindow();
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void WriteToStandardError(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", DiagnosticTitle().c_str(), text.c_str());
}

bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void ShowInformationBox(const QString& text)
{
    if (!HasWidgets()) {
        WriteToStandardError(text.toStdString());
        return;
    }
    ShowBox(MessageBox::Icon::None, ApplicationTitle(), text);
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    ShowBox(MessageBox::Icon::Error, caption, text);
}

void ReportException(const std::exception& exception)
{
    const std::string text = MessageWithFullStop(exception.what());
    if (!HasWidgets()) {
        WriteToStandardError(text);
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
