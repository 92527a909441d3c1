#pragma once

// Shared by the window tests: a fresh main window per test, its controls by name, and
// the application object the program runs under.

#include <memory>

#include <QString>
#include <QTest>

#include "box_driver.h"
#include "button_table.h"
#include "conversion/decimal_separator.h"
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

// The tests run under the program's application object, so that an exception escaping
// a handler reaches the central error handler and a locale change reloads the separator.
#define ORVANE_UI_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        LoadDecimalSeparator();                                                                    \
        OrvaneApplication application(argc, argv);                                                 \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
