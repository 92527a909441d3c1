/*
 * Sends a result to assistive technology by one of two routes, chosen at compile time by the Qt
 * version.
 */
#include "ui/accessibility/announcement.h"

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "ui/accessibility/notification_announcement.h"
#endif

void AnnounceResult(QWidget* source, const QString& text)
{
    // While accessibility is inactive nothing is built or sent.
    if (source == nullptr || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    AnnounceByNotification(source, text);
#endif
}
