#include "toolkit/form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>

#include "base/exception.h"
#include "toolkit/controls.h"
#include "toolkit/design_font.h"
#include "toolkit/error_boundary.h"

namespace {

// n * numerator / denominator rounded half away from zero: scaled edges land on the
// nearer pixel, halves outward.
int MulDiv(int n, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(n) * numerator / denominator));
}

void ApplyFontHeight(QWidget* widget)
{
    const QVariant height = widget->property("FontHeight");
    if (!height.isValid()) {
        return;
    }
    // The descriptions give heights as negative numbers: the em height in pixels.
    QFont font = widget->font();
    font.setPixelSize(std::abs(height.toInt()));
    widget->setFont(font);
}

void AutoSizeControl(QWidget* widget)
{
    if (auto* label = qobject_cast<TLabel*>(widget)) {
        label->AdjustBounds();
    } else if (auto* edit = qobject_cast<TEdit*>(widget)) {
        edit->AdjustHeight();
    }
}

// Tab and Shift+Tab scroll the focused control into view through the focus handler of
// the form; QScrollArea's own handling would add a margin and aim at the caret.
class FormScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent),
      scrollBox_(new FormScrollArea(this)),
      client_(new QWidget)
{
    EnsureDesignFont();

    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollBox_->setWidgetResizable(true);
    client_->setObjectName(QStringLiteral("ClientWidget"));
    scrollBox_->setWidget(client_);

    // Placed by hand rather than by a layout, which would give the window a minimum
    // size; the form has no constraints of its own.
    scrollBox_->setGeometry(rect());

    ConnectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && client_->isAncestorOf(now)) {
            ScrollInView(now);
        }
    });
}

TForm::~TForm() = default;

void TForm::Loaded()
{
    ApplyFontHeight(this);

    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (control == scrollBox_) {
            continue;
        }
        // Moving within the same window keeps the focus chain, so the tab order stays.
        const QRect designed = control->geometry();
        control->setParent(client_);
        control->setGeometry(designed);
        ApplyFontHeight(control);
        AutoSizeControl(control);
        BindOnClick(control);
    }

    // The design face decides, whatever face the screen then needs: the scalable one
    // keeps its line height.
    const int textHeight = TextHeight(font());
    if (textHeight != kDesignTextHeight) {
        ScaleControls(textHeight, kDesignTextHeight);
    }
    designedFonts_.clear();
    for (QWidget* widget : ControlsAndForm()) {
        if (widget->testAttribute(Qt::WA_SetFont)) {
            designedFonts_.emplace_back(widget, widget->font());
        }
    }
    faceRatio_ = 1.0;
    FitFacesToScreen();
    UpdateExtent();

    designedOuterSize_ = size();
    const QVariant left = property("Left");
    const QVariant top = property("Top");
    if (left.isValid() && top.isValid()) {
        move(left.toInt(), top.toInt());
    }
}

QSize TForm::ControlsExtent() const
{
    QSize extent(0, 0);
    for (const QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            continue;
        }
        const QRect r = control->geometry();
        extent = extent.expandedTo(QSize(r.x() + r.width(), r.y() + r.height()));
    }
    return extent;
}

void TForm::ScaleControls(int numerator, int denominator)
{
    for (QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Edges scale, not sizes, so controls that meet keep meeting.
        const QRect r = control->geometry();
        const int left = MulDiv(r.x(), numerator, denominator);
        const int top = MulDiv(r.y(), numerator, denominator);
        const int right = MulDiv(r.x() + r.width(), numerator, denominator);
        const int bottom = MulDiv(r.y() + r.height(), numerator, denominator);
        control->setGeometry(left, top, right - left, bottom - top);
        if (control->testAttribute(Qt::WA_SetFont)) {
            QFont font = control->font();
            if (font.pixelSize() > 0) {
                font.setPixelSize(MulDiv(font.pixelSize(), numerator, denominator));
            } else {
                font.setPointSizeF(font.pointSizeF() * numerator / denominator);
            }
            control->setFont(font);
        }
        AutoSizeControl(control);
    }
    UpdateExtent();
}

QList<QWidget*> TForm::ControlsAndForm()
{
    QList<QWidget*> widgets = client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    widgets.prepend(this);
    return widgets;
}

void TForm::FitFacesToScreen()
{
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, faceRatio_)) {
        return;
    }
    faceRatio_ = ratio;
    for (const auto& [widget, designed] : designedFonts_) {
        if (widget) {
            widget->setFont(FontForRatio(designed, ratio));
        }
    }
    for (QWidget* control : ControlsAndForm()) {
        AutoSizeControl(control);
    }
    UpdateExtent();
}

void TForm::UpdateExtent()
{
    client_->setMinimumSize(ControlsExtent());
}

void TForm::ScrollInView(const QWidget* control)
{
    const QRect r(control->mapTo(client_, QPoint(0, 0)), control->size());
    const QSize view = scrollBox_->viewport()->size();
    // The nearest edge comes into view; of a control wider or taller than the view,
    // its left or top edge.
    const auto scroll = [](QScrollBar* bar, int low, int high, int visible) {
        const int first = bar->value();
        if (low < first) {
            bar->setValue(low);
        } else if (high > first + visible) {
            bar->setValue(std::min(high, low + visible) - visible);
        }
    };
    scroll(scrollBox_->horizontalScrollBar(), r.left(), r.left() + r.width(), view.width());
    scroll(scrollBox_->verticalScrollBar(), r.top(), r.top() + r.height(), view.height());
}

bool TForm::event(QEvent* event)
{
    return GuardedEvent(event, [&] {
        const bool handled = QWidget::event(event);
        switch (event->type()) {
        case QEvent::Resize:
            scrollBox_->setGeometry(rect());
            AdjustToFrame();
            break;
        case QEvent::Show:
        case QEvent::Move:
            AdjustToFrame();
            break;
        case QEvent::ScreenChangeInternal:
            FitFacesToScreen();
            break;
        default:
            break;
        }
        return handled;
    });
}

void TForm::DeclareHandler(const QString& name, std::function<void(QObject* sender)> handler)
{
    handlers_.insert_or_assign(name, std::move(handler));
}

void TForm::BindOnClick(QWidget* control)
{
    const QVariant name = control->property("OnClick");
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!name.isValid() || button == nullptr) {
        return;
    }
    const auto handler = handlers_.find(name.toString());
    if (handler == handlers_.end()) {
        throw Exception("The form has no handler " + name.toString().toStdString() + " for "
                        + control->objectName().toStdString());
    }
    ConnectGuarded(button, &QAbstractButton::clicked, this,
                   [onClick = handler->second, button] { onClick(button); });
}

void TForm::AdjustToFrame()
{
    // The window manager reports its frame only after the window is mapped; the client
    // shrinks once so that the outer size is the designed one.
    if (frameAdjusted_ || !isVisible() || windowState() != Qt::WindowNoState
        || !designedOuterSize_.isValid()) {
        return;
    }
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) {
        return;
    }
    frameAdjusted_ = true;
    resize(designedOuterSize_ - frame);
}
