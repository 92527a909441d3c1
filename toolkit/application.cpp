#include "toolkit/application.h"

#include <utility>

#include <QWidget>

#include "base/exception.h"
#include "toolkit/application_title.h"
#include "toolkit/classic_look.h"
#include "toolkit/display_check.h"
#include "toolkit/event_routing.h"
#include "toolkit/session_end.h"

TApplication::TApplication(int& argc, char** argv)
{
    {
        const DisplayCheck display(argc, argv);
        if (!display.Problem().isEmpty())
            throw Exception("Cannot open the display: " + display.Problem().toStdString());
        // Qt starts the platform the check found working, so the two cannot disagree
        // on which display is meant.
        if (!display.ChosenPlatform().isEmpty())
            qputenv("QT_QPA_PLATFORM", display.ChosenPlatform());
        app_ = std::make_unique<RoutingApplication>(argc, argv);
    }
    // Formed once, before any window exists; nothing changes it later.
    ApplicationTitle();
    ApplyClassicLookAndIcon();
}

TApplication::~TApplication() = default;

void TApplication::SetOnSettingChange(std::function<void()> handler)
{
    app_->SetOnSettingChange(std::move(handler));
}

int TApplication::Run(QWidget& mainForm)
{
    mainForm.show();
    app_->SetMainForm(&mainForm);
    const SessionEndWatch sessionEnd(*app_);
    const int code = app_->exec();
    app_->SetMainForm(nullptr);
    return code;
}
