#pragma once

#include "conversion/conversion_table.h"
#include "toolkit/form.h"

class TBitBtn;
class TEdit;
class TLabel;

// The main window: an instruction label, the field edFrom and 24 conversion buttons,
// created from orvane.ui. It holds nothing but its controls; each button's Tag is the
// conversion code it stands for.
class TfrmOrvane : public TForm {
    Q_OBJECT
public:
    explicit TfrmOrvane(QWidget* parent = nullptr);

    TEdit* edFrom = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TBitBtn* BitBtn4 = nullptr;
    TBitBtn* BitBtn5 = nullptr;
    TBitBtn* BitBtn6 = nullptr;
    TBitBtn* BitBtn7 = nullptr;
    TBitBtn* BitBtn8 = nullptr;
    TBitBtn* BitBtn9 = nullptr;
    TBitBtn* BitBtn10 = nullptr;
    TBitBtn* BitBtn11 = nullptr;
    TBitBtn* BitBtn12 = nullptr;
    TBitBtn* BitBtn13 = nullptr;
    TBitBtn* BitBtn14 = nullptr;
    TBitBtn* BitBtn15 = nullptr;
    TBitBtn* BitBtn16 = nullptr;
    TBitBtn* BitBtn17 = nullptr;
    TBitBtn* BitBtn18 = nullptr;
    TBitBtn* BitBtn19 = nullptr;
    TBitBtn* BitBtn20 = nullptr;
    TBitBtn* BitBtn21 = nullptr;
    TBitBtn* BitBtn22 = nullptr;
    TBitBtn* BitBtn23 = nullptr;
    TBitBtn* BitBtn24 = nullptr;
    TLabel* Label1 = nullptr;

    // Converts the number in edFrom by the row of `code` and writes the result back.
    // Text that is not a number is answered with the information box; EOverflow is
    // left to the central error handler. On either failure the field keeps its text.
    void ConvertValue(ConversionCode code);

    // The click handler of all 24 buttons, bound by the description's OnClick: the low
    // byte of the pressed button's Tag is the conversion code.
    void BitBtn1Click(QObject* Sender);
};
