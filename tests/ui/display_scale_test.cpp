// The main window at the device pixel ratio QT_SCALE_FACTOR gives (ctest runs this
// program at several): the logical layout is the designed one, every text fits, and
// the text is drawn at the physical size, not as small glyphs spread over large
// advances.

#include <utility>

#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "ui/design_font.h"
#include "window_fixture.h"

namespace {

// Rows of the image that hold any dark pixel: the height of the text's ink.
int InkHeight(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) {
                    first = y;
                }
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace

class DisplayScaleTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void screenHasTheRequestedRatio();
    void layoutIsTheDesignedOne();
    void facesFollowTheRatio();
    void textsFitOnOneLine();
    void labelIsDrawnAtThePhysicalSize();

private:
    qreal Ratio() const { return window_->Form()->devicePixelRatioF(); }
    // The design face is drawn at ratio 1 where it is there; the scalable face elsewhere.
    bool DrawsDesignFace() const { return qFuzzyCompare(Ratio(), 1.0) && DesignFaceAvailable(); }
};

// Run only where main() sets up the two screens: without a scale factor of its own.
class TwoScreenTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void facesFollowTheWindowToAnotherScreen();
};

void DisplayScaleTest::screenHasTheRequestedRatio()
{
    // Otherwise every other check here would run at ratio 1 and prove nothing new.
    QCOMPARE(Ratio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
}

void DisplayScaleTest::layoutIsTheDesignedOne()
{
    // The overstruck design face fills its designed 426 pixels; the bold scalable face
    // is as wide as its text's advance.
    const int labelWidth = DrawsDesignFace() ? 426 : ScalableLabelWidth(12);
    QCOMPARE(window_->Label()->geometry(), QRect(22, 13, labelWidth, 13));
    QCOMPARE(window_->Field()->geometry(), QRect(120, 40, 209, 21));
    for (const DesignedButton& designed : kDesignedButtons) {
        QCOMPARE(window_->Button(QString::fromLatin1(designed.name))->geometry(),
                 QRect(designed.left, designed.top, kButtonWidth, kButtonHeight));
    }
    QCOMPARE(window_->Client()->minimumSize(), QSize(22 + labelWidth, 305));
}

// The design face at ratio 1, with the design metrics: "0" 13 px high at 11 px, the
// label 12 px bold, overstruck. Elsewhere, and where the design face is missing, the
// scalable face, "0" as high in logical pixels. The field and the buttons take the
// window's font.
void DisplayScaleTest::facesFollowTheRatio()
{
    TfrmOrvane* form = window_->Form();
    const bool designFace = DrawsDesignFace();
    for (const QWidget* widget :
         {static_cast<QWidget*>(form), static_cast<QWidget*>(window_->Label()),
          static_cast<QWidget*>(window_->Field())}) {
        const QFontInfo info(widget->font());
        QCOMPARE(info.family() == QString::fromLatin1(kDesignFontFamily), designFace);
        QCOMPARE(IsBitmapFace(widget->font()), designFace);
        QCOMPARE(TextHeight(widget->font()), 13);
    }
    QCOMPARE(window_->Field()->font(), form->font());
    for (const DesignedButton& designed : kDesignedButtons)
        QCOMPARE(window_->Button(QString::fromLatin1(designed.name))->font(), form->font());
    QVERIFY(window_->Label()->font().bold());
    QCOMPARE(window_->Label()->OverstrikesBold(), designFace);
    if (designFace) {
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(window_->Label()->font().pixelSize(), 12);
    } else {
        QCOMPARE(window_->Label()->font().pixelSize(), ScalableLabelFont(12).pixelSize());
    }
}

void DisplayScaleTest::textsFitOnOneLine()
{
    TLabel* label = window_->Label();
    QVERIFY(!label->wordWrap());
    QVERIFY2(label->width() <= 426, qPrintable(QString::number(label->width())));

    for (int i = 1; i <= 24; ++i) {
        const QString overflow =
            CaptionOverflow(window_->Button(QStringLiteral("BitBtn%1").arg(i)));
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
}

void DisplayScaleTest::labelIsDrawnAtThePhysicalSize()
{
    // Its text runs from ascenders to descenders ("I", "p"): most of the line height.
    TLabel* label = window_->Label();
    const QImage image = label->grab().toImage();
    QCOMPARE(image.height(), qRound(label->height() * Ratio()));
    const int ink = InkHeight(image);
    QVERIFY2(ink >= 0.7 * image.height(),
             qPrintable(QStringLiteral("ink %1 of %2 pixel rows").arg(ink).arg(image.height())));
}

// Moved to a screen of twice the ratio and back, the window keeps its size in
// device-independent pixels, shows no scroll bars, and draws the face that ratio needs:
// back at ratio 1 the design face where it is there, the scalable face where not.
void TwoScreenTest::facesFollowTheWindowToAnotherScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QVERIFY2(screens.size() >= 2, "the two screens of 96 and 192 dpi main() sets up are missing");
    TfrmOrvane* form = window_->Form();
    const QSize designed = form->size();
    struct Seen {
        bool arrived;
        bool bitmapField;
        bool bitmapLabel;
        int labelWidth;
        QSize size;
        bool scrollBars;
    };
    const auto moveTo = [this, form](QScreen* screen) {
        form->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
        const bool arrived = QTest::qWaitFor([form, screen] { return form->screen() == screen; });
        // Long enough for a size Qt changed to be asked back.
        QTest::qWait(100);
        return Seen{arrived,
                    IsBitmapFace(window_->Field()->font()),
                    IsBitmapFace(window_->Label()->font()),
                    window_->Label()->width(),
                    form->size(),
                    window_->Scroll()->horizontalScrollBar()->isVisible()
                        || window_->Scroll()->verticalScrollBar()->isVisible()};
    };
    QScreen* plain = nullptr;
    QScreen* dense = nullptr;
    for (QScreen* screen : screens) {
        (qFuzzyCompare(screen->devicePixelRatio(), 2.0) ? dense : plain) = screen;
    }
    QVERIFY(plain && dense);

    const Seen there = moveTo(dense);
    QVERIFY(there.arrived);
    QCOMPARE(form->devicePixelRatioF(), 2.0);
    QVERIFY(!there.bitmapField);
    QVERIFY(!there.bitmapLabel);
    const int scalableWidth = ScalableLabelWidth(12);
    QCOMPARE(there.labelWidth, scalableWidth);
    QCOMPARE(there.size, designed);
    QVERIFY(!there.scrollBars);

    const Seen back = moveTo(plain);
    QVERIFY(back.arrived);
    QCOMPARE(form->devicePixelRatioF(), 1.0);
    const bool designFace = DesignFaceAvailable();
    QCOMPARE(back.bitmapField, designFace);
    QCOMPARE(back.bitmapLabel, designFace);
    QCOMPARE(back.labelWidth, designFace ? 426 : scalableWidth);
    QCOMPARE(back.size, designed);
    QVERIFY(!back.scrollBars);
}

int main(int argc, char** argv)
{
    // Without a scale factor of its own, two screens side by side: 96 and 192 dpi, so
    // the window can be moved from one ratio to the other.
    const bool twoScreens = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR");
    const OffscreenScreens screens(R"({ "screens": [
        { "name": "plain", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96 },
        { "name": "dense", "x": 1024, "y": 0, "width": 1024, "height": 768,
          "logicalDpi": 192, "logicalBaseDpi": 96 } ] })",
                                   twoScreens);
    OrvaneApplication application(argc, argv);
    DisplayScaleTest test;
    int status = QTest::qExec(&test, argc, argv);
    if (twoScreens) {
        TwoScreenTest moved;
        status |= QTest::qExec(&moved, argc, argv);
    }
    return status;
}
#include "display_scale_test.moc"
