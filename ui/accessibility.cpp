#include "ui/accessibility.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

#include "ui/accessible_field.h"

void PrepareAccessibility()
{
    // TODO: late screen reader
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
