// The main window as its description builds it: every button's caption, Tag and focus,
// the label and the field with the defaults the window relies on, the tab order and the
// window's own properties. The layout and the faces, at every display ratio, are
// display_scale_test's; what a screen reader finds, accessibility_tree_test's.

#include <algorithm>

#include <QFontMetrics>
#include <QScrollBar>

#include "window_fixture.h"

class WindowBuiltTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void buttons_data();
    void buttons();
    void labelAndField();
    void tabOrderRunsThroughAllControls();
    void windowAtStart();
    void boldFaceOfItsOwnIsNotOverstruck();
};

void WindowBuiltTest::buttons_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");

    for (const DesignedButton& button : kDesignedButtons)
        QTest::newRow(button.name) << button.caption << button.tag;
}

void WindowBuiltTest::buttons()
{
    QFETCH(QString, caption);
    QFETCH(int, tag);

    TBitBtn* button = window_->Button(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(button != nullptr);
    // Positions are client coordinates: relative to the scrolled area's origin.
    QCOMPARE(button->parentWidget(), window_->Client());
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->Tag(), tag);
    QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
    // Neither the default nor the cancel button: Enter and Escape in the field do nothing.
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
}

void WindowBuiltTest::labelAndField()
{
    TLabel* label = window_->Label();
    QCOMPARE(label->parentWidget(), window_->Client());
    QCOMPARE(label->text(), QStringLiteral("Input value you need to convert and press button "
                                           "with converting direction"));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(label->buddy(), window_->Field());

    // What the field takes from its class and the window relies on: editable, every
    // character shown, one line from the left, and room for kFieldLengthLimit characters
    // (a longer edit is refused whole: long_text_test.cpp).
    TEdit* field = window_->Field();
    QCOMPARE(field->parentWidget(), window_->Client());
    QVERIFY(!field->isReadOnly());
    QCOMPARE(field->echoMode(), QLineEdit::Normal);
    QVERIFY(field->hasFrame());
    QVERIFY(field->alignment() & Qt::AlignLeft);
    const QString longText(kFieldLengthLimit, QLatin1Char('1'));
    field->setText(longText);
    QCOMPARE(field->text().size(), longText.size());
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
    QVERIFY(!window_->Scroll()->horizontalScrollBar()->isVisible());
    QVERIFY(!window_->Scroll()->verticalScrollBar()->isVisible());
}

// The design face has no bold style, so the window's label overstrikes (display_scale_test
// checks it at each ratio); a face with a bold style of its own is left to Qt: the same
// text, no extra pixels.
void WindowBuiltTest::boldFaceOfItsOwnIsNotOverstruck()
{
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(12);
    dejaVu.setBold(true);
    TLabel label;
    label.setText(window_->Label()->text());
    label.setFont(dejaVu);
    QVERIFY(!label.OverstrikesBold());
    QCOMPARE(label.width(), QFontMetrics(dejaVu).horizontalAdvance(label.text()));
}

ORVANE_UI_TEST_MAIN(WindowBuiltTest)
#include "window_built_test.moc"
