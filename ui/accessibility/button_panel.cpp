/*
 * Supplies QDialogButtonBox interfaces that work out their own focused state; the factory declines
 * other objects.
 */
#include "ui/accessibility/button_panel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QString>
#include <QWidget>

namespace {

class AccessibleButtonPanel : public QAccessibleWidget {
public:
    explicit AccessibleButtonPanel(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Grouping)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Replaces the inherited bit: with OK focused, focusWidget() is OK, not the panel, so this
        // gives false.
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

}  // namespace

QAccessibleInterface* ButtonPanelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QDialogButtonBox") && object != nullptr
        && object->isWidgetType())
        return new AccessibleButtonPanel(static_cast<QWidget*>(object));
    // Null lets Qt go on to the other factories.
    return nullptr;
}
