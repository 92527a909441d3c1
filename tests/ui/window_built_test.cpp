// The main window as its description builds it: every control's class, name,
// geometry, caption, Tag and tab order, the window's own properties and fonts.

#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "conversion/conversion_table.h"
#include "toolkit/controls.h"
#include "toolkit/design_font.h"
#include "window_fixture.h"

class WindowBuiltTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void tabOrderRunsThroughAllControls();
    void windowAtStart();
    void fontsMatchTheDesignMetrics();
    void labelShowsItsTextOnOneLine();
    void everyCaptionFitsItsButton();
    void everyCaptionIsTheTablesForItsTag();
    void fieldHasNoLengthLimitOfItsOwn();

private:
    std::unique_ptr<OpenWindow> window_;
};

void WindowBuiltTest::init()
{
    window_ = std::make_unique<OpenWindow>();
    QVERIFY(window_->Open());
}

void WindowBuiltTest::cleanup()
{
    window_.reset();
}

void WindowBuiltTest::controls_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");

    // The label takes the size of its bold text, which is the designed one.
    QTest::newRow("Label1")
        << "TLabel" << QRect(22, 13, 426, 13)
        << "Input value you need to convert and press button with converting direction" << -1;
    QTest::newRow("edFrom") << "TEdit" << QRect(120, 40, 209, 21) << "" << -1;

    const char* const captions[24] = {
        "in to mm",    "mm to in",    "yd to m",     "m to yd",           "mile to km",
        "km to mile",  "acre to ha",  "ha to acre",  "oz to g",           "g to oz",
        "lb to kg",    "kg to lb",    "stone to kg", "kg to stone",       "UK gal to l",
        "l to UK gal", "US gal to l", "l to US gal", "Farenheit to Cels", "Cels to Farenheit",
        "Hp to W",     "W to HP",     "cal to J",    "J to cal"};
    const int lefts[4] = {38, 142, 238, 334};
    for (int code = 0; code < 24; ++code) {
        const QByteArray name = "BitBtn" + QByteArray::number(code + 1);
        QTest::newRow(name.constData())
            << "TBitBtn" << QRect(lefts[code % 4], 80 + 40 * (code / 4), 90, 25) << captions[code]
            << code;
    }
}

void WindowBuiltTest::controls()
{
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, tag);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget* control = window_->Control(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->metaObject()->className(), className);

    // Positions are client coordinates: relative to the scrolled area's origin.
    QCOMPARE(control->parentWidget(), window_->Form()->ClientWidget());
    QCOMPARE(control->geometry(), geometry);

    if (auto* button = qobject_cast<TBitBtn*>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        QCOMPARE(button->Tag(), tag);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (auto* label = qobject_cast<TLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* field = qobject_cast<TEdit*>(control)) {
        QCOMPARE(field->text(), caption);
        QVERIFY(!field->accessibleName().isEmpty());
    }
}

void WindowBuiltTest::tabOrderRunsThroughAllControls()
{
    QStringList expected{QStringLiteral("edFrom")};
    for (int i = 1; i <= 24; ++i) {
        expected << QStringLiteral("BitBtn%1").arg(i);
    }
    expected << QStringLiteral("edFrom");

    QStringList forward{FocusedName()};
    for (int i = 0; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << FocusedName();
    }
    QCOMPARE(forward, expected);

    std::reverse(expected.begin(), expected.end());
    QStringList backward{FocusedName()};
    for (int i = 0; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << FocusedName();
    }
    QCOMPARE(backward, expected);
}

void WindowBuiltTest::windowAtStart()
{
    TfrmOrvane* form = window_->Form();
    QCOMPARE(form->windowTitle(), QStringLiteral("Orvane 1.0"));
    // The outer rectangle, frame included, as designed; the client lies inside it. The
    // offscreen platform reports a frame of its own, which the form allows for.
    QCOMPARE(form->frameGeometry(), QRect(192, 133, 469, 363));
    QVERIFY(form->frameGeometry().contains(form->geometry()));
    QCOMPARE(form->windowState(), Qt::WindowNoState);
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(form->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    QCOMPARE(FocusedName(), QStringLiteral("edFrom"));
    QCOMPARE(window_->Field()->text(), QString());

    // The designed window holds every control: no scroll bars.
    QVERIFY(!form->ScrollBox()->horizontalScrollBar()->isVisible());
    QVERIFY(!form->ScrollBox()->verticalScrollBar()->isVisible());
}

void WindowBuiltTest::fontsMatchTheDesignMetrics()
{
    TfrmOrvane* form = window_->Form();
    QCOMPARE(QFontInfo(form->font()).family(), QString::fromLatin1(kDesignFontFamily));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(TextHeight(form->font()), kDesignTextHeight);
    QCOMPARE(window_->Field()->font(), form->font());
    QCOMPARE(window_->Button(QStringLiteral("BitBtn19"))->font(), form->font());

    const QFont labelFont = form->Label1->font();
    QCOMPARE(QFontInfo(labelFont).family(), QString::fromLatin1(kDesignFontFamily));
    QCOMPARE(labelFont.pixelSize(), 12);
    QVERIFY(labelFont.bold());
}

void WindowBuiltTest::labelShowsItsTextOnOneLine()
{
    // The design face has no bold style: the label overstrikes, one pixel a character.
    TLabel* label = window_->Form()->Label1;
    QVERIFY(label->OverstrikesBold());
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->width(), metrics.horizontalAdvance(label->text()) + label->text().size() + 1);
    QCOMPARE(label->height(), metrics.height());
    QVERIFY(!label->wordWrap());

    // A face with a bold style of its own is left to Qt.
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(12);
    dejaVu.setBold(true);
    TLabel other;
    other.setFont(dejaVu);
    other.setText(label->text());
    other.AdjustBounds();
    QVERIFY(!other.OverstrikesBold());
    QCOMPARE(other.width(), QFontMetrics(dejaVu).horizontalAdvance(label->text()));
}

// The form and the conversion table both hold the captions: they must agree, so a button
// always names the conversion its Tag selects.
void WindowBuiltTest::everyCaptionIsTheTablesForItsTag()
{
    const QList<TBitBtn*> buttons = window_->Form()->findChildren<TBitBtn*>();
    QCOMPARE(buttons.size(), static_cast<qsizetype>(kConversionCount));
    for (const TBitBtn* button : buttons) {
        const auto code = static_cast<ConversionCode>(button->Tag() & 0xFF);
        QVERIFY2(code < kConversionCount, qPrintable(button->objectName()));
        const std::string_view caption = ConversionTable()[code].caption;
        const QString expected = QString::fromUtf8(caption.data(), caption.size());
        QCOMPARE(button->text(), expected);
        QCOMPARE(button->accessibleName(), expected);
    }
}

void WindowBuiltTest::everyCaptionFitsItsButton()
{
    for (int i = 1; i <= 24; ++i) {
        const QString overflow =
            CaptionOverflow(window_->Button(QStringLiteral("BitBtn%1").arg(i)));
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
}

void WindowBuiltTest::fieldHasNoLengthLimitOfItsOwn()
{
    TEdit* field = window_->Field();
    QCOMPARE(field->maxLength(), std::numeric_limits<int>::max());
    const QString longText(100000, QLatin1Char('1'));
    field->setText(longText);
    QCOMPARE(field->text().size(), longText.size());
}

ORVANE_UI_TEST_MAIN(WindowBuiltTest)
#include "window_built_test.moc"
