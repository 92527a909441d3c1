// The yardstick for orvane's start-up: a plain Qt window with the same 26 controls
// (label, line edit, 24 push buttons) at the same places, in the same style and font,
// and nothing else: no scroll area, no icon. The buttons come from the tests' table of
// the designed window.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "tests/ui/button_table.h"

namespace {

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

    for (const DesignedButton& designed : kDesignedButtons) {
        auto* button = new QPushButton(QString::fromLatin1(designed.caption), &window);
        button->setGeometry(designed.left, designed.top, kButtonWidth, kButtonHeight);
    }

    window.move(192, 133);
    window.resize(kClientWidth, kClientHeight);
    window.show();
    field->setFocus();
    return QApplication::exec();
}
