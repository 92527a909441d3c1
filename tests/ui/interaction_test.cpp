// Keys and clicks on the main window: each row a sequence of steps and the field's
// text, the focused control and the field's selection that must follow.

#include "window_fixture.h"

namespace {

// One user action, as data that a table row can hold. Run() reads only the fields its kind needs:
// target for the four named above it, key and modifiers for Key, text for Type; the rest keep
// their defaults.
struct Step {
    enum class Kind { Focus, Click, Press, Release, Key, Type };
    Kind kind;
    QString target;  // object name for Focus, Click, Press and Release
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
};
using Steps = QList<Step>;

// The braces fill the members of Step in the order they are declared, so moving a member there
// means changing this list and those in Key() and Type().
Step On(Step::Kind kind, const char* name)
{
    return {kind, QString::fromLatin1(name), Qt::Key_unknown, Qt::NoModifier, {}};
}
Step Focus(const char* name)
{
    return On(Step::Kind::Focus, name);
}
Step Click(const char* name)
{
    return On(Step::Kind::Click, name);
}
Step Press(const char* name)
{
    return On(Step::Kind::Press, name);
}
Step Release(const char* name)
{
    return On(Step::Kind::Release, name);
}
// Carries no target: the key goes to whatever has the focus when the step runs, which an earlier
// step may have changed.
Step Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Step::Kind::Key, {}, key, modifiers, {}};
}
Step Type(const char* text)
{
    return {Step::Kind::Type, {}, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(text)};
}

}  // namespace

// Lets the test table store a list of steps in a column and QFETCH read it back. The macro has to
// stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)

class InteractionTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void everyButtonConvertsByItsOwnCode();
    void onlyTheLowByteOfTagCounts();
    void equalTextKeepsCaretAndSelection_data();
    void equalTextKeepsCaretAndSelection();
    void selectionIsHiddenWhileTheWindowIsInactive();

private:
    // Kept out of the slots because Qt Test would take a private slot for a test of its own.
    void Run(const Step& step);
};

// Carries out one step at once, so that the next one meets its effects. Mouse and focus steps look
// their control up by object name; key and text steps use the current focus widget, so some
// control must have the focus by then.
void InteractionTest::Run(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Focus:
        // A reason other than Tab or Backtab, so that this step does not stand in for the keyboard
        // focus whose selecting of the text some rows check.
        window_->Control(step.target)->setFocus(Qt::OtherFocusReason);
        break;
    case Step::Kind::Click:
        QTest::mouseClick(window_->Control(step.target), Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
        break;
    case Step::Kind::Press:
        QTest::mousePress(window_->Control(step.target), Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
        break;
    case Step::Kind::Release:
        // Same control and same point as the press, so that the two together make a click.
        QTest::mouseRelease(window_->Control(step.target), Qt::LeftButton, Qt::NoModifier,
                            QPoint(5, 5));
        break;
    case Step::Kind::Key:
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        break;
    case Step::Kind::Type:
        QTest::keyClicks(QApplication::focusWidget(), step.text);
        break;
    }
}

void InteractionTest::steps_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");

    // What zero gives: (0 - 32) * 5 / 9, to 15 significant digits.
    const QString farenheit = QStringLiteral("-17.7777777777778");

    // A blank field first receives "0".
    QTest::newRow("empty field under Farenheit to Cels")
        << "" << Steps{Click("BitBtn19")} << farenheit << "BitBtn19"
        << "";
    QTest::newRow("spaces under Farenheit to Cels")
        << "   " << Steps{Click("BitBtn19")} << farenheit << "BitBtn19"
        << "";
    QTest::newRow("empty field under in to mm") << "" << Steps{Click("BitBtn1")} << "0"
                                                << "BitBtn1"
                                                << "";

    // The focus stays on the pressed button, so Enter and Space repeat the command.
    QTest::newRow("mm to in clicked, then Enter twice")
        << "16129" << Steps{Click("BitBtn2"), Key(Qt::Key_Return), Key(Qt::Key_Return)}
        << "0.984251968503937"
        << "BitBtn2"
        << "";
    // The keypad's key has a code of its own, Key_Enter beside Key_Return, and so needs its own
    // row.
    QTest::newRow("keypad Enter presses")
        << "1" << Steps{Focus("BitBtn1"), Key(Qt::Key_Enter, Qt::KeypadModifier)} << "25.4"
        << "BitBtn1"
        << "";
    // The click makes 25.4 of 1 and Space converts that result again: 25.4 * 25.4 = 645.16.
    QTest::newRow("Space presses") << "1" << Steps{Click("BitBtn1"), Key(Qt::Key_Space)} << "645.16"
                                   << "BitBtn1"
                                   << "";
    // Had the key pressed the button, the field would show 25.4; the unchanged "1" proves that it
    // did not. The Ctrl and Alt rows work the same way.
    QTest::newRow("Shift+Enter does not press")
        << "1" << Steps{Focus("BitBtn1"), Key(Qt::Key_Return, Qt::ShiftModifier)} << "1"
        << "BitBtn1"
        << "";
    QTest::newRow("Ctrl+Enter does not press")
        << "1" << Steps{Focus("BitBtn1"), Key(Qt::Key_Return, Qt::ControlModifier)} << "1"
        << "BitBtn1"
        << "";
    QTest::newRow("Alt+Enter does not press")
        << "1" << Steps{Focus("BitBtn1"), Key(Qt::Key_Return, Qt::AltModifier)} << "1"
        << "BitBtn1"
        << "";
    QTest::newRow("F1 on a button does nothing")
        << "1" << Steps{Focus("BitBtn1"), Key(Qt::Key_F1)} << "1"
        << "BitBtn1"
        << "";

    // The mouse press gives the focus; the release delivers the click.
    QTest::newRow("mouse press focuses without converting") << "1" << Steps{Press("BitBtn3")} << "1"
                                                            << "BitBtn3"
                                                            << "";
    QTest::newRow("mouse release converts")
        << "1" << Steps{Press("BitBtn3"), Release("BitBtn3")} << "0.9144"
        << "BitBtn3"
        << "";

    // No default or cancel button: Enter and Escape in the field change nothing.
    QTest::newRow("Enter in the field") << "12" << Steps{Key(Qt::Key_Return)} << "12"
                                        << "edFrom"
                                        << "";
    // Rows that begin with a key or typed text have no Focus step and count on the field having
    // the focus when the test starts.
    QTest::newRow("Escape in the field") << "12" << Steps{Key(Qt::Key_Escape)} << "12"
                                         << "edFrom"
                                         << "";
    QTest::newRow("typed text is converted") << "" << Steps{Type("2"), Click("BitBtn1")} << "50.8"
                                             << "BitBtn1"
                                             << "";

    // Keyboard focus selects the whole field; a click selects nothing.
    QTest::newRow("Tab from BitBtn24 selects the field")
        << "123" << Steps{Focus("BitBtn24"), Key(Qt::Key_Tab)} << "123"
        << "edFrom"
        << "123";
    QTest::newRow("Shift+Tab from BitBtn1 selects the field")
        << "123" << Steps{Focus("BitBtn1"), Key(Qt::Key_Backtab, Qt::ShiftModifier)} << "123"
        << "edFrom"
        << "123";
    // Tab has selected "123", so the typed 7 takes its place; without the selection the old digits
    // would remain beside it.
    QTest::newRow("typing after Tab replaces the text")
        << "123" << Steps{Focus("BitBtn24"), Key(Qt::Key_Tab), Type("7")} << "7"
        << "edFrom"
        << "";
    // The focus is first moved to a button, so that the click really brings it into the field.
    QTest::newRow("click in the field selects nothing")
        << "123" << Steps{Focus("BitBtn5"), Click("edFrom")} << "123"
        << "edFrom"
        << "";

    // Arrows on a button follow the tab order round, the field included.
    QTest::newRow("Right on BitBtn24 wraps to the field")
        << "123" << Steps{Focus("BitBtn24"), Key(Qt::Key_Right)} << "123"
        << "edFrom"
        << "123";
    QTest::newRow("Down on BitBtn24 wraps to the field")
        << "123" << Steps{Focus("BitBtn24"), Key(Qt::Key_Down)} << "123"
        << "edFrom"
        << "123";
    QTest::newRow("Left on BitBtn1 goes back to the field")
        << "123" << Steps{Focus("BitBtn1"), Key(Qt::Key_Left)} << "123"
        << "edFrom"
        << "123";
    QTest::newRow("Up on BitBtn1 goes back to the field")
        << "123" << Steps{Focus("BitBtn1"), Key(Qt::Key_Up)} << "123"
        << "edFrom"
        << "123";
    // The field stays empty here: moving the focus converts nothing, and the "0" for a blank field
    // comes only with a press.
    QTest::newRow("Right on BitBtn1 goes to BitBtn2")
        << "" << Steps{Focus("BitBtn1"), Key(Qt::Key_Right)} << ""
        << "BitBtn2"
        << "";
    QTest::newRow("Down on BitBtn4 goes to BitBtn5, not below")
        << "" << Steps{Focus("BitBtn4"), Key(Qt::Key_Down)} << ""
        << "BitBtn5"
        << "";
    QTest::newRow("Up on BitBtn6 goes to BitBtn5, not above")
        << "" << Steps{Focus("BitBtn6"), Key(Qt::Key_Up)} << ""
        << "BitBtn5"
        << "";
    QTest::newRow("Shift+Tab from the field wraps to BitBtn24")
        << "" << Steps{Key(Qt::Key_Backtab, Qt::ShiftModifier)} << ""
        << "BitBtn24"
        << "";
    // In the field the arrows must not move the focus on as they do on a button, nor leave
    // anything selected.
    QTest::newRow("arrows in the field move the caret")
        << "123" << Steps{Key(Qt::Key_Left), Key(Qt::Key_Right), Key(Qt::Key_Down), Key(Qt::Key_Up)}
        << "123"
        << "edFrom"
        << "";
}

void InteractionTest::steps()
{
    QFETCH(QString, start);
    QFETCH(Steps, steps);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(QString, selected);

    // Set from code, before the first step, so every row starts from its own text and not from an
    // earlier result.
    window_->Field()->setText(start);
    for (const Step& step : steps) {
        Run(step);
    }
    QCOMPARE(window_->Field()->text(), text);
    QCOMPARE(FocusedName(), focus);
    QCOMPARE(window_->Field()->selectedText(), selected);
    QVERIFY(window_->Form()->isVisible());
}

void InteractionTest::everyButtonConvertsByItsOwnCode()
{
    // 3 converted by each row of the table, in Tag order: the Tag, not the caption or
    // the place, selects the conversion.
    const char* const results[24] = {"76.2",
                                     "0.118110236220472",
                                     "2.7432",
                                     "3.28083989501312",
                                     "4.82802",
                                     "1.86411820994942",
                                     "1.21457489878543",
                                     "7.41",
                                     "85.048569",
                                     "0.105821886315336",
                                     "1.36077711",
                                     "6.61386786554633",
                                     "19.05087",
                                     "0.472419369824055",
                                     "13.6077711",
                                     "0.661386786554633",
                                     "11.363634",
                                     "0.792000164736034",
                                     "-16.1111111111111",
                                     "37.4",
                                     "2237.1",
                                     "0.00402306557596889",
                                     "12.555",
                                     "0.716845878136201"};
    // The buttons may come in any order, since the expected text is looked up by tag; each tag
    // must lie between 0 and 23 to stay inside the array.
    for (const DesignedButton& designed : kDesignedButtons) {
        // Put back to 3 each time, or the conversions would chain. The 24 results for 3 all
        // differ, so two swapped conversions would show: tag 18 gives (3 - 32) * 5 / 9 =
        // -16.11..., tag 19 gives 3 * 9 / 5 + 32 = 37.4.
        window_->Field()->setText(QStringLiteral("3"));
        QTest::mouseClick(window_->Button(QString::fromLatin1(designed.name)), Qt::LeftButton,
                          Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(window_->Field()->text(), QString::fromLatin1(results[designed.tag]));
    }
}

void InteractionTest::onlyTheLowByteOfTagCounts()
{
    TBitBtn* button = window_->Button(QStringLiteral("BitBtn1"));
    // Both values end in the byte 0x01: 0x101 is 257, and -255 is 0xFFFFFF01 in 32 bits. The
    // button's usual code 0 would multiply and give 645.16 instead of 1.
    for (const int tag : {0x101, -255}) {
        button->SetTag(tag);
        window_->Field()->setText(QStringLiteral("25.4"));
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(window_->Field()->text(), QStringLiteral("1"));  // code 1, "mm to in"
    }
}

void InteractionTest::equalTextKeepsCaretAndSelection_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");

    // Codes above 23 give the number back after a round trip through double.
    QTest::newRow("same text") << "2.5" << 24 << "2.5" << true;
    // 0 * 25.4 is written as "0" again, so a real conversion too can leave the text as it was.
    QTest::newRow("zero under in to mm") << "0" << 0 << "0" << true;
    // The same number but not the same text: the result is written without the last zero, and this
    // rewriting loses the caret and selection.
    QTest::newRow("text that changes is rewritten") << "2.50" << 24 << "2.5" << false;
}

void InteractionTest::equalTextKeepsCaretAndSelection()
{
    QFETCH(QString, start);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, kept);

    TEdit* field = window_->Field();
    field->setText(start);
    field->setSelection(0, 1);
    // Called directly, because the 24 buttons carry only codes 0 to 23 and a click would also take
    // the focus from the field.
    window_->Form()->ConvertValue(static_cast<ConversionCode>(code));
    QCOMPARE(field->text(), text);
    // Compared with kept in both directions: where the text is rewritten, the old selection must
    // be gone and not merely be allowed to go.
    QCOMPARE(field->selectionStart() == 0 && field->selectionLength() == 1, kept);

    // The caret alone, without a selection, stays too.
    field->setText(start);
    // The start is used because setting a text leaves the caret at its end, so a rewritten field
    // cannot pass for an untouched one.
    field->setCursorPosition(0);
    window_->Form()->ConvertValue(static_cast<ConversionCode>(code));
    QCOMPARE(field->cursorPosition() == 0, kept);
}

void InteractionTest::selectionIsHiddenWhileTheWindowIsInactive()
{
    TEdit* field = window_->Field();
    field->setText(QStringLiteral("12345"));
    // A negative length selects backwards: from position 4 three characters back to 1, where the
    // caret ends up.
    field->setSelection(4, -3);  // "234", caret at its start

    // A second top-level window, there to take the activation away from the form.
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    other.activateWindow();
    // The window system changes the active window in its own time, so both switches are polled
    // before the field is checked.
    QTRY_VERIFY(!window_->Form()->isActiveWindow());
    QCOMPARE(field->selectedText(), QString());

    window_->Form()->activateWindow();
    QTRY_VERIFY(window_->Form()->isActiveWindow());
    QCOMPARE(FocusedName(), QStringLiteral("edFrom"));
    QCOMPARE(field->selectedText(), QStringLiteral("234"));
    // The caret returns to 1, the left end, and not to 4: the direction of the selection is
    // restored along with its range.
    QCOMPARE(field->cursorPosition(), 1);
}

ORVANE_UI_TEST_MAIN(InteractionTest)
#include "interaction_test.moc"
