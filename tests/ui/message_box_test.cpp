// The application object, the two boxes and the central error handler, as a person
// meets them. The executable is named "Orvane_Boxes.test", so every caption must read
// "Orvane_boxes".
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "base/exception.h"
#include "box_driver.h"
#include "ui/application.h"
#include "ui/application_title.h"
#include "ui/message_boxes.h"
#include "ui/startup_failure.h"
#include "ui/window_frame.h"
#include "window_fixture.h"

namespace {

const QString kTitle = QStringLiteral("Orvane_boxes");
const QString kNotANumber = QStringLiteral("Sorry, but you insert a non-digital value (maybe some "
                                           "string). Correct this please and try again");

// Stands in for the main window: a field and a button.
class TestForm : public QWidget {
public:
    TestForm()
    {
        setWindowTitle(QStringLiteral("Main form"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(QStringLiteral("12.5"), this);
        button = new QPushButton(QStringLiteral("in to mm"), this);
        layout->addWidget(edit);
        layout->addWidget(button);
    }
    QLineEdit* edit;
    QPushButton* button;
};

TestForm* mainForm = nullptr;

// A window whose close handler fails: what notify() catches as the last backstop.
class FailingCloseWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { throw Exception("Cannot close now"); }
};

void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The bounds within which a centred box may sit: Qt rounds the half sizes.
bool CentredOn(const QRect& frame, const QRect& area)
{
    const QPoint offset = frame.center() - area.center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxesAsSeen_data();
    void boxesAsSeen();
    void closingKeys_data();
    void closingKeys();
    void focusReturns_data();
    void focusReturns();
    void boxOnTheMainWindowsScreen();
    void centredWithTheReportedFrame_data();
    void centredWithTheReportedFrame();
    void textWrapsAtHalfTheScreen_data();
    void textWrapsAtHalfTheScreen();
    void mainWindowIgnoresInputWhileBoxIsOpen();

private:
    std::unique_ptr<ModalWatchdog> watchdog_;
};

void MessageBoxTest::init()
{
    watchdog_ = std::make_unique<ModalWatchdog>();
    ShowActive(mainForm);
}

void MessageBoxTest::cleanup()
{
    QVERIFY2(!watchdog_->Fired(), "a modal box stayed open and had to be closed");
    watchdog_.reset();
}

void MessageBoxTest::boxesAsSeen_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageBox::Icon>("icon");

    QTest::newRow("information box: no icon, no full stop added")
        << false << kNotANumber << MessageBox::Icon::None;
    QTest::newRow("error box: error icon, full stop added")
        << true << "Floating point overflow." << MessageBox::Icon::Error;
}

void MessageBoxTest::boxesAsSeen()
{
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(MessageBox::Icon, icon);

    SeenBox seen;
    SeeAndClose(seen);
    if (error)
        ReportException(EOverflow());
    else
        ShowInformationBox(kNotANumber);

    QVERIFY(seen.seen);
    QCOMPARE(seen.caption, kTitle);
    QCOMPARE(seen.iconText, kTitle);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.okIsDefault);
    QVERIFY(seen.okHasFocus);
    // A dialog of fixed size that asks for a close button and no minimise or maximise
    // button, modal for the whole program, transient for the window it belongs to.
    QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(seen.fixedSize);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.parent, mainForm);
    QCOMPARE(seen.transientParent, mainForm->windowHandle());
    QVERIFY(seen.textSize.width() > 0);
    QVERIFY(seen.textSize.width() <= seen.screen->availableGeometry().width() / 2);
    QCOMPARE(seen.screen, mainForm->screen());
    QVERIFY2(CentredOn(seen.frame, seen.screen->availableGeometry()),
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                            .arg(seen.frame.x())
                            .arg(seen.frame.y())
                            .arg(seen.frame.width())
                            .arg(seen.frame.height())));
}

Q_DECLARE_METATYPE(Qt::Key)

void MessageBoxTest::closingKeys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true;
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << true;
    QTest::newRow("Space on OK") << Qt::Key_Space << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << false;
    QTest::newRow("Shift+keypad Enter")
        << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier) << false;
    QTest::newRow("Ctrl+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << false;
    QTest::newRow("Alt+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("Shift+Escape") << Qt::Key_Escape << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << false;
}

void MessageBoxTest::closingKeys()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);

    // Both boxes share their keys; each row runs on both.
    for (const bool error : {false, true}) {
        bool seen = false;
        bool closedByKey = false;
        WhenModalBoxAppears([&](MessageBox* box) {
            seen = true;
            PressKey(box, key, modifiers);
            QCoreApplication::processEvents();
            closedByKey = !box->isVisible();
            if (!closedByKey)
                PressKey(box, Qt::Key_Escape);
        });
        if (error)
            ReportException(std::runtime_error("disk full"));
        else
            ShowInformationBox(QStringLiteral("text"));
        QVERIFY(seen);
        QCOMPARE(closedByKey, closes);
    }
}

void MessageBoxTest::focusReturns_data()
{
    QTest::addColumn<bool>("onEdit");
    QTest::newRow("the pressed button") << false;
    QTest::newRow("the field, its caret and selection untouched") << true;
}

void MessageBoxTest::focusReturns()
{
    QFETCH(bool, onEdit);
    QWidget* focused = onEdit ? static_cast<QWidget*>(mainForm->edit) : mainForm->button;
    mainForm->edit->deselect();
    mainForm->edit->setCursorPosition(2);
    focused->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);

    // Closed with the title bar's close button, the last of the closing routes.
    bool seen = false;
    WhenModalBoxAppears([&](MessageBox* box) {
        seen = true;
        box->windowHandle()->close();
    });
    ShowInformationBox(kNotANumber);
    QVERIFY(seen);

    QTRY_COMPARE(QApplication::activeWindow(), mainForm);
    QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY(!mainForm->edit->hasSelectedText());
    QCOMPARE(mainForm->edit->cursorPosition(), 2);
}

void MessageBoxTest::boxOnTheMainWindowsScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // main() sets up two screens: without them the set-up is broken, not this machine.
    QVERIFY2(screens.size() >= 2, "the two-screen offscreen platform main() sets up is missing");
    QScreen* second = screens.at(1);
    const QPoint home = mainForm->pos();
    mainForm->setScreen(second);
    mainForm->move(second->availableGeometry().topLeft() + QPoint(40, 40));
    ShowActive(mainForm);
    QCOMPARE(mainForm->screen(), second);

    for (const bool error : {false, true}) {
        SeenBox seen;
        SeeAndClose(seen);
        if (error)
            ReportException(EOverflow());
        else
            ShowInformationBox(kNotANumber);
        QCOMPARE(seen.screen, second);
        QVERIFY(second->availableGeometry().contains(seen.frame));
        QVERIFY(CentredOn(seen.frame, second->availableGeometry()));
    }

    mainForm->setScreen(screens.at(0));
    mainForm->move(home);
}

void MessageBoxTest::centredWithTheReportedFrame_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QMargins>("frame");  // left, top, right, bottom, the display's pixels
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("corner");
    // The client is 300 x 100 throughout.
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("no frame") << screen << QMargins() << 1.0 << QPoint(490, 462);
    QTest::newRow("a title bar") << screen << QMargins(1, 20, 1, 1) << 1.0 << QPoint(490, 471);
    QTest::newRow("second monitor at ratio 2")
        << QRect(1280, 0, 1024, 768) << QMargins(2, 40, 2, 2) << 2.0 << QPoint(1642, 344);
    QTest::newRow("a wide left edge that still fits")
        << screen << QMargins(1200, 0, 0, 0) << 1.0 << QPoint(1200, 462);
    QTest::newRow("5000 pixels each side: taken for none")
        << screen << QMargins(5000, 5000, 5000, 5000) << 1.0 << QPoint(490, 462);
    QTest::newRow("as wide as the screen: taken for none")
        << screen << QMargins(640, 0, 640, 0) << 1.0 << QPoint(490, 462);
    QTest::newRow("a side of 2^32 - 1, read as -1: taken for none")
        << screen << QMargins(-1, 20, 1, 1) << 1.0 << QPoint(490, 462);
    QTest::newRow("rounded past the last column at ratio 3")
        << QRect(0, 0, 100, 100) << QMargins(299, 0, 0, 0) << 3.0 << QPoint(99, 0);
}

// The client area's corner, for the box centred as a whole with whatever frame the window
// manager reports, lies inside the monitor's available area: with extents of 5000 pixels
// the box once opened at (5000, 5000), off a 1280 x 1024 screen, and the main window
// stayed blocked behind a box nobody saw.
void MessageBoxTest::centredWithTheReportedFrame()
{
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, corner);
    const QPoint placed = CentredClientPosition(area, QSize(300, 100), frame, ratio);
    QCOMPARE(placed, corner);
    QVERIFY(area.contains(placed));
}

void MessageBoxTest::textWrapsAtHalfTheScreen_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::addColumn<double>("halfScreens");

    // Qt's own message box wraps at 500 pixels whatever the screen: not so the first row.
    QTest::newRow("1280 wide, text of 0.9 half: one line") << 1 << 0.9;
    QTest::newRow("1280 wide, text of 1.6 halves: wrapped") << 1 << 1.6;
    QTest::newRow("1024 wide, text of 0.95 half: one line") << 0 << 0.95;
    QTest::newRow("1024 wide, text of 3 halves: wrapped") << 0 << 3.0;
}

void MessageBoxTest::textWrapsAtHalfTheScreen()
{
    QFETCH(int, screenIndex);
    QFETCH(double, halfScreens);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QVERIFY2(screens.size() > screenIndex,
             "the two-screen offscreen platform main() sets up is missing");
    QScreen* screen = screens.at(screenIndex);
    const QPoint home = mainForm->pos();
    mainForm->setScreen(screen);
    mainForm->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
    ShowActive(mainForm);

    // Words of the box's font up to the wanted width.
    const int half = screen->geometry().width() / 2;
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    QString text;
    for (int i = 0;
         metrics.horizontalAdvance(text + QStringLiteral(" value")) <= half * halfScreens; ++i)
        text += i == 0 ? QStringLiteral("value") : QStringLiteral(" value");

    SeenBox seen;
    SeeAndClose(seen);
    ShowInformationBox(text);
    const QSize label = seen.textSize;
    const int lineHeight = seen.lineHeight;
    mainForm->setScreen(screens.at(0));
    mainForm->move(home);

    QVERIFY(lineHeight > 0);
    QVERIFY2(label.width() <= half, qPrintable(QString::number(label.width())));
    const int lines = label.height() / lineHeight;
    if (halfScreens < 1) {
        QCOMPARE(lines, 1);
        QVERIFY(label.width() >= metrics.horizontalAdvance(text));
    } else {
        // Wrapped at the limit, not short of it: the first line takes all that fits.
        QVERIFY2(label.width() > half - metrics.horizontalAdvance(QStringLiteral(" value")),
                 qPrintable(QString::number(label.width())));
        QVERIFY2(lines >= std::ceil(halfScreens), qPrintable(QString::number(lines)));
    }
}

void MessageBoxTest::mainWindowIgnoresInputWhileBoxIsOpen()
{
    int presses = 0;
    const QMetaObject::Connection counting =
        connect(mainForm->button, &QPushButton::clicked, [&presses] { ++presses; });
    // Through the window system, as a person's clicks and keys arrive.
    QWindow* window = mainForm->windowHandle();
    const QPoint buttonCentre =
        mainForm->button->mapTo(mainForm, mainForm->button->rect().center());
    const auto clickAndType = [&] {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, buttonCentre);
        mainForm->edit->setFocus();
        QTest::keyClick(window, Qt::Key_A);
    };

    // Without a box both arrive, so the check below can fail.
    mainForm->edit->setCursorPosition(4);
    clickAndType();
    QCOMPARE(presses, 1);
    QCOMPARE(mainForm->edit->text(), QStringLiteral("12.5a"));

    bool seen = false;
    WhenModalBoxAppears([&](MessageBox* box) {
        seen = true;
        clickAndType();
        PressKey(box, Qt::Key_Return);
    });
    ShowInformationBox(kNotANumber);
    disconnect(counting);
    QVERIFY(seen);
    QCOMPARE(presses, 1);
    QCOMPARE(mainForm->edit->text(), QStringLiteral("12.5a"));
    mainForm->edit->setText(QStringLiteral("12.5"));
}

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleLookAndIcon();
    void exceptionFromAnyHandlerIsReported_data();
    void exceptionFromAnyHandlerIsReported();
    void failedCloseKeepsWindowOpen();
    void startupFailureBox();

private:
    std::unique_ptr<ModalWatchdog> watchdog_;
};

void ApplicationTest::init()
{
    watchdog_ = std::make_unique<ModalWatchdog>();
}

void ApplicationTest::cleanup()
{
    QVERIFY2(!watchdog_->Fired(), "a modal box stayed open and had to be closed");
    watchdog_.reset();
}

void ApplicationTest::titleLookAndIcon()
{
    QCOMPARE(ApplicationTitle(), kTitle);
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));

    const QImage icon(QStringLiteral(":/MAINICON"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);
    ShowActive(mainForm);
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(mainForm->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

enum class Failure { Exception, Overflow, StdException, Int };
Q_DECLARE_METATYPE(Failure)
enum class Trigger { QueuedCall, Timer };
Q_DECLARE_METATYPE(Trigger)

// A handler without a guard of its own: notify() reports what it throws, and the loop
// goes on with the next event. Entered from the loop's own events: one that escapes a
// widget's input handling leaves Qt's copy of the event behind (LeakSanitizer finds
// it), which is why the window's handlers catch what they raise themselves.
void ApplicationTest::exceptionFromAnyHandlerIsReported_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("text");

    QTest::newRow("Exception, timer")
        << Trigger::Timer << Failure::Exception << "Value out of range.";
    QTest::newRow("EOverflow, queued call")
        << Trigger::QueuedCall << Failure::Overflow << "Floating point overflow.";
    QTest::newRow("std::runtime_error ending in '!', queued call")
        << Trigger::QueuedCall << Failure::StdException << "disk full!";
    QTest::newRow("int, timer") << Trigger::Timer << Failure::Int << "Unknown exception.";
}

void ApplicationTest::exceptionFromAnyHandlerIsReported()
{
    QFETCH(Trigger, trigger);
    QFETCH(Failure, failure);
    QFETCH(QString, text);

    ShowActive(mainForm);
    QPushButton button(QStringLiteral("Go"), mainForm);
    button.show();
    int calls = 0;
    const auto fail = [&calls, failure] {
        if (++calls > 1)
            return;
        switch (failure) {
        case Failure::Exception:
            throw Exception("Value out of range");
        case Failure::Overflow:
            throw EOverflow();
        case Failure::StdException:
            throw std::runtime_error("disk full!");
        case Failure::Int:
            throw 7;
        }
    };

    SeenBox seen;
    SeeAndClose(seen);
    switch (trigger) {
    case Trigger::QueuedCall:
        QMetaObject::invokeMethod(&button, fail, Qt::QueuedConnection);
        break;
    case Trigger::Timer:
        QTimer::singleShot(0, &button, fail);
        break;
    }
    QTRY_VERIFY(seen.seen);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, MessageBox::Icon::Error);
    QCOMPARE(seen.caption, kTitle);

    // The next event is handled as usual.
    QTimer::singleShot(0, &button, fail);
    QTRY_COMPARE(calls, 2);
}

void ApplicationTest::failedCloseKeepsWindowOpen()
{
    FailingCloseWindow window;
    window.show();
    SeenBox seen;
    SeeAndClose(seen);
    QVERIFY(!window.close());
    QVERIFY(seen.seen);
    QCOMPARE(seen.text, QStringLiteral("Cannot close now."));
    QVERIFY(window.isVisible());
    window.hide();
}

// Load address of this executable from the kernel's own map, independent of dladdr.
static quintptr ExecutableLoadAddress()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray exe = QCoreApplication::applicationFilePath().toLocal8Bit();
    // readAll: files under /proc report a size of 0, so atEnd() cannot be trusted.
    for (const QByteArray& untrimmed : maps.readAll().split('\n')) {
        const QByteArray line = untrimmed.trimmed();
        if (line.endsWith(" " + exe)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.at(2).toULongLong(nullptr, 16) == 0)
                return fields.at(0).split('-').at(0).toULongLong(nullptr, 16);
        }
    }
    return 0;
}

void ApplicationTest::startupFailureBox()
{
    const EOverflow overflow;
    SeenBox seen;
    SeeAndClose(seen);
    QCOMPARE(ReportStartupFailure(std::make_exception_ptr(overflow)), 1);
    QVERIFY(seen.seen);
    QCOMPARE(seen.caption, QStringLiteral("Application Error"));
    QCOMPARE(seen.icon, MessageBox::Icon::Error);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});

    const QRegularExpression form(
        QStringLiteral("^Exception EOverflow in module Orvane_Boxes\\.test at "
                       "0x([0-9a-f]+)\\.\\nFloating point overflow\\.$"));
    const QRegularExpressionMatch match = form.match(seen.text);
    QVERIFY2(match.hasMatch(), qPrintable(seen.text));
    // The offset names the place that raised, counted from where the module is loaded.
    const quintptr base = ExecutableLoadAddress();
    QVERIFY(base != 0);
    QCOMPARE(base + match.captured(1).toULongLong(nullptr, 16),
             reinterpret_cast<quintptr>(overflow.RaiseAddress()));

    // Not derived from Exception: class name and message, no address; no message, an
    // empty second line.
    QCOMPARE(StartupFailureText(std::make_exception_ptr(std::out_of_range("index 3"))),
             QStringLiteral("Exception std::out_of_range in module Orvane_Boxes.test.\nindex 3."));
    QCOMPARE(StartupFailureText(std::make_exception_ptr(7)),
             QStringLiteral("Exception int in module Orvane_Boxes.test.\n"));
}

int main(int argc, char** argv)
{
    // Two offscreen screens side by side, so a box can be seen to follow its window.
    const OffscreenScreens screens(R"({ "screens": [
        { "name": "left", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96 },
        { "name": "right", "x": 1024, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96 } ] })");
    OrvaneApplication app(argc, argv);
    TestForm form;
    mainForm = &form;

    int status = 0;
    MessageBoxTest boxes;
    status |= QTest::qExec(&boxes, argc, argv);
    ApplicationTest application;
    status |= QTest::qExec(&application, argc, argv);
    return status;
}

#include "message_box_test.moc"
