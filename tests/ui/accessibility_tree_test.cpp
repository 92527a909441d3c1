// What a screen reader finds of the window and of both boxes, through the interfaces the
// program's set-up installs: roles, names, descriptions, relations and states, and the
// links up and down the tree that the AT-SPI bridge follows. tests/e2e/accessibility.sh
// reads the same tree over the bus with a real reader; this needs no bus and runs under
// the Qt of each release (6.4 and 6.8), so it asks nothing one of them answers otherwise.

#include <functional>
#include <optional>

#include <QAccessible>
#include <QDialog>
#include <QFocusEvent>
#include <QScopeGuard>
#include <QScrollBar>

#include "base/exception.h"
#include "box_parts.h"
#include "ui/accessibility/accessible_field.h"
#include "ui/application_title.h"
#include "ui/message_boxes.h"
#include "ui/reader_words.h"
#include "window_fixture.h"

namespace {

const QString kInstruction =
    QStringLiteral("Input value you need to convert and press button with converting direction");

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every object in the tree below `root`, `root` included, depth first.
QList<QAccessibleInterface*> Walk(QAccessibleInterface* root)
{
    QList<QAccessibleInterface*> all{root};
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i))
            all += Walk(child);
    }
    return all;
}

QString Describe(QAccessibleInterface* iface)
{
    if (iface == nullptr)
        return QStringLiteral("(none)");
    const QObject* object = iface->object();
    return QStringLiteral("role %1 \"%2\" (%3)")
        .arg(static_cast<int>(iface->role()))
        .arg(iface->text(QAccessible::Name),
             object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                               : QStringLiteral("no object"));
}

// A reader walks down by child(i) and up by parent(), and finds a node's place by
// indexOfChild: the first link below `root` where these disagree, or empty.
QString BrokenLink(QAccessibleInterface* root)
{
    for (QAccessibleInterface* node : Walk(root)) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child == nullptr)
                return QStringLiteral("child %1 of %2 is missing").arg(i).arg(Describe(node));
            if (child->parent() == nullptr || child->parent()->object() != node->object())
                return QStringLiteral("%1, child %2 of %3, names %4 as its parent")
                    .arg(Describe(child))
                    .arg(i)
                    .arg(Describe(node), Describe(child->parent()));
            if (node->indexOfChild(child) != i)
                return QStringLiteral("%1 is child %2 of %3, which gives its index as %4")
                    .arg(Describe(child))
                    .arg(i)
                    .arg(Describe(node))
                    .arg(node->indexOfChild(child));
        }
    }
    return {};
}

// The objects a relation of `iface` points at, with the relation's kind.
QList<std::pair<QObject*, QAccessible::Relation>> Relations(QAccessibleInterface* iface)
{
    QList<std::pair<QObject*, QAccessible::Relation>> related;
    for (const auto& [other, kind] : iface->relations())
        related.append({other->object(), kind});
    return related;
}

// difflib.SequenceMatcher(None, a, b).ratio() of Python 3, as Orca 48 uses it: the
// longest common run (the earliest in a, then in b) is a match, and the parts on either
// side are matched the same way; the ratio is twice the matched length over both
// lengths. Python leaves b's frequent characters out of the search only when b has 200
// characters or more, which no caller here reaches.
double SequenceRatio(const QString& a, const QString& b)
{
    const auto matched = [&a, &b](auto& self, qsizetype alo, qsizetype ahi, qsizetype blo,
                                  qsizetype bhi) -> qsizetype {
        qsizetype besti = alo;
        qsizetype bestj = blo;
        qsizetype best = 0;
        // The length of the common run ending at a[i - 1], b[j], by j.
        QList<qsizetype> previous(b.size() + 1, 0);
        for (qsizetype i = alo; i < ahi; ++i) {
            QList<qsizetype> current(b.size() + 1, 0);
            for (qsizetype j = blo; j < bhi; ++j) {
                if (a.at(i) != b.at(j))
                    continue;
                const qsizetype k = (j > blo ? previous.at(j - 1) : 0) + 1;
                current[j] = k;
                if (k > best) {
                    besti = i - k + 1;
                    bestj = j - k + 1;
                    best = k;
                }
            }
            previous = current;
        }
        if (best == 0)
            return 0;
        return best + self(self, alo, besti, blo, bestj)
               + self(self, besti + best, ahi, bestj + best, bhi);
    };
    const qsizetype total = a.size() + b.size();
    return total == 0 ? 1.0
                      : 2.0 * static_cast<double>(matched(matched, 0, a.size(), 0, b.size()))
                            / static_cast<double>(total);
}

qsizetype WordCount(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

// Whether Orca 48 leaves out `description` after `name` as saying nothing new: when
// round(ratio, 2) >= 0.7 in lower case, or when one holds the other and has more than
// three words. Orca 43 leaves it out when the name holds it.
bool ReaderDropsDescription(const QString& name, const QString& description)
{
    const QString n = name.toLower();
    const QString d = description.toLower();
    // Python's round: to the nearest hundredth of the exact value, as printing it does.
    if (QString::number(SequenceRatio(n, d), 'f', 2).toDouble() >= 0.7)
        return true;
    // Orca 43's rule, a name that holds the description, covers Orca 48's for that side.
    return n.contains(d) || (d.contains(n) && WordCount(d) > 3);
}

// Runs `seen` when `widget` gains the focus, while this lives.
class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* widget, std::function<void()> seen)
        : widget_(widget),
          seen_(std::move(seen))
    {
        widget_->installEventFilter(this);
    }
    ~FocusWatch() override { widget_->removeEventFilter(this); }
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::FocusIn)
            seen_();
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> seen_;
};

const char kGerman[] = "de_DE.UTF-8";

// The user's locale changed, and the settings-change notification reaching the program.
void SwitchLocale(const char* name)
{
    ::setenv("LC_ALL", name, 1);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
}

}  // namespace

// The main window: the frame, the one pane in place of the scroll area, and the 26
// controls in it.
class AccessibleWindowTest : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void frameHoldsOnePaneOfAllControls();
    void scrollBarsStayOutOfTheTree();
    void labelNamesTheField();
    void buttons_data();
    void buttons();
    void readersSpeakEveryDescription();
    void pressActionConverts();
    void everyPressActionClicksOnce();
    void pressActionReturnsBeforeTheBox();
    void resultIsAnnouncedWithItsUnit_data();
    void resultIsAnnouncedWithItsUnit();
    void noUnitBeyondTheTable();
    // The field's single-line state is not here: QAccessible::State has no such flag, so
    // Qt's bridge cannot report it (the field is checked not to be multi-line).
};

void AccessibleWindowTest::frameHoldsOnePaneOfAllControls()
{
    TfrmOrvane* form = window_->Form();
    QAccessibleInterface* frame = Accessible(form);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Orvane 1.0"));
    QCOMPARE(frame->text(QAccessible::Description), QString());
    QVERIFY(frame->state().active);
    QVERIFY(frame->state().sizeable);
    QVERIFY(!frame->state().invisible);
    // A top-level object of the application, as the bridge lists them.
    QAccessibleInterface* application = Accessible(qApp);
    QCOMPARE(frame->parent(), application);
    QVERIFY(application->indexOfChild(frame) >= 0);

    QCOMPARE(frame->childCount(), 1);
    QAccessibleInterface* pane = frame->child(0);
    QCOMPARE(pane->object(), window_->Client());
    QCOMPARE(pane->role(), QAccessible::Pane);
    QCOMPARE(pane->text(QAccessible::Name), QStringLiteral("Conversions"));
    QCOMPARE(pane->text(QAccessible::Description), QString());

    QList<QObject*> expected{window_->Label(), window_->Field()};
    for (const DesignedButton& designed : kDesignedButtons)
        expected.append(window_->Button(QString::fromLatin1(designed.name)));
    QList<QObject*> children;
    for (int i = 0; i < pane->childCount(); ++i)
        children.append(pane->child(i)->object());
    QCOMPARE(children, expected);
    for (int i = 0; i < pane->childCount(); ++i)
        QCOMPARE(pane->child(i)->childCount(), 0);

    const QString broken = BrokenLink(frame);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

// The scroll bars show only in a window smaller than its controls; a control that takes
// the focus scrolls into view by itself, so a reader gains nothing from them.
void AccessibleWindowTest::scrollBarsStayOutOfTheTree()
{
    TfrmOrvane* form = window_->Form();
    form->resize(200, 150);
    QTRY_VERIFY(window_->Scroll()->verticalScrollBar()->isVisible());
    QVERIFY(window_->Scroll()->horizontalScrollBar()->isVisible());

    const QList<QAccessibleInterface*> tree = Walk(Accessible(form));
    QCOMPARE(tree.size(), 1 + 1 + 26);
    for (QAccessibleInterface* node : tree)
        QVERIFY2(qobject_cast<QScrollBar*>(node->object()) == nullptr, qPrintable(Describe(node)));
}

// The instruction labels the field, so a reader speaks it with the field: one relation
// each way, nothing else.
void AccessibleWindowTest::labelNamesTheField()
{
    QAccessibleInterface* label = Accessible(window_->Label());
    QAccessibleInterface* field = Accessible(window_->Field());
    QVERIFY(label && field);

    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), kInstruction);
    QCOMPARE(label->text(QAccessible::Description), QString());
    QVERIFY(!label->state().focusable);
    const QList<std::pair<QObject*, QAccessible::Relation>> labelFor{
        {window_->Field(), QAccessible::Labelled}};
    QCOMPARE(Relations(label), labelFor);

    // The program's own interface, not Qt's: the one that answers every text query.
    QVERIFY(dynamic_cast<AccessibleField*>(field) != nullptr);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), kInstruction);
    QCOMPARE(field->text(QAccessible::Description), QString());
    const QList<std::pair<QObject*, QAccessible::Relation>> labelledBy{
        {window_->Label(), QAccessible::Label}};
    QCOMPARE(Relations(field), labelledBy);
    const QAccessible::State state = field->state();
    QVERIFY(state.editable);
    QVERIFY(state.focusable);
    QVERIFY(state.focused);
    QVERIFY(!state.readOnly);
    QVERIFY(!state.passwordEdit);
    QVERIFY(!state.multiLine);

    QCOMPARE(field->text(QAccessible::Value), QString());
    window_->Field()->setText(QStringLiteral("12"));
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("12"));
}

void AccessibleWindowTest::buttons_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    for (const DesignedButton& designed : kDesignedButtons)
        QTest::newRow(designed.name) << designed.caption << designed.description;
}

// Named by its caption; a button among equals: not the default, and no relation (the
// buttons reach the window through a button group, which a reader would otherwise hear
// of as "controller for").
void AccessibleWindowTest::buttons()
{
    QFETCH(QString, caption);
    QFETCH(QString, description);
    QAccessibleInterface* button =
        Accessible(window_->Button(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(button);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), caption);
    QCOMPARE(button->text(QAccessible::Description), description);
    const QAccessible::State state = button->state();
    QVERIFY(state.focusable);
    QVERIFY(!state.focused);
    QVERIFY(!state.defaultButton);
    QVERIFY(Relations(button).isEmpty());
    QVERIFY(button->actionInterface() != nullptr);
    QVERIFY(button->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

// The ratio as Python gives it, for names and descriptions the window had or has: before
// the verb, Orca 48 dropped the acre, stone and gallon descriptions and "mile to km" came
// within a hundredth.
void AccessibleWindowTest::readersSpeakEveryDescription()
{
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } python[] = {
        {"acre to ha", "acres to hectares", 0.7407407407407407},
        {"mile to km", "miles to kilometres", 0.6896551724137931},
        {"uk gal to l", "uk gallons to litres", 0.7096774193548387},
        {"in to mm", "converts inches to millimetres.", 0.41025641025641024},
        {"abcd", "bcda", 0.75},  // the earliest longest run decides: "bcd", not "a"
        {"", "", 1.0},
    };
    for (const auto& pair : python)
        QCOMPARE(SequenceRatio(QString::fromLatin1(pair.a), QString::fromLatin1(pair.b)),
                 pair.ratio);
    QVERIFY(ReaderDropsDescription(QStringLiteral("kg to stone"),
                                   QStringLiteral("kilograms to stones")));
    QVERIFY(!ReaderDropsDescription(QStringLiteral("mile to km"),
                                    QStringLiteral("miles to kilometres")));
    QVERIFY(ReaderDropsDescription(QStringLiteral("OK"), QStringLiteral("Press OK to go on")));

    for (const DesignedButton& designed : kDesignedButtons) {
        QAccessibleInterface* button =
            Accessible(window_->Button(QString::fromLatin1(designed.name)));
        const QString name = button->text(QAccessible::Name);
        const QString description = button->text(QAccessible::Description);
        QVERIFY2(description.startsWith(QLatin1String("Converts ")), qPrintable(description));
        QVERIFY2(!ReaderDropsDescription(name, description),
                 qPrintable(QStringLiteral("%1: %2").arg(name, description)));
    }
}

// A reader's "activate" presses the button as a click does.
void AccessibleWindowTest::pressActionConverts()
{
    window_->Field()->setText(QStringLiteral("1"));
    Accessible(window_->Button(QStringLiteral("BitBtn2")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(window_->Field()->text(), QStringLiteral("0.0393700787401575"));
    QCOMPARE(TakeBoxes().size(), 0);
}

// Qt's own press action is an animated click that a second press within 100 ms
// restarts: two presses made one conversion.
void AccessibleWindowTest::everyPressActionClicksOnce()
{
    window_->Field()->setText(QStringLiteral("1"));
    QAccessibleActionInterface* press =
        Accessible(window_->Button(QStringLiteral("BitBtn1")))->actionInterface();
    press->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(20);
    press->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(window_->Field()->text(), QStringLiteral("645.16"));
    QTest::qWait(200);
    QCOMPARE(window_->Field()->text(), QStringLiteral("645.16"));
}

// The reader's call comes back at once: the click, and a box it opens, come after.
void AccessibleWindowTest::pressActionReturnsBeforeTheBox()
{
    window_->Field()->setText(QStringLiteral("abc"));
    Accessible(window_->Button(QStringLiteral("BitBtn1")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QList<SeenBox> seen;
    QTRY_VERIFY((seen += TakeBoxes()).size() == 1);
    QCOMPARE(window_->Field()->text(), QStringLiteral("abc"));
}

void AccessibleWindowTest::resultIsAnnouncedWithItsUnit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("heard");
    const QString c = QStringLiteral("C.UTF-8");
    QTest::newRow("in to mm") << "BitBtn1" << "12" << c << "304.8 millimetres";
    QTest::newRow("mm to in") << "BitBtn2" << "304.8" << c << "12 inches";
    QTest::newRow("one inch") << "BitBtn2" << "25.4" << c << "1 inch";
    QTest::newRow("Fahrenheit to Celsius")
        << "BitBtn19" << "1" << c << "-17.2222222222222 degrees Celsius";
    QTest::newRow("minus one degree") << "BitBtn19" << "30.2" << c << "-1 degree Celsius";
    QTest::newRow("one litre") << "BitBtn15" << "0.220462262184878" << c << "1 litre";
    QTest::newRow("horsepower to watts") << "BitBtn21" << "1" << c << "745.7 watts";
    QTest::newRow("watts to horsepower")
        << "BitBtn22" << "1000" << c << "1.3410218586563 horsepower";
    QTest::newRow("kilograms to stone") << "BitBtn14" << "88.9" << c << "13.9993606591195 stone";
    QTest::newRow("decimal comma")
        << "BitBtn1" << "12" << QString::fromLatin1(kGerman) << "304,8 millimetres";
}

// A listener who chains conversions hears which way the last one went; the field holds
// the number alone. (Qt's bridge cannot be made active offscreen, so the words are taken
// from the function the window announces with; tests/e2e/accessibility.sh hears them.)
void AccessibleWindowTest::resultIsAnnouncedWithItsUnit()
{
    QFETCH(QString, button);
    QFETCH(QString, input);
    QFETCH(QString, locale);
    QFETCH(QString, heard);
    SwitchLocale(qPrintable(locale));
    const auto restore = qScopeGuard([] { SwitchLocale("C.UTF-8"); });

    TBitBtn* pressed = window_->Button(button);
    window_->Field()->setText(input);
    QTest::mouseClick(pressed, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QString text = window_->Field()->text();
    QCOMPARE(text, heard.section(QLatin1Char(' '), 0, 0));
    QCOMPARE(ResultAnnouncement(text, static_cast<ConversionCode>(pressed->Tag())), heard);
}

// A code beyond the table leaves the number alone, and names no unit.
void AccessibleWindowTest::noUnitBeyondTheTable()
{
    QCOMPARE(ResultAnnouncement(QStringLiteral("12"), 24), QStringLiteral("12"));
    QCOMPARE(ResultAnnouncement(QStringLiteral("1"), 255), QStringLiteral("1"));
}

// Both boxes, shown over the main window.
class AccessibleBoxesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void boxIsAnAlert_data();
    void boxIsAnAlert();
    void otherDialogsKeepTheirRole();
    void windowBehindTheBoxIsDisabledForReaders();
    void pressActionBehindTheBoxIsDropped();

private:
    std::unique_ptr<ModalWatchdog> watchdog_;
    std::unique_ptr<OpenWindow> window_;
};

void AccessibleBoxesTest::init()
{
    watchdog_ = std::make_unique<ModalWatchdog>();
    window_ = std::make_unique<OpenWindow>();
    QVERIFY(window_->Open());
}

void AccessibleBoxesTest::cleanup()
{
    window_.reset();
    QVERIFY2(!watchdog_->Fired(), "a modal box stayed open and had to be closed");
    watchdog_.reset();
}

void AccessibleBoxesTest::boxIsAnAlert_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("information box")
        << false
        << "Sorry, but you insert a non-digital value (maybe some string). Correct this please "
           "and try again";
    QTest::newRow("error box") << true << "Floating point overflow.";
}

// An alert named by its caption, of fixed size; inside it the text, the error box's icon
// named "Error", and OK with the focus. Nothing else in it has a name to speak.
void AccessibleBoxesTest::boxIsAnAlert()
{
    QFETCH(bool, error);
    QFETCH(QString, text);

    struct Seen {
        bool seen = false;
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QString description;
        QAccessible::State state;
        bool listedByTheApplication = false;
        QString brokenLink;
        QStringList named;    // of every object inside
        QStringList focused;  // the names of the focused objects inside
        QAccessible::Role textRole = QAccessible::NoRole;
        QAccessible::Role okRole = QAccessible::NoRole;
        QAccessible::State ok;
    } seen;
    WhenModalBoxAppears([&seen](MessageBox* box) {
        QAccessibleInterface* alert = Accessible(box);
        seen.seen = true;
        seen.role = alert->role();
        seen.name = alert->text(QAccessible::Name);
        seen.description = alert->text(QAccessible::Description);
        seen.state = alert->state();
        seen.listedByTheApplication =
            alert->parent() == Accessible(qApp) && Accessible(qApp)->indexOfChild(alert) >= 0;
        seen.brokenLink = BrokenLink(alert);
        for (QAccessibleInterface* node : Walk(alert).mid(1)) {
            const QString name = node->text(QAccessible::Name);
            if (!name.isEmpty())
                seen.named << name;
            if (node->state().focused)
                seen.focused << name;
        }
        seen.textRole = Accessible(TextLabel(box))->role();
        seen.okRole = Accessible(box->Ok())->role();
        seen.ok = Accessible(box->Ok())->state();
        PressKey(box, Qt::Key_Escape);
    });
    if (error)
        ReportException(EOverflow());
    else
        ShowInformationBox(text);

    QVERIFY(seen.seen);
    QCOMPARE(seen.role, QAccessible::AlertMessage);
    QCOMPARE(seen.name, ApplicationTitle());
    QCOMPARE(seen.description, QString());
    QVERIFY(seen.state.active);
    QVERIFY(!seen.state.sizeable);
    QVERIFY(seen.state.modal);
    QVERIFY(seen.listedByTheApplication);
    QVERIFY2(seen.brokenLink.isEmpty(), qPrintable(seen.brokenLink));

    // The icon's role is left to Qt's label: a picture, which each reader words its own way.
    QStringList named{text, QStringLiteral("OK")};
    if (error)
        named << QStringLiteral("Error");
    seen.named.sort();
    named.sort();
    QCOMPARE(seen.named, named);
    QCOMPARE(seen.textRole, QAccessible::StaticText);
    QCOMPARE(seen.okRole, QAccessible::Button);
    QCOMPARE(seen.focused, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.ok.defaultButton);
}

// Behind a box the field and the buttons report disabled, as the window is, and are
// enabled again before the focus comes back, so no reader calls them greyed then; what
// is drawn stays as it was.
void AccessibleBoxesTest::windowBehindTheBoxIsDisabledForReaders()
{
    TfrmOrvane* form = window_->Form();
    TBitBtn* button = window_->Button(QStringLiteral("BitBtn3"));
    button->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(button->hasFocus());
    const QList<QWidget*> controls{window_->Field(), button,
                                   window_->Button(QStringLiteral("BitBtn24"))};
    for (QWidget* control : controls)
        QVERIFY(!Accessible(control)->state().disabled);

    QList<bool> disabledBehindBox;
    bool drawnEnabled = false;
    WhenModalBoxAppears([&](MessageBox* box) {
        for (QWidget* control : controls)
            disabledBehindBox << Accessible(control)->state().disabled;
        drawnEnabled = form->isEnabled() && button->isEnabled();
        PressKey(box, Qt::Key_Escape);
    });
    std::optional<bool> disabledAtFocus;
    FocusWatch focusBack(button, [&] { disabledAtFocus = Accessible(button)->state().disabled; });
    ShowInformationBox(QStringLiteral("A box"));

    QCOMPARE(disabledBehindBox, QList<bool>(controls.size(), true));
    QVERIFY(drawnEnabled);
    QTRY_VERIFY(disabledAtFocus.has_value());
    QVERIFY(!*disabledAtFocus);
    for (QWidget* control : controls)
        QVERIFY(!Accessible(control)->state().disabled);
}

// A reader's press reaches a button behind the box (Qt keeps only mouse and keys away):
// it is dropped, as the click of a press that came while a box was open.
void AccessibleBoxesTest::pressActionBehindTheBoxIsDropped()
{
    window_->Field()->setText(QStringLiteral("1"));
    QAccessibleActionInterface* press =
        Accessible(window_->Button(QStringLiteral("BitBtn1")))->actionInterface();
    bool boxStillOpen = false;
    WhenModalBoxAppears([&](MessageBox* box) {
        press->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(50);
        boxStillOpen = QApplication::activeModalWidget() == box;
        PressKey(box, Qt::Key_Escape);
    });
    ShowInformationBox(QStringLiteral("A box"));
    QTest::qWait(50);
    QVERIFY(boxStillOpen);
    QCOMPARE(window_->Field()->text(), QStringLiteral("1"));
}

// The window's interface is for plain top-level widgets only: a dialog of Qt's keeps the
// role Qt gives it.
void AccessibleBoxesTest::otherDialogsKeepTheirRole()
{
    QDialog dialog;
    QCOMPARE(Accessible(&dialog)->role(), QAccessible::Dialog);
}

ORVANE_UI_TEST_MAIN(AccessibleWindowTest, AccessibleBoxesTest)
#include "accessibility_tree_test.moc"
