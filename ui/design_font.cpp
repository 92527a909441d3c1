/*
 * Chooses the font the window is drawn with. FontForRatio keeps the designed font at ratio 1 if
 * DesignFaceAvailable finds its face, which may register a font file on the way. Otherwise it
 * switches to the scalable family and shrinks it until TextHeight fits the design height.
 */
#include "ui/design_font.h"

#include <cstdio>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QtGlobal>

#include "ui/application_title.h"

namespace {

bool LoadDesignFace()
{
    const QString family = QString::fromLatin1(kDesignFontFamily);
    // families() rather than hasFamily(), which would also run fontconfig's
    // substitution rules on the name: a measurable part of start-up.
    if (QFontDatabase::families().contains(family))
        return true;
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QString::fromLatin1(kDesignFontFile));
    if (!file.isEmpty() && QFontDatabase::addApplicationFont(file) >= 0)
        return true;
    std::fprintf(stderr,
                 "%s: the font \"%s\" is missing (Debian package %s); the window uses %s "
                 "instead\n",
                 DiagnosticTitle().c_str(), kDesignFontFamily, kDesignFontPackage,
                 kScalableFontFamily);
    return false;
}

}  // namespace

QFont DesignFont(int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(kDesignFontFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

bool DesignFaceAvailable()
{
    // A failed lookup is remembered too, so the message appears once and a font installed later
    // goes unnoticed.
    static const bool available = LoadDesignFace();
    return available;
}

int TextHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

QFont FontForRatio(const QFont& designed, qreal ratio)
{
    // At another ratio the face is not even looked up from here.
    if (qFuzzyCompare(ratio, 1.0) && DesignFaceAvailable())
        return designed;
    QFont scalable = designed;
    // fontconfig's sans-serif face stands in when that package is missing too.
    scalable.setFamilies({QString::fromLatin1(kScalableFontFamily), QStringLiteral("Sans Serif")});
    // A style name left set would override the weight when Qt matches the new family.
    scalable.setStyleName(QString());
    // With 11 px designed and a height of 13, the first pass ends the search; a height of 14 would
    // try 10 px next. The last size tried is 2.
    for (int size = designed.pixelSize(); size > 1; --size) {
        scalable.setPixelSize(size);
        if (TextHeight(scalable) <= kDesignTextHeight)
            break;
    }
    return scalable;
}
