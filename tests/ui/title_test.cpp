// The application title: a pure function, no window needed.
#include <QTest>

#include "ui/application_title.h"

// Checks TitleFromModulePath by table: each row pairs a path with the title expected of it, and
// the test function runs once per row. Together the rows fix one order of steps: keep the first
// 255 characters, take what follows the last slash or backslash, cut that at its first dot, then
// lower-case everything after the first character.
class TitleTest : public QObject {
    Q_OBJECT

private slots:
    void titleFromModulePath_data();
    void titleFromModulePath();
};

void TitleTest::titleFromModulePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("upper-case Windows path") << "C:\\TOOLS\\CONVERTER.EXE"
                                             << "Converter";
    QTest::newRow("lower-case first letter kept") << "C:\\Tools\\converter.exe"
                                                  << "converter";
    // With the directories gone, Unit.Conv.2.exe is left; its first dot ends the name, so Conv and
    // 2 go along with the extension.
    QTest::newRow("cut at the first of several dots") << "D:\\Apps\\Unit.Conv.2.exe"
                                                      << "Unit";
    QTest::newRow("no extension") << "README"
                                  << "Readme";
    QTest::newRow("Linux path") << "/usr/bin/orvane"
                                << "orvane";
    QTest::newRow("Linux path, mixed case") << "/opt/Orvane/ORVANE"
                                            << "Orvane";
    // Cutting at a dot before the directories are removed would stop inside a.b and lose the name.
    QTest::newRow("dots in a directory do not cut") << "/home/a.b/Conv"
                                                    << "Conv";
    QTest::newRow("backslash after slash") << "/mnt/c/Win\\CALC.EXE"
                                           << "Calc";
    QTest::newRow("slash after backslash") << "C:\\x/Y.Z"
                                           << "Y";
    // The dot is the name's first character, so nothing stands in front of it and the title is
    // empty.
    QTest::newRow("name starting with a dot") << "/home/u/.hidden"
                                              << "";
    QTest::newRow("path ending in a separator") << "C:\\TOOLS\\"
                                                << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("UTF-8 first letter upper") << "/opt/ÄRGER.bin"
                                              << "Ärger";
    QTest::newRow("UTF-8 first letter lower") << "/opt/äRGER"
                                              << "ärger";
    QTest::newRow("non-ASCII letters after the first") << "/opt/ÉCOLE"
                                                       << "École";
    // The emoji is two UTF-16 units but one character, so R already counts as a later letter and
    // becomes lower case.
    QTest::newRow("emoji first, surrogate pair whole") << "/opt/\U0001F4CFRULER.exe"
                                                       << "\U0001F4CFruler";
    QTest::newRow("emoji after the first") << "/opt/X\U0001F4CFY"
                                           << "X\U0001F4CFy";

    // Only the first 255 characters count: the cut can leave a shorter name...
    const QString dirs = "/" + QString(248, u'x') + "/";  // 250 characters
    // The 250 characters of dirs leave room for five more: ABCDE survives and becomes Abcde, and
    // the dot is never reached.
    QTest::newRow("name cut by the 255 limit") << dirs + "ABCDEFGH.exe" << "Abcde";
    // ...or drop the last separator together with the name behind it.
    QTest::newRow("last separator beyond the limit")
        << "/" + QString(260, u'D') + "/PROG" << "D" + QString(253, u'd');
    // The limit counts characters: an emoji straddling it is not split in two.
    QTest::newRow("emoji at the limit")
        << "/" + QString(253, u'A') + "\U0001F4CF" + "Z" << "A" + QString(252, u'a') + "\U0001F4CF";
}

void TitleTest::titleFromModulePath()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleFromModulePath(path), title);
}

// Creates no application object, so the function has to work without one.
QTEST_APPLESS_MAIN(TitleTest)
#include "title_test.moc"
