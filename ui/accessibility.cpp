#include "ui/accessibility.h"

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "ui/accessible_field.h"

void PrepareAccessibility()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 reads the bus's IsEnabled and ScreenReaderEnabled once, when the application
    // object is created, and never connects when a screen reader is started later (Qt 6.8
    // follows the change). With this set the bridge registers at once, reader or not. A
    // value the user set stays as it is.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
}

void InstallAccessibility()
{
    QAccessible::installFactory(AccessibleFieldFactory);
}

void AnnounceResult(QWidget* source, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    (void)source;
    (void)text;
#endif
}
