// The form's client area: scroll bars when it is smaller than the controls' extent,
// focus scrolled into view, controls anchored top-left, and display scaling when the
// form's font does not have the design metrics.

#include <algorithm>
#include <cmath>

#include <QScrollArea>
#include <QScrollBar>

#include "toolkit/design_font.h"
#include "window_fixture.h"

namespace {

// A form built in code the way a description builds one: controls as children of the
// form with designed geometry, then Loaded().
class SmallForm : public TForm {
public:
    SmallForm(const QString& family, int fontHeight)
    {
        setFont(QFont(family));
        setProperty("FontHeight", fontHeight);
        resize(300, 200);
        label = new TLabel(this);
        label->setGeometry(22, 13, 100, 13);
        QFont labelFont(family);
        labelFont.setBold(true);
        label->setFont(labelFont);
        label->setProperty("FontHeight", -12);
        label->setText(QStringLiteral("Label"));
        edit = new TEdit(this);
        edit->setGeometry(120, 40, 209, 21);
        button = new TBitBtn(this);
        button->setGeometry(142, 80, 90, 25);
        button->setText(QStringLiteral("mm to in"));
        Loaded();
    }

    TLabel* label;
    TEdit* edit;
    TBitBtn* button;
};

QRect InViewport(const QScrollArea* area, const QWidget* control)
{
    return {control->mapTo(area->viewport(), QPoint(0, 0)), control->size()};
}

bool ShowsWhole(const QScrollArea* area, const QWidget* control)
{
    return area->viewport()->rect().contains(InViewport(area, control));
}

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void scrollBarsFollowTheExtent_data();
    void scrollBarsFollowTheExtent();
    void focusScrollsTheControlIntoView();
    void largerWindowKeepsControlsTopLeft();
    void scalingFollowsTheTextHeight_data();
    void scalingFollowsTheTextHeight();

private:
    std::unique_ptr<OpenWindow> window_;
};

void FormTest::init()
{
    window_ = std::make_unique<OpenWindow>();
    QVERIFY(window_->Open());
}

void FormTest::cleanup()
{
    window_.reset();
}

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
    // To the right: the grid's edge at 424, or the end of the label's text if further.
    const TLabel* label = form->Label1;
    const int labelEnd = label->x() + label->TextWidth();
    const QSize extent(std::max(424, labelEnd), 305);
    QCOMPARE(form->ControlsExtent(), extent);

    form->resize(extent + change);
    const QScrollArea* area = form->ScrollBox();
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
    QScrollArea* area = form->ScrollBox();
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    TBitBtn* last = form->BitBtn24;
    QVERIFY(!ShowsWhole(area, last));

    QTest::keyClick(form->edFrom, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), QStringLiteral("BitBtn24"));
    QVERIFY(ShowsWhole(area, last));

    QTest::keyClick(last, Qt::Key_Left);
    QVERIFY(ShowsWhole(area, form->BitBtn23));

    QTest::keyClick(form->BitBtn23, Qt::Key_Down);
    QTest::keyClick(last, Qt::Key_Tab);
    // The field is wider than the view: its left edge shows.
    QCOMPARE(FocusedName(), QStringLiteral("edFrom"));
    QCOMPARE(InViewport(area, form->edFrom).left(), 0);
    QVERIFY(area->viewport()->rect().contains(InViewport(area, form->edFrom).topLeft()));
    QVERIFY(!ShowsWhole(area, last));
}

void FormTest::largerWindowKeepsControlsTopLeft()
{
    TfrmOrvane* form = window_->Form();
    form->showMaximized();
    form->resize(900, 700);
    QTRY_COMPARE(form->ClientWidget()->size(), QSize(900, 700));
    QCOMPARE(form->BitBtn1->mapTo(form, QPoint(0, 0)), QPoint(38, 80));
    QCOMPARE(form->BitBtn24->mapTo(form, QPoint(0, 0)), QPoint(334, 280));
    QCOMPARE(form->edFrom->mapTo(form, QPoint(0, 0)), QPoint(120, 40));
    QVERIFY(!form->ScrollBox()->horizontalScrollBar()->isVisible());
    QVERIFY(!form->ScrollBox()->verticalScrollBar()->isVisible());
}

void FormTest::scalingFollowsTheTextHeight_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("fontHeight");

    QTest::newRow("design font: unscaled") << QString::fromLatin1(kDesignFontFamily) << -11;
    QTest::newRow("taller font: scaled up") << "DejaVu Sans" << -16;
    QTest::newRow("shorter font: scaled down") << "DejaVu Sans" << -8;
}

void FormTest::scalingFollowsTheTextHeight()
{
    QFETCH(QString, family);
    QFETCH(int, fontHeight);

    SmallForm form(family, fontHeight);
    const int height = TextHeight(form.font());
    const auto scaled = [height](int designed) {
        return static_cast<int>(
            std::lround(static_cast<double>(designed) * height / kDesignTextHeight));
    };
    if (fontHeight == -11) {
        QCOMPARE(height, kDesignTextHeight);
    } else {
        QVERIFY2(height != kDesignTextHeight, "the font must not have the design metrics");
    }

    QCOMPARE(form.button->geometry(), QRect(QPoint(scaled(142), scaled(80)),
                                            QPoint(scaled(142 + 90) - 1, scaled(80 + 25) - 1)));
    QCOMPARE(form.edit->pos(), QPoint(scaled(120), scaled(40)));
    QCOMPARE(form.edit->width(), scaled(120 + 209) - scaled(120));
    // The field's height follows its font, whatever the scaling made of it.
    QCOMPARE(form.edit->height(), height + 8);
    QCOMPARE(form.label->pos(), QPoint(scaled(22), scaled(13)));
    QCOMPARE(form.label->font().pixelSize(), scaled(12));
    QCOMPARE(form.label->width(), form.label->TextWidth());
    // The form keeps its own size.
    QCOMPARE(form.size(), QSize(300, 200));
    QCOMPARE(form.ControlsExtent(), QSize(scaled(120 + 209), scaled(80 + 25)));
}

ORVANE_UI_TEST_MAIN(FormTest)
#include "form_test.moc"
