// The yardstick for orvane's start-up: a plain Qt window with the same 26 controls
// (label, line edit, 24 push buttons) at the same places, in the same style and font,
// and nothing else: no toolkit, no conversion core, no scroll area, no icon.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace {

constexpr std::array<const char*, 24> kCaptions = {
    "in to mm",    "mm to in",    "yd to m",     "m to yd",           "mile to km",
    "km to mile",  "acre to ha",  "ha to acre",  "oz to g",           "g to oz",
    "lb to kg",    "kg to lb",    "stone to kg", "kg to stone",       "UK gal to l",
    "l to UK gal", "US gal to l", "l to US gal", "Farenheit to Cels", "Cels to Farenheit",
    "Hp to W",     "W to HP",     "cal to J",    "J to cal",
};
constexpr std::array<int, 4> kColumns = {38, 142, 238, 334};
// Client area of a 469 x 363 outer window under openbox's default frame.
constexpr int kClientWidth = 467;
constexpr int kClientHeight = 338;

// The same font source as orvane: Wine's TrueType, registered when fontconfig lacks it.
QString DesignFamily()
{
    const QString family = QStringLiteral("MS Sans Serif");
    if (!QFontDatabase::families().contains(family)) {
        QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    }
    return family;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));

    QFont font(DesignFamily());
    font.setPixelSize(11);

    QWidget window;
    // Same caption as orvane, so the window manager draws the same title bar.
    window.setWindowTitle(QStringLiteral("Orvane 1.0"));
    window.setFont(font);

    auto* label = new QLabel(
        QStringLiteral(
            "Input value you need to convert and press button with converting direction"),
        &window);
    QFont labelFont(font);
    labelFont.setPixelSize(12);
    labelFont.setBold(true);
    label->setFont(labelFont);
    label->move(22, 13);
    label->adjustSize();

    auto* field = new QLineEdit(&window);
    field->setGeometry(120, 40, 209, 21);

    for (int code = 0; code < 24; ++code) {
        auto* button = new QPushButton(QString::fromLatin1(kCaptions[code]), &window);
        button->setGeometry(kColumns[code % 4], 80 + (code / 4) * 40, 90, 25);
    }

    window.move(192, 133);
    window.resize(kClientWidth, kClientHeight);
    window.show();
    field->setFocus();
    return QApplication::exec();
}
