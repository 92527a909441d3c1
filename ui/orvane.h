#pragma once

#include <memory>

#include <QButtonGroup>
#include <QFont>
#include <QSet>
#include <QSize>
#include <QWidget>

#include "conversion/conversion_table.h"

namespace Ui {
class TfrmOrvane;
}

// The main window "Orvane 1.0": the label Label1, the field edFrom and the buttons
// BitBtn1 to BitBtn24, created from orvane.ui. It holds nothing but its controls; each
// button's caption and Tag (its conversion code) are the conversion table's row. The
// form's generated class is held, not inherited, so that uic's output stays inside ui/:
// whoever needs a control finds it by its object name.
//
// Beyond what the description gives, the window
// - opens with its outer top-left corner at (192, 133) and an outer size of 469 x 363,
//   frame and title bar included, once the window manager reports its frame;
// - shows scroll bars when its client area is smaller than the area the controls cover;
// - draws the design face where it can and the scalable face elsewhere (FontForRatio),
//   again when it moves to a screen of another device pixel ratio, and keeps its size in
//   device-independent pixels there;
// - scales its controls when the face it draws does not have the design metrics.
class TfrmOrvane : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrvane(QWidget* parent = nullptr);
    ~TfrmOrvane() override;
    TfrmOrvane(const TfrmOrvane&) = delete;
    TfrmOrvane& operator=(const TfrmOrvane&) = delete;

    // Converts the number in edFrom by the row of `code` and writes the result back.
    // Text that is not a number is answered with the information box; EOverflow is
    // left to the caller. On either failure the field keeps its text.
    void ConvertValue(ConversionCode code);

    // The click handler of all 24 buttons: the low byte of the pressed button's Tag is
    // the conversion code. What the conversion raises goes to the error box here. A
    // click while a box is open, or pressed while one was, does nothing.
    void BitBtn1Click(QAbstractButton* Sender);

    // Scales the controls' edges and the label's font by numerator / denominator: what
    // construction applies when the text "0" is not kDesignTextHeight pixels high.
    void ScaleControls(int numerator, int denominator);

protected:
    bool event(QEvent* event) override;

private:
    void FitFacesToScreen();
    void UpdateExtent();
    void AdjustToFrame();

    // The controls, created by the form description; the widgets belong to the window.
    const std::unique_ptr<Ui::TfrmOrvane> ui_;
    QButtonGroup buttons_;
    QSet<QAbstractButton*> pressedBehindBox_;
    QFont designedFont_;
    QFont designedLabelFont_;
    qreal faceRatio_ = 0;
    QSize designedOuterSize_;
    // The last size the window had at the ratio its faces were chosen for.
    QSize sizeAtFaceRatio_;
    bool frameAdjusted_ = false;
};
