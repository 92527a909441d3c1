// Start-up of the calculator: the end of the session handled from the first moment, the
// decimal separator, the application object, the main window from its description, and
// the loop until it closes.

#include <exception>

#include <QGuiApplication>

#include "conversion/decimal_separator.h"
#include "toolkit/application.h"
#include "toolkit/session_end.h"
#include "toolkit/startup_failure.h"
#include "ui/orvane.h"

namespace {

void HandleSessionEndAtLoad()
{
    HandleSessionEnd();
}

}  // namespace

// The end of the session is handled from the moment the program is loaded: the dynamic
// loader runs the program's pre-initialisers before any library's initialisers, which
// take the larger part of the time before main.
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const kHandleSessionEndAtLoad)() = HandleSessionEndAtLoad;

int main(int argc, char** argv)
{
    try {
        LoadDecimalSeparator();
        TApplication application(argc, argv);
        QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_DESKTOP_ID));
        application.SetOnSettingChange(LoadDecimalSeparator);
        TfrmOrvane frmOrvane;
        return application.Run(frmOrvane);
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}
