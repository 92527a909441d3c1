// Start-up of the calculator: the session's end handled from the first line, the application
// object on its display (which sets up the rest: separator, accessibility, desktop id), the
// main window, the loop until it closes. What escapes before the loop runs is reported as a
// failed start-up, exit code 1.

#include <exception>
#include <memory>

#include "app/open_display.h"
#include "app/session_end.h"
#include "ui/destroyed_window.h"
#include "ui/orvane.h"
#include "ui/startup_failure.h"

int main(int argc, char** argv)
{
    HandleSessionEnd();
    // Outside the try: a failure after it exists is reported in a box.
    std::unique_ptr<OrvaneApplication> application;
    try {
        application = OpenDisplay(argc, argv);
        TfrmOrvane frmOrvane;
        QuitWhenDestroyedFromOutside(&frmOrvane);
        frmOrvane.show();
        return QApplication::exec();
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}
