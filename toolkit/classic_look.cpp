#include "toolkit/classic_look.h"

#include <QApplication>
#include <QStyleFactory>

#include "toolkit/program_icon.h"

// Outside any namespace: the resource initialiser is declared at global scope.
void ApplyClassicLookAndIcon()
{
    // The icon lives in this static library; without this call the linker drops it.
    Q_INIT_RESOURCE(toolkit);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setWindowIcon(ProgramIcon());
}
