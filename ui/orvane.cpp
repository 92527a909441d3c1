#include "ui/orvane.h"

#include <cmath>
#include <string>
#include <utility>

#include <QApplication>
#include <QResizeEvent>

#include "base/exception.h"
#include "conversion/convert_text.h"
#include "conversion/decimal_separator.h"
#include "conversion/number_text.h"
#include "ui/accessibility/announcement.h"
#include "ui/application_title.h"
#include "ui/design_font.h"
#include "ui/message_boxes.h"
#include "ui/reader_words.h"
#include "ui_orvane.h"

namespace {

const QString kNotANumberText = QStringLiteral("Sorry, but you insert a non-digital value (maybe "
                                               "some string). Correct this please and try again");

// n * numerator / denominator rounded half away from zero: scaled edges land on the
// nearer pixel, halves outward.
int MulDiv(int n, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(n) * numerator / denominator));
}

}  // namespace

TfrmOrvane::TfrmOrvane(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TfrmOrvane>()),
      designedFont_(DesignFont(11)),
      designedLabelFont_(DesignFont(12, true))
{
    ui_->setupUi(this);
    setWindowIconText(ApplicationTitle());

    const std::array<TBitBtn*, kConversionCount> buttons = {
        ui_->BitBtn1,  ui_->BitBtn2,  ui_->BitBtn3,  ui_->BitBtn4,  ui_->BitBtn5,  ui_->BitBtn6,
        ui_->BitBtn7,  ui_->BitBtn8,  ui_->BitBtn9,  ui_->BitBtn10, ui_->BitBtn11, ui_->BitBtn12,
        ui_->BitBtn13, ui_->BitBtn14, ui_->BitBtn15, ui_->BitBtn16, ui_->BitBtn17, ui_->BitBtn18,
        ui_->BitBtn19, ui_->BitBtn20, ui_->BitBtn21, ui_->BitBtn22, ui_->BitBtn23, ui_->BitBtn24};
    for (const ConversionRow& row : ConversionTable()) {
        TBitBtn* button = buttons[row.code];
        button->setText(
            QString::fromLatin1(row.caption.data(), static_cast<qsizetype>(row.caption.size())));
        button->setAccessibleDescription(ButtonDescription(row.code));
        button->SetTag(row.code);
        buttons_.addButton(button);
    }
    // A group rather than each button's clicked(): a connection from the button to the
    // window would show as a "controller for" relation to screen readers.
    buttons_.setExclusive(false);
    connect(&buttons_, &QButtonGroup::buttonClicked, this, &TfrmOrvane::BitBtn1Click);
    connect(&buttons_, &QButtonGroup::buttonPressed, this, [this](QAbstractButton* button) {
        if (QApplication::activeModalWidget() != nullptr)
            pressedBehindBox_.insert(button);
        else
            pressedBehindBox_.remove(button);
    });

    FitFacesToScreen();
    // The display scaling of the design metrics: nothing moves while the text "0" is
    // 13 pixels high, as it is in both faces.
    if (const int height = TextHeight(font()); height != kDesignTextHeight)
        ScaleControls(height, kDesignTextHeight);

    designedOuterSize_ = size();
    move(192, 133);
}

TfrmOrvane::~TfrmOrvane() = default;

void TfrmOrvane::BitBtn1Click(QAbstractButton* Sender)
{
    // While a box is open the window takes no press. Qt keeps mouse and keys away from a
    // window behind a modal box, but a screen reader's press action (AT-SPI doAction)
    // clicks the button regardless, 100 ms after it presses it: a click is dropped when
    // its press came while a box was open, or when a box is open now.
    if (pressedBehindBox_.remove(Sender) || QApplication::activeModalWidget() != nullptr)
        return;
    try {
        ConvertValue(static_cast<ConversionCode>(static_cast<TBitBtn*>(Sender)->Tag() & 0xFF));
    } catch (...) {
        ReportCurrentException();
    }
}

void TfrmOrvane::ConvertValue(ConversionCode code)
{
    std::string typed = ui_->edFrom->text().toStdString();
    const bool blank = IsBlankText(typed);
    if (blank)
        ui_->edFrom->setText(QStringLiteral("0"));
    const std::string text = blank ? std::string("0") : std::move(typed);

    // Only reading can raise EConvertError, so the handler may enclose the whole
    // command; EOverflow passes on to the caller.
    std::string converted;
    try {
        converted = ConvertText(text, code, DecimalSeparator());
    } catch (const EConvertError&) {
        ShowInformationBox(kNotANumberText);
        return;
    }

    // Setting the same text would move the caret and drop the selection.
    const QString result = QString::fromStdString(converted);
    if (ui_->edFrom->text() != result)
        ui_->edFrom->setText(result);
    // The focus stays on the button, and a screen reader speaks a changed text only for
    // the focused control: the value is announced, with its unit.
    AnnounceResult(ui_->edFrom, ResultAnnouncement(result, code));
}

void TfrmOrvane::ScaleControls(int numerator, int denominator)
{
    for (QWidget* control : ui_->ClientWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Edges scale, not sizes, so controls that meet keep meeting.
        const QRect r = control->geometry();
        const int left = MulDiv(r.x(), numerator, denominator);
        const int top = MulDiv(r.y(), numerator, denominator);
        control->setGeometry(left, top, MulDiv(r.x() + r.width(), numerator, denominator) - left,
                             MulDiv(r.y() + r.height(), numerator, denominator) - top);
    }
    designedLabelFont_.setPixelSize(MulDiv(designedLabelFont_.pixelSize(), numerator, denominator));
    ui_->Label1->setFont(FontForRatio(designedLabelFont_, faceRatio_));
    ui_->Label1->AdjustBounds();
    ui_->edFrom->AdjustHeight();
    UpdateExtent();
}

void TfrmOrvane::FitFacesToScreen()
{
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, faceRatio_))
        return;
    faceRatio_ = ratio;
    // The field and the buttons take the window's font; the label has its own.
    setFont(FontForRatio(designedFont_, ratio));
    ui_->Label1->setFont(FontForRatio(designedLabelFont_, ratio));
    UpdateExtent();
}

void TfrmOrvane::UpdateExtent()
{
    // The scroll area shows its bars exactly when the client is smaller than this.
    const QRect controls = ui_->ClientWidget->childrenRect();
    ui_->ClientWidget->setMinimumSize(controls.x() + controls.width(),
                                      controls.y() + controls.height());
}

void TfrmOrvane::AdjustToFrame()
{
    // The window manager reports its frame only after the window is mapped; the client
    // shrinks once so that the outer size is the designed one.
    if (frameAdjusted_ || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return;
    frameAdjusted_ = true;
    resize(designedOuterSize_ - frame);
}

bool TfrmOrvane::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal) {
        // Qt keeps the window's size in the old screen's pixels, which on a screen of
        // another ratio is another size in device-independent pixels. Once Qt has
        // applied that, the window asks for the size it last had at the old ratio: Qt 6.8
        // (measured with 6.8.2) has resized it already when this arrives, Qt 6.4 and
        // 6.11 (6.11.2) do it afterwards.
        const QSize kept = sizeAtFaceRatio_.isValid() ? sizeAtFaceRatio_ : size();
        FitFacesToScreen();
        if (isVisible() && windowState() == Qt::WindowNoState)
            QMetaObject::invokeMethod(this, [this, kept] { resize(kept); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::Resize && qFuzzyCompare(devicePixelRatioF(), faceRatio_))
        sizeAtFaceRatio_ = static_cast<QResizeEvent*>(event)->size();
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        AdjustToFrame();
        break;
    default:
        break;
    }
    return handled;
}
