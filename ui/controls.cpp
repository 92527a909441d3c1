#include "ui/controls.h"

#include <algorithm>

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include "ui/accessibility/updates_dropped.h"
#include "ui/design_font.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TLabel::AdjustBounds()
{
    // The advance of the text, not its ink: what the designed sizes were measured by.
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    if (OverstrikesBold())
        width += static_cast<int>(text().size()) + 1;
    const QMargins margins = contentsMargins();
    resize(width + margins.left() + margins.right(),
           metrics.height() + margins.top() + margins.bottom());
}

bool TLabel::OverstrikesBold() const
{
    if (!font().bold())
        return false;
    const QString family = QFontInfo(font()).family();
    if (QFontDatabase::isScalable(family))
        return false;
    const QStringList styles = QFontDatabase::styles(family);
    return std::none_of(styles.begin(), styles.end(), [&family](const QString& style) {
        return QFontDatabase::bold(family, style);
    });
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

void TLabel::paintEvent(QPaintEvent* event)
{
    if (!OverstrikesBold()) {
        QLabel::paintEvent(event);
        return;
    }
    // Each character one pixel wider: a pixel of spacing after each; the text drawn
    // twice, the second time one pixel to the right.
    QFont spaced = font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QPainter painter(this);
    painter.setFont(spaced);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int baseline = area.top() + QFontMetrics(font()).ascent();
    painter.drawText(area.left(), baseline, text());
    painter.drawText(area.left() + 1, baseline, text());
}

namespace {

// Refuses the text of an edit that is longer than the field holds. QLineEdit undoes an
// edit its validator refuses, whole; with the field's maximum one above the limit, a
// paste of megabytes is taken in only that far before it is undone, so refusing it costs
// no more than a text at the limit.
class LengthLimit final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int&) const override
    {
        return text.size() > kFieldLengthLimit ? Invalid : Acceptable;
    }
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kFieldLengthLimit + 1);
    setValidator(new LengthLimit(this));
    setFocusPolicy(Qt::StrongFocus);
}

void TEdit::AdjustHeight()
{
    constexpr int kBorderAndMargins = 8;
    resize(width(), TextHeight(font()) + kBorderAndMargins);
}

void TEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustHeight();
}

// The selection the field gains or drops with the focus is not reported on its own: the
// focus event that follows tells a screen reader the field's text and selection. Reported,
// Orca 43 says "Text unselected" on every Tab out of the field (the drop comes before the
// newly focused control is announced, and Orca speaks a dropped selection whatever has the
// focus), and on the way back speaks the selected text before the field itself.
void TEdit::focusInEvent(QFocusEvent* event)
{
    WithoutAccessibilityUpdates([this, event] {
        QLineEdit::focusInEvent(event);
        switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
            selectAll();
            break;
        case Qt::ActiveWindowFocusReason:
            if (hiddenSelectionStart_ >= 0) {
                if (hiddenSelectionBackward_)
                    setSelection(hiddenSelectionStart_ + hiddenSelectionLength_,
                                 -hiddenSelectionLength_);
                else
                    setSelection(hiddenSelectionStart_, hiddenSelectionLength_);
            }
            break;
        default:
            break;
        }
    });
    hiddenSelectionStart_ = -1;
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    // QLineEdit drops the selection on every focus loss but window deactivation and
    // popups; on deactivation it would keep painting it, so keep it aside instead.
    const bool keepAside = event->reason() == Qt::ActiveWindowFocusReason && hasSelectedText();
    if (keepAside) {
        hiddenSelectionStart_ = selectionStart();
        hiddenSelectionLength_ = selectionLength();
        hiddenSelectionBackward_ = cursorPosition() == hiddenSelectionStart_;
    }
    WithoutAccessibilityUpdates([this, event, keepAside] {
        QLineEdit::focusOutEvent(event);
        if (keepAside)
            deselect();
    });
}

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0)
            click();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}
