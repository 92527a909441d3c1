// The main window as its description builds it: every control's class, name,
// geometry, caption, Tag and tab order, the window's own properties and fonts.

#include <QAccessible>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "ui/design_font.h"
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
    void buttonsControlNothingForScreenReaders();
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

    for (const DesignedButton& button : kDesignedButtons) {
        QTest::newRow(button.name)
            << "TBitBtn" << QRect(button.left, button.top, kButtonWidth, kButtonHeight)
            << button.caption << button.tag;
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
    QCOMPARE(control->parentWidget(), window_->Form()->ClientWidget);
    QCOMPARE(control->geometry(), geometry);

    if (auto* button = qobject_cast<TBitBtn*>(control)) {
        QCOMPARE(button->text(), caption);
        // What a screen reader announces.
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), caption);
        QCOMPARE(button->Tag(), tag);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (auto* label = qobject_cast<TLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* field = qobject_cast<TEdit*>(control)) {
        QCOMPARE(field->text(), caption);
        // Named by the instruction above it, through the label's buddy.
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                 QStringLiteral("Input value you need to convert and press button with "
                                "converting direction"));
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
    QVERIFY(!form->ScrollBox->horizontalScrollBar()->isVisible());
    QVERIFY(!form->ScrollBox->verticalScrollBar()->isVisible());
}

void WindowBuiltTest::fontsMatchTheDesignMetrics()
{
    TfrmOrvane* form = window_->Form();
    QCOMPARE(QFontInfo(form->font()).family(), QString::fromLatin1(kDesignFontFamily));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(TextHeight(form->font()), 13);
    QCOMPARE(window_->Field()->font(), form->font());
    QCOMPARE(window_->Button(QStringLiteral("BitBtn19"))->font(), form->font());

    const QFont labelFont = form->Label1->font();
    QCOMPARE(QFontInfo(labelFont).family(), QString::fromLatin1(kDesignFontFamily));
    QCOMPARE(labelFont.pixelSize(), 12);
    QVERIFY(labelFont.bold());
}

void WindowBuiltTest::labelShowsItsTextOnOneLine()
{
    // The design face has no bold style: the label overstrikes, one pixel a character,
    // and so takes its designed 426 pixels.
    TLabel* label = window_->Form()->Label1;
    QVERIFY(label->OverstrikesBold());
    QCOMPARE(label->size(), QSize(426, 13));
    QVERIFY(!label->wordWrap());

    // A face with a bold style of its own is left to Qt: the same text, no extra pixels.
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(12);
    dejaVu.setBold(true);
    TLabel other;
    other.setText(label->text());
    other.setFont(dejaVu);
    QVERIFY(!other.OverstrikesBold());
    QCOMPARE(other.width(), QFontMetrics(dejaVu).horizontalAdvance(label->text()));
}

void WindowBuiltTest::everyCaptionFitsItsButton()
{
    for (int i = 1; i <= 24; ++i) {
        const QString overflow =
            CaptionOverflow(window_->Button(QStringLiteral("BitBtn%1").arg(i)));
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
}

// The buttons reach the window through a button group: a screen reader finds no
// "controller for" relation from a button to the window.
void WindowBuiltTest::buttonsControlNothingForScreenReaders()
{
    for (const DesignedButton& designed : kDesignedButtons) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(
            window_->Button(QString::fromLatin1(designed.name)));
        QVERIFY(button);
        QVERIFY2(button->relations(QAccessible::Controller).isEmpty(), designed.name);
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
