#pragma once

#include <functional>

#include <QApplication>
#include <QPointer>

// The program's QApplication: routes the few application-wide events the toolkit acts on.
// - QEvent::LocaleChange sent to the application (the system announces changed settings)
//   calls the setting-change handler;
// - every top-level window carries the application title as its icon text, which task
//   bars show;
// - the main form's accepted close ends the loop, whatever other windows remain;
// - notify() catches what escapes a handler that was not entered through the error
//   boundary: a last backstop, not the way in.
class RoutingApplication final : public QApplication {
public:
    RoutingApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void SetOnSettingChange(std::function<void()> handler);

    // The form whose close ends the loop; nullptr for none.
    void SetMainForm(QWidget* form);

private:
    std::function<void()> onSettingChange_;
    QPointer<QWidget> mainForm_;
};
