#include "ui/accessibility/focus_replay.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QObject>
#include <QString>
#include <QWidget>

namespace {

const char kConnectionName[] = "orvane_focus_replay";

// Listens on a connection of its own to the accessibility bus, at the address the session
// bus's org.a11y.Bus gives (as Qt's bridge finds it), for the registry's notice that a
// client registers for events.
class FocusReplay : public QObject, public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit FocusReplay(QObject* parent) : QObject(parent)
    {
        QAccessible::installActivationObserver(this);
        if (QAccessible::isActive())
            Subscribe();
    }
    ~FocusReplay() override
    {
        QAccessible::removeActivationObserver(this);
        if (tried_)
            QDBusConnection::disconnectFromBus(QLatin1String(kConnectionName));
    }

    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            Subscribe();
    }

private slots:
    void ListenerRegistered(const QString& bus, const QString& event)
    {
        Q_UNUSED(bus);
        if (!ConcernsFocus(event))
            return;
        // The bridge learns of the listener from the same notice on its own connection and
        // reports focus events only once it has. A round trip to the bus after the notice,
        // then a queued call, lets the bridge's copy, sent before the reply, be read first.
        QDBusConnection connection{QLatin1String(kConnectionName)};
        const QDBusPendingCall ping = connection.asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        auto* watcher = new QDBusPendingCallWatcher(ping, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    QMetaObject::invokeMethod(this, &FocusReplay::Replay, Qt::QueuedConnection);
                });
    }

private:
    // "Focus:", "Object:StateChanged:Focused" or any prefix of the latter ("" is every event).
    static bool ConcernsFocus(QString event)
    {
        event = event.toLower().remove(QLatin1Char('-'));
        return event.startsWith(QLatin1String("focus"))
               || QLatin1String("object:statechanged:focused").startsWith(event);
    }

    // Once the bridge is active: a reader may listen from then on.
    void Subscribe()
    {
        if (tried_)
            return;
        tried_ = true;
        const QDBusReply<QString> address =
            QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (!address.isValid() || address.value().isEmpty())
            return;
        QDBusConnection bus =
            QDBusConnection::connectToBus(address.value(), QLatin1String(kConnectionName));
        if (!bus.isConnected())
            return;
        bus.connect(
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

    bool tried_ = false;
};

}  // namespace

void ReplayFocusToNewListeners(QObject* parent)
{
    new FocusReplay(parent);
}

#include "focus_replay.moc"
