// Bad input and overflow through the real modal boxes, and the decimal separator
// reloaded on a locale change between presses.

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
        // Key events go to this button whatever has the focus and do not move it; the focus is set
        // first because failedPress() later expects it on the pressed button.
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

// Builds the locale as a separate object, which leaves the process's own locale alone; null means
// it cannot be loaded here.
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
    // sendEvent() delivers before it returns, so LC_ALL has to be set by now: a handler that looks
    // up the locale then finds the new name.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
}

// What this process writes to standard error while it lives.
class CapturedStandardError {
public:
    // Swaps descriptor 2 itself for a temporary file, so output through stdio and direct writes to
    // the descriptor are both caught.
    CapturedStandardError()
    {
        std::fflush(stderr);
        // A second descriptor keeps the original destination open for the destructor, because
        // dup2() below closes what descriptor 2 refers to.
        saved_ = ::dup(STDERR_FILENO);
        std::FILE* file = std::tmpfile();
        file_ = file;
        ::dup2(::fileno(file), STDERR_FILENO);
    }
    ~CapturedStandardError()
    {
        // Flushed while descriptor 2 still leads to the file; text left in the buffer would come
        // out on the restored stream.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    std::string Text() const
    {
        std::fflush(stderr);
        std::string text;
        char block[4096];
        for (off_t at = 0;;) {
            // Descriptor 2 shares its file offset with file_, so a plain read would move the place
            // where the next message is written. pread() takes its own offset, and the capture can
            // go on after Text().
            const ssize_t n = ::pread(::fileno(file_), block, sizeof block, at);
            if (n <= 0)
                break;
            text.append(block, static_cast<std::size_t>(n));
            at += n;
        }
        return text;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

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
    void refusedDecimalPointOfTheLocale();
    void repeatedOverflowPressesByMouse();
};

// Runs after each test function and data row, also a failed one, so no locale leaks into the next.
// LOCPATH goes first, so that C.UTF-8 is looked up in the usual places.
void FailureTest::cleanup()
{
    ::unsetenv("LOCPATH");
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
    // The largest 80-bit extended number is about 1.19e4932, so 1e4999 fails while it is read and
    // brings the not-a-number box, not the overflow one.
    QTest::newRow("beyond the extended range, Space")
        << "1e4999"
        << "BitBtn3" << Route::Space << kNotANumber << info << "2"
        << "BitBtn3"
        << "1.8288";
    // The start is readable, but 1e308 * 25.4 = 2.54e309 is past the largest double, about
    // 1.798e308. The same text divided by 25.4 fits, so the second press succeeds.
    QTest::newRow("1e308 under in to mm, then mm to in")
        << "1e308"
        << "BitBtn1" << Route::Click << kOverflow << error << "1e308"
        << "BitBtn2"
        << "3.93700787401575E306";
    // 1e309 fits the extended range but not a double. The quotient, about 3.94e307, would fit, yet
    // overflow is expected: the number read must itself be in double range.
    QTest::newRow("1e309 read, Enter") << "1e309"
                                       << "BitBtn2" << Route::Enter << kOverflow << error << "1e307"
                                       << "BitBtn20"
                                       << "1.8E307";
    // A near miss: 1e308 * 9 / 5 + 32 is about 1.8e308, just above the largest double.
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
    // QCOMPARE returns from the test on failure, so seen[0] below is not reached with an empty
    // list.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, boxText);
    QCOMPARE(seen[0].icon, icon);
    QCOMPARE(seen[0].caption, ApplicationTitle());
    QCOMPARE(field->text(), start);
    // Polled, since the focus may come back to the button only after further events are handled.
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
    // The comma must work both ways: "1,5" is read as 1.5, and 1.5 * 25.4 is written as "38,1".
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

// A locale whose decimal point is a digit or a control character: '.' serves, and one
// line on standard error names each refused byte once, however often the locale is
// loaded again.
void FailureTest::refusedDecimalPointOfTheLocale()
{
#if defined(ORVANE_TEST_LOCALES)
    ::setenv("LOCPATH", ORVANE_TEST_LOCALES, 1);
    TEdit* field = window_->Field();
    TBitBtn* inToMm = window_->Button(QStringLiteral("BitBtn1"));
    const std::string note = DiagnosticTitle()
                             + ": the locale's decimal point is not used and '.' serves "
                               "instead: the separator cannot be ";
    // In place before the first switch, so the first note is caught; its destructor restores
    // standard error even when a failed check leaves the test early.
    const CapturedStandardError err;
    SwitchLocale("en_DIGIT.UTF-8");
    // With "1" as the separator, "1" would read as zero.
    field->setText(QStringLiteral("1"));
    QTest::mouseClick(inToMm, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(field->text(), QStringLiteral("25.4"));
    // Leaving the refused locale and coming back loads it a second time, which must not write a
    // second note.
    SwitchLocale("C.UTF-8");
    SwitchLocale("en_DIGIT.UTF-8");
    field->setText(QStringLiteral("1.5"));
    QTest::mouseClick(inToMm, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(field->text(), QStringLiteral("38.1"));
    SwitchLocale("en_ESCAPE.UTF-8");
    QCOMPARE(TakeBoxes().size(), 0);
    const std::string text = err.Text();
    QVERIFY2(text.starts_with(note + "'1': "), text.c_str());
    // Start of the second line. Without any newline find() gives npos, and npos + 1 wraps to 0, so
    // the next check sees the first line again and fails on its text.
    const std::size_t second = text.find('\n') + 1;
    QVERIFY2(text.substr(second).starts_with(note + "a control character (code 27): "),
             text.c_str());
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 2);
#else
    QSKIP("no test locales in a cross build");
#endif
}

// Each overflow press by mouse shows its box and leaves the field alone; the ASan run of
// this test also finds nothing of the presses' events left behind.
void FailureTest::repeatedOverflowPressesByMouse()
{
    TEdit* field = window_->Field();
    field->setText(QStringLiteral("1e308"));
    // The text is set once, before the loop: each press works on what the previous one left, so a
    // single altered character would show.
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
