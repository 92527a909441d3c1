/*
 * Sets up the program's accessibility support in two steps, one for the bridge and one for the
 * interface factories and the focus replay. The second needs an existing application object, which
 * it hands to the replay.
 */
#include "ui/accessibility/accessibility.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QtGlobal>

#include "ui/accessibility/accessible_field.h"
#include "ui/accessibility/button_panel.h"
#include "ui/accessibility/focus_replay.h"
#include "ui/accessibility/modal_alert.h"
#include "ui/accessibility/queued_press.h"
#include "ui/accessibility/window_and_pane.h"
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "ui/accessibility/bridge_always_on.h"
#include "ui/accessibility/notification_announcement.h"
#endif

// From Qt 6.8 on this does nothing, so callers need no version check.
void PrepareAccessibility()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    SwitchBridgeOnFromTheStart();
#endif
}

void InstallAccessibility()
{
    // The factory installed last is asked first; each answers for classes of its own.
    QAccessible::installFactory(AccessibleFieldFactory);
    QAccessible::installFactory(WindowAndPaneFactory);
    QAccessible::installFactory(ButtonPanelFactory);
    QAccessible::installFactory(QueuedPressFactory);
    QAccessible::installFactory(ModalAlertFactory);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Asked before the others, being installed last.
    QAccessible::installFactory(NotificationFactory);
#endif
    ReplayFocusToNewListeners(QCoreApplication::instance());
}
