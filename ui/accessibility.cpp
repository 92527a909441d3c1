#include "ui/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QLineEdit>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QtGlobal>

#include "ui/accessible_field.h"

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt 6.4 has no announcement event, and Orca 43 speaks a changed text only for the focused
// object; the focus stays on the pressed button. What Orca 43 does speak is a notification
// that appears: "notification 304.8 millimetres". So each window gets one object of that role,
// never drawn and outside the tree of its controls, that "appears" with the text to announce. Tried
// and not spoken by Orca 43: the button's name or description, a hidden label's text, a name change
// of a notification or a status bar, an alert or a tooltip appearing.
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

QAccessibleInterface* AnnouncementFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QObject") && object != nullptr
        && object->objectName() == QLatin1String(kAnnouncementName))
        return new AccessibleAnnouncement(object);
    return nullptr;
}
#endif

// A scroll area stands between a window and its controls as three unnamed levels: the
// area, its viewport and the widget it scrolls. A screen reader gains nothing from them,
// so the window lists the scrolled widget in the area's place, as one named pane.
QWidget* ScrolledWidget(QWidget* child)
{
    auto* area = qobject_cast<QScrollArea*>(child);
    return area != nullptr && area->widget() != nullptr ? area->widget() : child;
}

// Qt exposes a top-level plain QWidget as a filler ("Client"); a screen reader announces a
// window by the frame role.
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

// Qt's own classes with a role of their own (dialogs, message boxes, main windows) are
// answered before the walk up their classes reaches QWidget.
QAccessibleInterface* WindowFactory(const QString& className, QObject* object)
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

// Qt's bridge (6.4 to 6.8 at least) tells a reader that a control lost the focus only if
// it reported that control's gain, and it reports nothing while no reader listens. The
// field takes the focus at start-up; a reader started later learns from the tree that it
// is focused, is never told otherwise, and takes the field's next caret move (a converted
// value written) for the user going back there. So whenever a reader starts listening for
// focus changes, the bridge reports the current focus once more, and from then on knows
// what to report as lost. The bridge's own connection to the accessibility bus carries
// the registry's notice; the queued call runs after the bridge has read it.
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

void DropUpdate(QAccessibleEvent*) {}

// Qt 6.4 reports a box's button panel focused while OK, inside it, has the focus (a widget
// counts as focused through its focus proxy), and a reader then finds two focused
// objects. Only the focus widget itself is focused.
class AccessibleButtonPanel : public QAccessibleWidget {
public:
    explicit AccessibleButtonPanel(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Grouping)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

QAccessibleInterface* ButtonPanelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QDialogButtonBox") && object != nullptr
        && object->isWidgetType())
        return new AccessibleButtonPanel(static_cast<QWidget*>(object));
    return nullptr;
}

const char kInertForReaders[] = "orvaneInertForReaders";

// A conversion button as Qt's own interface shows it, but for two things. Qt's press
// action is an animated click: the button shows down for 100 ms and clicks at the end,
// and a second press within them restarts the wait, so two presses 20 ms apart made one
// click. Here each press queues one click, and the reader's call returns before anything
// it starts (a box) opens. And behind a box it reports itself disabled (InertForReaders).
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
        if (Button()->isEnabled())
            QMetaObject::invokeMethod(Button(), &QAbstractButton::click, Qt::QueuedConnection);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* ConversionButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TBitBtn") && object != nullptr && object->isWidgetType())
        return new AccessibleConversionButton(static_cast<QAbstractButton*>(object));
    return nullptr;
}

// Tells readers that the state of `window`'s field and buttons changed: enabled to them
// or not.
void ReportInertChange(QWidget* window)
{
    QAccessible::State changed;
    changed.disabled = true;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control) == nullptr
            && qobject_cast<QLineEdit*>(control) == nullptr)
            continue;
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

bool ReportsDisabledToReaders(const QWidget* control)
{
    if (control == nullptr)
        return false;
    const QWidget* window = control->window();
    return window != control && window->property(kInertForReaders).toInt() > 0;
}

InertForReaders::InertForReaders(QWidget* window) : window_(window)
{
    if (window_ == nullptr)
        return;
    window_->setProperty(kInertForReaders, window_->property(kInertForReaders).toInt() + 1);
    ReportInertChange(window_);
}

InertForReaders::~InertForReaders()
{
    if (window_ == nullptr)
        return;
    window_->setProperty(kInertForReaders, window_->property(kInertForReaders).toInt() - 1);
    ReportInertChange(window_);
}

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
    QAccessible::installFactory(WindowFactory);
    QAccessible::installFactory(ButtonPanelFactory);
    QAccessible::installFactory(ConversionButtonFactory);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QAccessible::installFactory(AnnouncementFactory);
#endif
    new FocusReplay(QCoreApplication::instance());
}

AccessibleAlert::AccessibleAlert(QWidget* box) : QAccessibleWidget(box, QAccessible::AlertMessage)
{}

QAccessible::State AccessibleAlert::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = widget()->isModal();
    return state;
}

accessibility_detail::UpdatesDropped::UpdatesDropped()
    : previous_(QAccessible::installUpdateHandler(DropUpdate))
{}

accessibility_detail::UpdatesDropped::~UpdatesDropped()
{
    QAccessible::installUpdateHandler(previous_);
}

void AnnounceResult(QWidget* source, const QString& text)
{
    if (source == nullptr || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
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
#endif
}

#include "accessibility.moc"
