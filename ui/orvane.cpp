#include "ui/orvane.h"

#include <string>

#include "base/exception.h"
#include "conversion/convert_text.h"
#include "conversion/decimal_separator.h"
#include "conversion/number_text.h"
#include "toolkit/controls.h"
#include "toolkit/message_boxes.h"

#include "ui_orvane.h"

namespace {

const QString kNotANumberText = QStringLiteral("Sorry, but you insert a non-digital value (maybe "
                                               "some string). Correct this please and try again");

}  // namespace

TfrmOrvane::TfrmOrvane(QWidget* parent) : TForm(parent)
{
    Ui::TfrmOrvane description;
    description.setupUi(this);
    DeclareHandler(QStringLiteral("BitBtn1Click"),
                   [this](QObject* Sender) { BitBtn1Click(Sender); });

    edFrom = description.edFrom;
    BitBtn1 = description.BitBtn1;
    BitBtn2 = description.BitBtn2;
    BitBtn3 = description.BitBtn3;
    BitBtn4 = description.BitBtn4;
    BitBtn5 = description.BitBtn5;
    BitBtn6 = description.BitBtn6;
    BitBtn7 = description.BitBtn7;
    BitBtn8 = description.BitBtn8;
    BitBtn9 = description.BitBtn9;
    BitBtn10 = description.BitBtn10;
    BitBtn11 = description.BitBtn11;
    BitBtn12 = description.BitBtn12;
    BitBtn13 = description.BitBtn13;
    BitBtn14 = description.BitBtn14;
    BitBtn15 = description.BitBtn15;
    BitBtn16 = description.BitBtn16;
    BitBtn17 = description.BitBtn17;
    BitBtn18 = description.BitBtn18;
    BitBtn19 = description.BitBtn19;
    BitBtn20 = description.BitBtn20;
    BitBtn21 = description.BitBtn21;
    BitBtn22 = description.BitBtn22;
    BitBtn23 = description.BitBtn23;
    BitBtn24 = description.BitBtn24;
    Label1 = description.Label1;

    Loaded();
}

void TfrmOrvane::BitBtn1Click(QObject* Sender)
{
    const auto* button = static_cast<const TBitBtn*>(Sender);
    ConvertValue(static_cast<ConversionCode>(button->Tag() & 0xFF));
}

void TfrmOrvane::ConvertValue(ConversionCode code)
{
    if (IsBlankText(edFrom->text().toStdString())) {
        edFrom->setText(QStringLiteral("0"));
    }
    const std::string text = edFrom->text().toStdString();

    // Only reading can raise EConvertError, so the handler may enclose the whole
    // command; EOverflow passes on to the central error handler.
    std::string converted;
    try {
        converted = ConvertText(text, code, DecimalSeparator());
    } catch (const EConvertError&) {
        ShowInformationBox(kNotANumberText);
        return;
    }

    // Setting the same text would move the caret and drop the selection.
    const QString result = QString::fromStdString(converted);
    if (edFrom->text() != result) {
        edFrom->setText(result);
    }
}
