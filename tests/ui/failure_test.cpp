// Bad input and overflow through the real modal boxes, and the decimal separator
// reloaded on a locale change between presses.

#include <cstdlib>
#include <locale.h>

#include "ui/application_title.h"
#include "window_fixture.h"

namespace {

const QString kNotANumber = QStringLiteral("Sorry, but you insert a non-digital value (maybe some "
                                           "string). Correct this please and try again");
const QString kOverflow = QStringLiteral("Floating point overflow.");

enum class Route { Click, Enter, Space };

void Press(TBitBtn* button, Route route)
{
    switch (route) {
    case Route::Click:
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        break;
    case Route::Enter:
        button->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        break;
    case Route::Space:
        button->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        break;
    }
}

const char kGerman[] = "de_DE.UTF-8";

bool HasLocale(const char* name)
{
    const locale_t locale = ::newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr)
        return false;
    ::freelocale(locale);
    return true;
}

// The user's locale changed, and the system's settings-change notification reaching the
// application.
void SwitchLocale(const char* name)
{
    ::setenv("LC_ALL", name, 1);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
}

}  // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(MessageBox::Icon)

class FailureTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void failedPress_data();
    void failedPress();
    void localeChangeBetweenPresses();
    void repeatedOverflowPressesByMouse();
};

void FailureTest::cleanup()
{
    SwitchLocale("C.UTF-8");
    WindowTest::cleanup();
}

void FailureTest::failedPress_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<MessageBox::Icon>("icon");
    // What the next press does, straight after the box.
    QTest::addColumn<QString>("nextStart");
    QTest::addColumn<QString>("nextButton");
    QTest::addColumn<QString>("nextText");

    const auto info = MessageBox::Icon::None;
    const auto error = MessageBox::Icon::Error;
    QTest::newRow("letters, clicked") << "abc"
                                      << "BitBtn1" << Route::Click << kNotANumber << info << "1"
                                      << "BitBtn1"
                                      << "25.4";
    QTest::newRow("digit and tab, Enter") << "5\t"
                                          << "BitBtn5" << Route::Enter << kNotANumber << info << "5"
                                          << "BitBtn5"
                                          << "8.0467";
    QTest::newRow("beyond the extended range, Space")
        << "1e4999"
        << "BitBtn3" << Route::Space << kNotANumber << info << "2"
        << "BitBtn3"
        << "1.8288";
    QTest::newRow("1e308 under in to mm, then mm to in")
        << "1e308"
        << "BitBtn1" << Route::Click << kOverflow << error << "1e308"
        << "BitBtn2"
        << "3.93700787401575E306";
    QTest::newRow("1e309 read, Enter") << "1e309"
                                       << "BitBtn2" << Route::Enter << kOverflow << error << "1e307"
                                       << "BitBtn20"
                                       << "1.8E307";
    QTest::newRow("1e308 under Cels to Farenheit, Space")
        << "1e308"
        << "BitBtn20" << Route::Space << kOverflow << error << "1e308"
        << "BitBtn19"
        << "5.55555555555556E307";
}

void FailureTest::failedPress()
{
    QFETCH(QString, start);
    QFETCH(QString, button);
    QFETCH(Route, route);
    QFETCH(QString, boxText);
    QFETCH(MessageBox::Icon, icon);
    QFETCH(QString, nextStart);
    QFETCH(QString, nextButton);
    QFETCH(QString, nextText);

    TEdit* field = window_->Field();
    field->setText(start);
    Press(window_->Button(button), route);

    const QList<SeenBox> seen = TakeBoxes();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, boxText);
    QCOMPARE(seen[0].icon, icon);
    QCOMPARE(seen[0].caption, ApplicationTitle());
    QCOMPARE(field->text(), start);
    QTRY_COMPARE(FocusedName(), button);
    QVERIFY(window_->Form()->isVisible());

    field->setText(nextStart);
    Press(window_->Button(nextButton), Route::Click);
    QCOMPARE(TakeBoxes().size(), 0);
    QCOMPARE(field->text(), nextText);
}

void FailureTest::localeChangeBetweenPresses()
{
    QVERIFY2(HasLocale(kGerman),
             qPrintable(QStringLiteral("the locale %1 is not generated on this machine; "
                                       "tools/install-deps generates it")
                            .arg(QLatin1String(kGerman))));
    TEdit* field = window_->Field();
    TBitBtn* inToMm = window_->Button(QStringLiteral("BitBtn1"));

    SwitchLocale(kGerman);
    field->setText(QStringLiteral("1,5"));
    QTest::mouseClick(inToMm, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(field->text(), QStringLiteral("38,1"));
    QCOMPARE(TakeBoxes().size(), 0);

    // The result written before keeps its comma, which no longer reads as a number.
    SwitchLocale("C.UTF-8");
    QCOMPARE(field->text(), QStringLiteral("38,1"));
    QTest::mouseClick(inToMm, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QList<SeenBox> seen = TakeBoxes();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kNotANumber);
    QCOMPARE(field->text(), QStringLiteral("38,1"));

    field->setText(QStringLiteral("1.5"));
    QTest::mouseClick(inToMm, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(field->text(), QStringLiteral("38.1"));
}

// Each overflow press by mouse shows its box and leaves the field alone; the ASan run of
// this test also finds nothing of the presses' events left behind.
void FailureTest::repeatedOverflowPressesByMouse()
{
    TEdit* field = window_->Field();
    field->setText(QStringLiteral("1e308"));
    for (int press = 1; press <= 15; ++press) {
        Press(window_->Button(QStringLiteral("BitBtn1")), Route::Click);
        const QList<SeenBox> seen = TakeBoxes();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kOverflow);
        QCOMPARE(field->text(), QStringLiteral("1e308"));
    }
}

ORVANE_UI_TEST_MAIN(FailureTest)
#include "failure_test.moc"
