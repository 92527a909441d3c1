#pragma once

// Shared by the window tests: a fresh main window per test, its controls by name, and
// a closer for modal boxes that records what each box showed. The closer doubles as
// the watchdog: a box nobody expected is closed and recorded, so the test fails on
// the comparison instead of hanging in the box's loop.

#include <memory>

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>

#include "conversion/decimal_separator.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "ui/orvane.h"

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ModalBoxCloser : public QObject {
    Q_OBJECT
public:
    ModalBoxCloser();

    // Boxes seen since the last call, oldest first.
    QList<SeenBox> Take();

private:
    void Poll();

    QTimer timer_;
    QList<SeenBox> seen_;
};

// Opens TfrmOrvane as the application would: created from its description, shown,
// active.
class OpenWindow {
public:
    OpenWindow();
    ~OpenWindow();
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    // False when the window did not become active in time.
    bool Open();

    TfrmOrvane* Form() const { return form_.get(); }
    QWidget* Control(const QString& name) const;
    TBitBtn* Button(const QString& name) const;
    TEdit* Field() const { return form_->edFrom; }

private:
    std::unique_ptr<TfrmOrvane> form_;
};

// Name of the widget that has the keyboard focus, or "(none)".
QString FocusedName();

// How a button's caption fails to fit, on one line, the room its style leaves inside
// it ("<caption>: <width> px in <room> px"); empty when it fits.
QString CaptionOverflow(const TBitBtn* button);

// The tests run under a TApplication set up as the program sets it up, so that an
// exception escaping an event handler reaches the central error handler and a locale
// change reloads the separator.
#define ORVANE_UI_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        LoadDecimalSeparator();                                                                    \
        TApplication application(argc, argv);                                                      \
        application.SetOnSettingChange(LoadDecimalSeparator);                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
