// What a screen reader is told about the main window: every button announces its
// caption, the field announces itself as the input value. Read through Qt's
// accessibility interfaces, the layer the AT-SPI bridge passes on.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QList>
#include <QTest>

#include "toolkit/controls.h"
#include "ui/orvane.h"

class AccessibleNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldIsAnnouncedAsTheInputValue();
    void everyButtonIsAnnouncedByItsCaption();
};

void AccessibleNamesTest::fieldIsAnnouncedAsTheInputValue()
{
    TfrmOrvane form;
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(form.edFrom);
    QVERIFY(field != nullptr);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QVERIFY2(field->text(QAccessible::Name).contains(QStringLiteral("input value"), Qt::CaseInsensitive),
             qPrintable(field->text(QAccessible::Name)));
}

void AccessibleNamesTest::everyButtonIsAnnouncedByItsCaption()
{
    TfrmOrvane form;
    const QList<TBitBtn*> buttons = form.findChildren<TBitBtn*>();
    QCOMPARE(buttons.size(), 24);
    for (TBitBtn* button : buttons) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(button);
        QVERIFY(item != nullptr);
        QCOMPARE(item->role(), QAccessible::Button);
        QVERIFY(!button->text().isEmpty());
        QCOMPARE(item->text(QAccessible::Name), button->text());
    }
}

QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
