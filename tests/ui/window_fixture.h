#pragma once

// Shared by the window tests: a fresh main window per test, its controls by name, and
// the application object the program runs under.

#include <memory>

#include <QFont>
#include <QList>
#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QTemporaryFile>
#include <QTest>

#include "box_driver.h"
#include "button_table.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/orvane.h"

// Opens TfrmOrvane as the program does: created, shown, active.
class OpenWindow {
public:
    OpenWindow();
    ~OpenWindow();
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    // False when the window did not become active in time.
    bool Open();

    TfrmOrvane* Form() const { return form_.get(); }
    // The window's controls by the object names its form description gives them; the
    // window keeps its generated form class to itself.
    QWidget* Control(const QString& name) const;
    TBitBtn* Button(const QString& name) const;
    TEdit* Field() const;         // edFrom
    TLabel* Label() const;        // Label1
    QWidget* Client() const;      // ClientWidget, the scrolled area the controls sit on
    QScrollArea* Scroll() const;  // ScrollBox

private:
    std::unique_ptr<TfrmOrvane> form_;
};

// The window tests' fixture: a fresh window per test function, opened as the program
// opens it, and every modal box that comes up looked at and closed with OK, so a stray
// box fails the test instead of hanging it. A test class that needs more around each
// test declares its own init or cleanup and calls these from it.
class WindowTest : public QObject {
    Q_OBJECT

protected Q_SLOTS:
    void init();
    void cleanup();

protected:
    // Boxes seen since the last call, oldest first. Cleanup fails a test that left any.
    QList<SeenBox> TakeBoxes() { return boxes_->Take(); }

    std::unique_ptr<OpenWindow> window_;

private:
    std::unique_ptr<ModalBoxCloser> boxes_;
};

// Whether `font` resolves to a face of bitmap strikes only.
bool IsBitmapFace(const QFont& font);

// Where ctest ran the program through with_face.sh, ORVANE_TEST_FACE names the face it
// asked for ("design" or "fallback"); a window that draws the other fails each test, so
// that a face lost or found by accident does not turn one path's checks into the other's.
// Empty when it names none, or when the window draws the face it asked for.
QString FaceMismatch();

// The window's label where the design face is not drawn, as the layout rule makes it
// from the scalable face's metrics: that face, bold, at the largest pixel size up to the
// designed one whose line height is at most the design's 13; and the advance of its text
// in that font, which is the label's width (no overstrike: the face has a bold of its own).
QFont ScalableLabelFont(int designedPixels);
int ScalableLabelWidth(int designedPixels);

// Name of the widget that has the keyboard focus, or "(none)".
QString FocusedName();

// How a button's caption fails to fit, on one line, the room its style leaves inside
// it ("<caption>: <width> px in <room> px"); empty when it fits.
QString CaptionOverflow(const TBitBtn* button);

// Screens of the offscreen platform as described in `json` (its "screens" format), for
// the application object created while this lives. Only under the offscreen platform
// and when `wanted`; otherwise the platform's own screen.
class OffscreenScreens {
public:
    explicit OffscreenScreens(const char* json, bool wanted = true);

private:
    QTemporaryFile file_;
};

template <typename TestClass>
int RunTest(int argc, char** argv)
{
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

// Runs each test class in turn; non-zero when any failed.
template <typename... TestClasses>
int RunTests(int argc, char** argv)
{
    int status = 0;
    ((status |= RunTest<TestClasses>(argc, argv)), ...);
    return status;
}

// The tests run under the program's application object with the program's set-up, so
// that the window gets the program's accessible interfaces, an exception escaping a
// handler reaches the central error handler and a locale change reloads the separator.
#define ORVANE_UI_TEST_MAIN(...)                                                                   \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        OrvaneApplication application(argc, argv);                                                 \
        return RunTests<__VA_ARGS__>(argc, argv);                                                  \
    }
