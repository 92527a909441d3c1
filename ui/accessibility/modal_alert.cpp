/*
 * Supplies alert interfaces for widgets matched by the class name MessageBox; the factory declines
 * the rest.
 */
#include "ui/accessibility/modal_alert.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace {

class AccessibleAlert : public QAccessibleWidget {
public:
    explicit AccessibleAlert(QWidget* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Read afresh at each query, because Qt keeps the interface while the box's modality can
        // change.
        state.modal = widget()->isModal();
        return state;
    }
};

}  // namespace

QAccessibleInterface* ModalAlertFactory(const QString& className, QObject* object)
{
    // By name: ui/message_boxes.cpp depends on this folder, not the other way round.
    if (className == QLatin1String("MessageBox") && object != nullptr && object->isWidgetType())
        return new AccessibleAlert(static_cast<QWidget*>(object));
    return nullptr;
}
