// Start-up of the calculator: the decimal separator first, then the application
// object, the main window from its description, and the loop until it closes.

#include <exception>

#include "conversion/decimal_separator.h"
#include "toolkit/application.h"
#include "toolkit/startup_failure.h"
#include "ui/orvane.h"

int main(int argc, char** argv)
{
    try {
        LoadDecimalSeparator();
        TApplication application(argc, argv);
        application.SetOnSettingChange(LoadDecimalSeparator);
        application.Initialize();
        application.CreateForm(frmOrvane);
        return application.Run();
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}
