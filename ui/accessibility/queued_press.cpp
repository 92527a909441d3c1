/*
 * Answers a screen reader's questions about a conversion button and turns its press into a queued
 * click. The factory creates the interface for a TBitBtn, and gives null for other objects so that
 * Qt looks further. Name, state and action list start from Qt's own answers and are then adjusted,
 * while the press goes to the event loop.
 */
#include "ui/accessibility/queued_press.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

#include "ui/accessibility/inert.h"

namespace {

class AccessibleConversionButton : public QAccessibleWidget {
public:
    explicit AccessibleConversionButton(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}

    QString text(QAccessible::Text type) const override
    {
        QString text = QAccessibleWidget::text(type);
        if (type == QAccessible::Name && text.isEmpty())
            text = Button()->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        if (ReportsDisabledToReaders(widget()))
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{QAccessibleActionInterface::pressAction()}
               + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != QAccessibleActionInterface::pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Asked now, and again by click() when the event loop delivers it, so a button disabled in
        // between stays unpressed.
        if (Button()->isEnabled())
            QMetaObject::invokeMethod(Button(), &QAbstractButton::click, Qt::QueuedConnection);
    }

private:
    // The cast holds because the factory builds this interface for TBitBtn objects only.
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

}  // namespace

QAccessibleInterface* QueuedPressFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TBitBtn") && object != nullptr && object->isWidgetType())
        return new AccessibleConversionButton(static_cast<QAbstractButton*>(object));
    return nullptr;
}
