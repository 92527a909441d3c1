#include "ui/accessibility/window_and_pane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace {

// A child of the window as readers see it: a scroll area is its scrolled widget.
QWidget* ScrolledWidget(QWidget* child)
{
    auto* area = qobject_cast<QScrollArea*>(child);
    return area != nullptr && area->widget() != nullptr ? area->widget() : child;
}

class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && child->object() != nullptr && child->object()->isWidgetType()
                   ? static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())))
                   : -1;
    }

private:
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow())
                children.append(ScrolledWidget(child));
        }
        return children;
    }
};

// The scrolled widget as the window's pane: its parent is the window, past the area and
// its viewport.
class AccessiblePane : public QAccessibleWidget {
public:
    explicit AccessiblePane(QWidget* pane) : QAccessibleWidget(pane, QAccessible::Pane) {}

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(widget()->window());
    }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? QStringLiteral("Conversions")
                                         : QAccessibleWidget::text(type);
    }
};

}  // namespace

// Qt's own classes with a role of their own (dialogs, message boxes, main windows) are
// answered before the walk up their classes reaches QWidget.
QAccessibleInterface* WindowAndPaneFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->isWindow())
        return new AccessibleWindow(widget);
    QWidget* viewport = widget->parentWidget();
    auto* area =
        viewport != nullptr ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (area != nullptr && area->widget() == widget && area->parentWidget() == area->window())
        return new AccessiblePane(widget);
    return nullptr;
}
