#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "window_fixture.h"

// The window icon offers each size desktops ask for as its own image, so a task bar
// or switcher never scales (and blurs) one.
class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void offersEverySizeUnscaled_data();
    void offersEverySizeUnscaled();
};

void ProgramIconTest::offersEverySizeUnscaled_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64})
        QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
}

void ProgramIconTest::offersEverySizeUnscaled()
{
    QFETCH(int, size);
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));

    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    const QImage master =
        QImage(QStringLiteral(":/MAINICON")).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = image.convertToFormat(QImage::Format_ARGB32);
    if (size % 32 == 0) {
        // Whole multiples of the master are its exact enlargement, pixel for pixel.
        const int factor = size / 32;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (drawn.pixel(x, y) != master.pixel(x / factor, y / factor))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y)));
            }
        }
    } else {
        // Redrawn sizes use the master's colours alone: no blended, blurred pixel.
        QSet<QRgb> palette;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                palette.insert(master.pixel(x, y));
        }
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!palette.contains(drawn.pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is a colour not in the "
                                                    "master")
                                         .arg(x)
                                         .arg(y)));
            }
        }
    }
}

ORVANE_UI_TEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
