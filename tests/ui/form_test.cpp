// The window's client area: scroll bars when it is smaller than the controls' extent,
// focus scrolled into view, controls anchored top-left, and display scaling when the
// window's face does not have the design metrics.

#include <algorithm>

#include <QScrollArea>
#include <QScrollBar>

#include "ui/design_font.h"
#include "window_fixture.h"

namespace {

QRect InViewport(const QScrollArea* area, const QWidget* control)
{
    return {control->mapTo(area->viewport(), QPoint(0, 0)), control->size()};
}

bool ShowsWhole(const QScrollArea* area, const QWidget* control)
{
    return area->viewport()->rect().contains(InViewport(area, control));
}

}  // namespace

class FormTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void scrollBarsFollowTheExtent_data();
    void scrollBarsFollowTheExtent();
    void focusScrollsTheControlIntoView();
    void largerWindowKeepsControlsTopLeft();
    void scalingFollowsTheTextHeight_data();
    void scalingFollowsTheTextHeight();
};

void FormTest::scrollBarsFollowTheExtent_data()
{
    QTest::addColumn<QSize>("change");  // client size minus the controls' extent
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    QTest::newRow("exactly the extent") << QSize(0, 0) << false << false;
    QTest::newRow("one pixel narrower") << QSize(-1, 60) << true << false;
    QTest::newRow("one pixel lower") << QSize(60, -1) << false << true;
    QTest::newRow("smaller both ways") << QSize(-150, -150) << true << true;
    QTest::newRow("larger both ways") << QSize(300, 300) << false << false;
}

void FormTest::scrollBarsFollowTheExtent()
{
    QFETCH(QSize, change);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    TfrmOrvane* form = window_->Form();
    // To the right the end of the label, at 22: 426 wide in the overstruck design face,
    // the advance of its text in the scalable face; the grid's edge is at 424. Downward
    // the last row's bottom edge.
    const int labelWidth = DesignFaceAvailable() ? 426 : ScalableLabelWidth(12);
    const QSize extent(std::max(424, 22 + labelWidth), 305);
    QCOMPARE(window_->Client()->minimumSize(), extent);

    form->resize(extent + change);
    const QScrollArea* area = window_->Scroll();
    QTRY_COMPARE(area->size(), extent + change);
    // The scroll area shows or hides its bars from a queued call.
    QCoreApplication::processEvents();
    QCOMPARE(area->horizontalScrollBar()->isVisible(), horizontal);
    QCOMPARE(area->verticalScrollBar()->isVisible(), vertical);
}

void FormTest::focusScrollsTheControlIntoView()
{
    TfrmOrvane* form = window_->Form();
    form->resize(200, 150);
    QScrollArea* area = window_->Scroll();
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    TBitBtn* last = window_->Button(QStringLiteral("BitBtn24"));
    QVERIFY(!ShowsWhole(area, last));

    QTest::keyClick(window_->Field(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), QStringLiteral("BitBtn24"));
    QVERIFY(ShowsWhole(area, last));

    QTest::keyClick(last, Qt::Key_Left);
    QVERIFY(ShowsWhole(area, window_->Button(QStringLiteral("BitBtn23"))));

    QTest::keyClick(window_->Button(QStringLiteral("BitBtn23")), Qt::Key_Down);
    QTest::keyClick(last, Qt::Key_Tab);
    // The field is wider than the view: its left edge, where the caret is, shows.
    QCOMPARE(FocusedName(), QStringLiteral("edFrom"));
    QVERIFY(area->viewport()->rect().contains(InViewport(area, window_->Field()).topLeft()));
    QVERIFY(!ShowsWhole(area, last));
}

void FormTest::largerWindowKeepsControlsTopLeft()
{
    TfrmOrvane* form = window_->Form();
    form->showMaximized();
    form->resize(900, 700);
    QTRY_COMPARE(window_->Client()->size(), QSize(900, 700));
    QCOMPARE(window_->Button(QStringLiteral("BitBtn1"))->mapTo(form, QPoint(0, 0)), QPoint(38, 80));
    QCOMPARE(window_->Button(QStringLiteral("BitBtn24"))->mapTo(form, QPoint(0, 0)),
             QPoint(334, 280));
    QCOMPARE(window_->Field()->mapTo(form, QPoint(0, 0)), QPoint(120, 40));
    QVERIFY(!window_->Scroll()->horizontalScrollBar()->isVisible());
    QVERIFY(!window_->Scroll()->verticalScrollBar()->isVisible());
}

void FormTest::scalingFollowsTheTextHeight_data()
{
    QTest::addColumn<int>("height");  // of the text "0", against the design's 13
    QTest::addColumn<QRect>("mmToIn");
    QTest::addColumn<QRect>("jToCal");
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QPoint>("label");
    QTest::addColumn<int>("labelPixels");  // in the design face

    // Edges scale and round half away from zero; the field's height follows its font
    // (13 + 8), the label's font is its own and scales too. Without the design face the
    // label takes the scalable face at the largest size up to that one whose line is
    // no higher than the design's 13.
    QTest::newRow("design metrics: unscaled")
        << 13 << QRect(142, 80, 90, 25) << QRect(334, 280, 90, 25) << QRect(120, 40, 209, 21)
        << QPoint(22, 13) << 12;
    QTest::newRow("taller face: 16/13") << 16 << QRect(175, 98, 111, 31) << QRect(411, 345, 111, 30)
                                        << QRect(148, 49, 257, 21) << QPoint(27, 16) << 15;
    QTest::newRow("shorter face: 8/13") << 8 << QRect(87, 49, 56, 16) << QRect(206, 172, 55, 16)
                                        << QRect(74, 25, 128, 21) << QPoint(14, 8) << 7;
}

void FormTest::scalingFollowsTheTextHeight()
{
    QFETCH(int, height);
    QFETCH(QRect, mmToIn);
    QFETCH(QRect, jToCal);
    QFETCH(QRect, field);
    QFETCH(QPoint, label);
    QFETCH(int, labelPixels);

    TfrmOrvane* form = window_->Form();
    const QSize windowSize = form->size();
    if (height != 13)
        form->ScaleControls(height, 13);

    QCOMPARE(window_->Button(QStringLiteral("BitBtn2"))->geometry(), mmToIn);
    QCOMPARE(window_->Button(QStringLiteral("BitBtn24"))->geometry(), jToCal);
    QCOMPARE(window_->Field()->geometry(), field);
    QCOMPARE(window_->Label()->pos(), label);
    if (DesignFaceAvailable()) {
        QCOMPARE(window_->Label()->font().pixelSize(), labelPixels);
    } else {
        QVERIFY(!IsBitmapFace(window_->Label()->font()));
        QCOMPARE(window_->Label()->font().pixelSize(), ScalableLabelFont(labelPixels).pixelSize());
        QCOMPARE(window_->Label()->width(), ScalableLabelWidth(labelPixels));
    }
    // The window keeps its own size; the extent follows the grid's bottom edge.
    QCOMPARE(form->size(), windowSize);
    QCOMPARE(window_->Client()->minimumHeight(), jToCal.bottom() + 1);
}

ORVANE_UI_TEST_MAIN(FormTest)
#include "form_test.moc"
