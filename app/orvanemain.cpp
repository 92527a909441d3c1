// Start-up of the calculator: the end of the session handled from the first moment, the
// decimal separator, the application object, the main window from its description, and
// the loop until it closes.

#include <exception>

#include "conversion/decimal_separator.h"
#include "toolkit/application.h"
#include "toolkit/session_end.h"
#include "toolkit/startup_failure.h"
#include "ui/orvane.h"

int main(int argc, char** argv)
{
    HandleSessionEnd();
    try {
        LoadDecimalSeparator();
        TApplication application(argc, argv);
        application.SetOnSettingChange(LoadDecimalSeparator);
        TfrmOrvane frmOrvane;
        return application.Run(frmOrvane);
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}
