#include "toolkit/design_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>

void EnsureDesignFont()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    if (QFontDatabase::hasFamily(QString::fromLatin1(kDesignFontFamily))) {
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
