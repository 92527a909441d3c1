#include "toolkit/design_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtGlobal>

void EnsureDesignFont()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // families() rather than hasFamily(), which would also run fontconfig's
    // substitution rules on the name: a measurable part of start-up.
    if (QFontDatabase::families().contains(QString::fromLatin1(kDesignFontFamily))) {
        return;
    }
    if (QFile::exists(QString::fromLatin1(kDesignFontFile))) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(kDesignFontFile));
    }
}

int TextHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

bool IsBitmapFace(const QFont& font)
{
    const QFontInfo info(font);
    return !QFontDatabase::isScalable(info.family(), info.styleName());
}

QFont FontForRatio(const QFont& designed, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0) || !IsBitmapFace(designed)) {
        return designed;
    }
    QFont scalable = designed;
    // fontconfig's sans-serif face stands in when the package is missing.
    scalable.setFamilies({QString::fromLatin1(kScalableFontFamily), QStringLiteral("Sans Serif")});
    scalable.setStyleName(QString());
    const int lineHeight = TextHeight(designed);
    int size = designed.pixelSize() > 0 ? designed.pixelSize() : QFontInfo(designed).pixelSize();
    for (;;) {
        scalable.setPixelSize(size);
        if (size <= 1 || TextHeight(scalable) <= lineHeight) {
            return scalable;
        }
        --size;
    }
}
