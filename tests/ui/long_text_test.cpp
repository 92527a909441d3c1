// Texts far longer than any number: the field takes a paste up to its limit whole and
// refuses a longer one whole, by every route text comes in, and stays responsive; texts
// of the reading rules' length are taken and judged as numbers.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMimeData>

#include "window_fixture.h"

namespace {

const QString kNotANumber = QStringLiteral("Sorry, but you insert a non-digital value (maybe some "
                                           "string). Correct this please and try again");

enum class Route { CtrlV, ShiftInsert, InputMethod, Drop, ScreenReader };

// `text` put into the field as a person, or a screen reader, puts it there, at the caret
// or over the selection.
void Insert(TEdit* field, Route route, const QString& text)
{
    switch (route) {
    case Route::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
        break;
    }
    case Route::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at = field->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &drop);
        break;
    }
    case Route::ScreenReader: {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QAccessibleEditableTextInterface* editable =
            accessible ? accessible->editableTextInterface() : nullptr;
        QVERIFY(editable);
        const int start =
            field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        const int end = field->hasSelectedText() ? field->selectionEnd() : start;
        editable->replaceText(start, end, text);
        break;
    }
    }
}

// The field drawn with what it now holds, as the next paint would.
void Drawn(TEdit* field)
{
    QCoreApplication::processEvents();
    field->repaint();
}

}  // namespace

Q_DECLARE_METATYPE(Route)

class LongTextTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void longTextIsRefusedWhole_data();
    void longTextIsRefusedWhole();
    void textUpToTheLimitIsTaken_data();
    void textUpToTheLimitIsTaken();
    void typingStopsAtTheLimit();
};

void LongTextTest::longTextIsRefusedWhole_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("text");
    const QString megabytes = QString(2'000'000, u'1');
    const QString blankThenX = QString(2'000'000, u' ') + u'x';
    const QString justOver = QString(kFieldLengthLimit, u'1');  // in place of the "2" selected
    for (const auto& [name, route] :
         {std::pair{"Ctrl+V", Route::CtrlV}, std::pair{"Shift+Insert", Route::ShiftInsert},
          std::pair{"input method", Route::InputMethod}, std::pair{"drop", Route::Drop},
          std::pair{"screen reader", Route::ScreenReader}}) {
        QTest::addRow("%s, 2 MB of digits", name) << route << megabytes;
        QTest::addRow("%s, 2 MB of spaces and x", name) << route << blankThenX;
        QTest::addRow("%s, a character over the limit", name) << route << justOver;
    }
}

// Nothing of a text the field cannot hold is taken: not its start, not a blank field that
// would convert as 0. The field keeps its text and selection, and answers at once
// (before the limit, a paste of 2 MB kept the window busy for minutes).
void LongTextTest::longTextIsRefusedWhole()
{
    QFETCH(Route, route);
    QFETCH(QString, text);
    TEdit* field = window_->Field();
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QStringLiteral("12"));
    field->setSelection(1, 1);  // "2" selected, the caret after it

    QElapsedTimer clock;
    clock.start();
    Insert(field, route, text);
    Drawn(field);
    const qint64 milliseconds = clock.elapsed();

    QCOMPARE(field->text(), QStringLiteral("12"));
    // A drop goes where it is dropped, not over the selection, which the drag moves.
    if (route != Route::Drop)
        QCOMPARE(field->selectedText(), QStringLiteral("2"));
    QVERIFY2(milliseconds < 2000, qPrintable(QStringLiteral("%1 ms").arg(milliseconds)));
    QTest::mouseClick(window_->Button(QStringLiteral("BitBtn1")), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    QCOMPARE(field->text(), QStringLiteral("304.8"));
    QCOMPARE(TakeBoxes().size(), 0);
}

void LongTextTest::textUpToTheLimitIsTaken_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");  // empty: the information box
    const QString oneAndZeros = QStringLiteral("1.") + QString(5000, u'0');
    const QString zerosAndOne = QStringLiteral("0.") + QString(5000, u'0') + u'1';
    const QString longest = QString(kFieldLengthLimit, u'1');
    QTest::newRow("1, the separator, 5000 zeros: not a number")
        << Route::CtrlV << oneAndZeros << QString();
    QTest::newRow("0, the separator, 5000 zeros, 1: zero")
        << Route::InputMethod << zerosAndOne << QStringLiteral("0");
    QTest::newRow("as long as the field holds: digits beyond the extended range")
        << Route::CtrlV << longest << QString();
    QTest::newRow("as long as the field holds, from a screen reader")
        << Route::ScreenReader << longest << QString();
}

// The texts of the reading rules' edge cases, and one as long as the field holds, are
// taken whole and read as the rules read them.
void LongTextTest::textUpToTheLimitIsTaken()
{
    QFETCH(Route, route);
    QFETCH(QString, text);
    QFETCH(QString, converted);
    TEdit* field = window_->Field();
    field->setFocus(Qt::OtherFocusReason);
    Insert(field, route, text);
    Drawn(field);
    QCOMPARE(field->text().size(), text.size());
    QVERIFY(field->text() == text);

    QTest::mouseClick(window_->Button(QStringLiteral("BitBtn1")), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    const QList<SeenBox> seen = TakeBoxes();
    if (converted.isEmpty()) {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kNotANumber);
        QVERIFY(field->text() == text);
    } else {
        QCOMPARE(seen.size(), 0);
        QCOMPARE(field->text(), converted);
    }
}

// At the limit a typed character is refused as a pasted text is; below it, taken.
void LongTextTest::typingStopsAtTheLimit()
{
    TEdit* field = window_->Field();
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QString(kFieldLengthLimit - 1, u'1'));
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("23"));
    QCOMPARE(field->text().size(), kFieldLengthLimit);
    QVERIFY(field->text().endsWith(QStringLiteral("12")));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("4"));
    QVERIFY(field->text().endsWith(QStringLiteral("14")));
}

ORVANE_UI_TEST_MAIN(LongTextTest)
#include "long_text_test.moc"
