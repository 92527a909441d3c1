// The main window at the device pixel ratio QT_SCALE_FACTOR gives (ctest runs this
// program at several): the logical layout is the designed one, every text fits, and
// the text is drawn at the physical size, not as small glyphs spread over large
// advances.

#include <utility>

#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryFile>

#include "toolkit/design_font.h"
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

class DisplayScaleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void screenHasTheRequestedRatio();
    void layoutIsTheDesignedOne();
    void facesFollowTheRatio();
    void textsFitOnOneLine();
    void labelIsDrawnAtThePhysicalSize();
    void facesFollowTheWindowToAnotherScreen();

private:
    std::unique_ptr<OpenWindow> window_;
    qreal ratio_ = 1;
};

void DisplayScaleTest::init()
{
    window_ = std::make_unique<OpenWindow>();
    QVERIFY(window_->Open());
    ratio_ = window_->Form()->devicePixelRatioF();
}

void DisplayScaleTest::cleanup()
{
    window_.reset();
}

void DisplayScaleTest::screenHasTheRequestedRatio()
{
    // Otherwise every other check here would run at ratio 1 and prove nothing new.
    QCOMPARE(ratio_, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
}

void DisplayScaleTest::layoutIsTheDesignedOne()
{
    TfrmOrvane* form = window_->Form();
    const QRect label = form->Label1->geometry();
    QCOMPARE(label.topLeft(), QPoint(22, 13));
    QCOMPARE(label.height(), 13);
    QCOMPARE(window_->Field()->geometry(), QRect(120, 40, 209, 21));
    const int columns[4] = {38, 142, 238, 334};
    for (int code = 0; code < 24; ++code) {
        const TBitBtn* button = window_->Button(QStringLiteral("BitBtn%1").arg(code + 1));
        QCOMPARE(button->geometry(), QRect(columns[code % 4], 80 + (code / 4) * 40, 90, 25));
    }
    QCOMPARE(form->ControlsExtent(), QSize(std::max(424, label.right() + 1), 305));
}

void DisplayScaleTest::facesFollowTheRatio()
{
    TfrmOrvane* form = window_->Form();
    const bool designFace = qFuzzyCompare(ratio_, 1.0);
    for (const QWidget* widget : {static_cast<QWidget*>(form), static_cast<QWidget*>(form->Label1),
                                  static_cast<QWidget*>(window_->Field())}) {
        const QFontInfo info(widget->font());
        QCOMPARE(info.family() == QString::fromLatin1(kDesignFontFamily), designFace);
        QCOMPARE(IsBitmapFace(widget->font()), designFace);
        QCOMPARE(TextHeight(widget->font()), kDesignTextHeight);
    }
    QVERIFY(form->Label1->font().bold());
    QCOMPARE(form->Label1->OverstrikesBold(), designFace);
}

void DisplayScaleTest::textsFitOnOneLine()
{
    TLabel* label = window_->Form()->Label1;
    QVERIFY(!label->wordWrap());
    QVERIFY2(label->width() <= 426, qPrintable(QString::number(label->width())));
    QCOMPARE(label->width(), label->TextWidth());

    for (int i = 1; i <= 24; ++i) {
        const QString overflow =
            CaptionOverflow(window_->Button(QStringLiteral("BitBtn%1").arg(i)));
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
}

void DisplayScaleTest::labelIsDrawnAtThePhysicalSize()
{
    // Its text runs from ascenders to descenders ("I", "p"): most of the line height.
    TLabel* label = window_->Form()->Label1;
    const QImage image = label->grab().toImage();
    QCOMPARE(image.height(), qRound(label->height() * ratio_));
    const int ink = InkHeight(image);
    QVERIFY2(ink >= 0.7 * image.height(),
             qPrintable(QStringLiteral("ink %1 of %2 pixel rows").arg(ink).arg(image.height())));
}

void DisplayScaleTest::facesFollowTheWindowToAnotherScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        QSKIP("needs the two screens of 96 and 192 dpi that main() sets up");
    }
    TfrmOrvane* form = window_->Form();
    const auto faceOn = [form](QScreen* screen) {
        form->setScreen(screen);
        form->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
        QTest::qWait(50);
        return std::make_pair(IsBitmapFace(form->edFrom->font()),
                              IsBitmapFace(form->Label1->font()));
    };
    QScreen* plain = nullptr;
    QScreen* dense = nullptr;
    for (QScreen* screen : screens) {
        (qFuzzyCompare(screen->devicePixelRatio(), 2.0) ? dense : plain) = screen;
    }
    QVERIFY(plain && dense);
    QCOMPARE(faceOn(dense), std::make_pair(false, false));
    QCOMPARE(form->devicePixelRatioF(), 2.0);
    QCOMPARE(form->Label1->width(), form->Label1->TextWidth());
    QVERIFY(form->Label1->width() <= 426);
    QCOMPARE(faceOn(plain), std::make_pair(true, true));
    QCOMPARE(form->Label1->width(), form->Label1->TextWidth());
}

int main(int argc, char** argv)
{
    // Without a scale factor of its own, two screens side by side: 96 and 192 dpi, so
    // the window can be moved from one ratio to the other.
    QTemporaryFile screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")
        && screens.open()) {
        screens.write(R"({ "screens": [
            { "name": "plain", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96 },
            { "name": "dense", "x": 1024, "y": 0, "width": 1024, "height": 768,
              "logicalDpi": 192, "logicalBaseDpi": 96 } ] })");
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    LoadDecimalSeparator();
    TApplication application(argc, argv);
    DisplayScaleTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "display_scale_test.moc"
