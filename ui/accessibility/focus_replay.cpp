#include "ui/accessibility/focus_replay.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QWidget>

namespace {

// The registry's notice that a client registers for events arrives on the bridge's own
// connection to the accessibility bus; the queued call runs after the bridge has read it.
class FocusReplay : public QObject, public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit FocusReplay(QObject* parent) : QObject(parent)
    {
        QAccessible::installActivationObserver(this);
        Subscribe();
    }
    ~FocusReplay() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            Subscribe();
    }

private slots:
    void ListenerRegistered(const QString& bus, const QString& event)
    {
        Q_UNUSED(bus);
        if (ConcernsFocus(event))
            QMetaObject::invokeMethod(this, &FocusReplay::Replay, Qt::QueuedConnection);
    }

private:
    // "Focus:", "Object:StateChanged:Focused" or any prefix of the latter ("" is every event).
    static bool ConcernsFocus(QString event)
    {
        event = event.toLower().remove(QLatin1Char('-'));
        return event.startsWith(QLatin1String("focus"))
               || QLatin1String("object:statechanged:focused").startsWith(event);
    }

    void Subscribe()
    {
        if (subscribed_)
            return;
        // The name Qt's bridge gives its connection.
        QDBusConnection bus(QStringLiteral("a11y"));
        if (!bus.isConnected())
            return;
        subscribed_ = bus.connect(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("EventListenerRegistered"),
            this, SLOT(ListenerRegistered(QString, QString)));
    }

    static void Replay()
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !QAccessible::isActive())
            return;
        QAccessibleEvent event(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    bool subscribed_ = false;
};

}  // namespace

void ReplayFocusToNewListeners(QObject* parent)
{
    new FocusReplay(parent);
}

#include "focus_replay.moc"
