#include "ui/application_title.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>

#include "base/escaped_text.h"

namespace {

constexpr qsizetype kMaxPathCharacters = 255;

// Length in UTF-16 units of the first `count` code points, so a cut never splits a
// surrogate pair.
qsizetype UnitsOfCodePoints(const QString& text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype points = 0; points < count && units < text.size(); ++points)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()
                  && text.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
    return units;
}

}  // namespace

QString TitleFromModulePath(const QString& path)
{
    QString name = path.left(UnitsOfCodePoints(path, kMaxPathCharacters));
    // Both separators count: the name may come from either kind of path.
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name.remove(0, separator + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // The first character keeps its case; only the rest is lower-cased.
    const qsizetype first = UnitsOfCodePoints(name, 1);
    return name.left(first) + name.mid(first).toLower();
}

QString ExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString ApplicationTitle()
{
    static const QString title = TitleFromModulePath(ExecutablePath());
    return title;
}

std::string DiagnosticTitle()
{
    return EscapedText(ApplicationTitle().toLocal8Bit().toStdString());
}
