#include "ui/accessibility/notification_announcement.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

const char kAnnouncementName[] = "orvane_result_announcement";
const char kAnnouncementText[] = "announcedText";

class AccessibleAnnouncement : public QAccessibleObject {
public:
    explicit AccessibleAnnouncement(QObject* announcement) : QAccessibleObject(announcement) {}

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return QAccessible::State(); }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? object()->property(kAnnouncementText).toString()
                                         : QString();
    }
};

}  // namespace

QAccessibleInterface* NotificationFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QObject") && object != nullptr
        && object->objectName() == QLatin1String(kAnnouncementName))
        return new AccessibleAnnouncement(object);
    return nullptr;
}

void AnnounceByNotification(QWidget* source, const QString& text)
{
    // One object per announcement, its text fixed: a reader reads the text when it
    // handles the event, which may be after the next press, and keeps what it read
    // (libatspi caches names). With one object for all, two presses 80 ms apart were
    // heard as the first value twice. The last few stay for a reader that lags behind;
    // older ones go, the oldest first (children keep their creation order).
    constexpr qsizetype kKept = 8;
    QWidget* window = source->window();
    const QList<QObject*> earlier = window->findChildren<QObject*>(QLatin1String(kAnnouncementName),
                                                                   Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i + kKept <= earlier.size(); ++i)
        delete earlier.at(i);
    auto* announcement = new QObject(window);
    announcement->setObjectName(QLatin1String(kAnnouncementName));
    announcement->setProperty(kAnnouncementText, text);
    QAccessibleEvent event(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}
