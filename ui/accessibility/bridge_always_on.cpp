/*
 * Sets one environment variable, unless it is already defined, even as empty.
 */
#include "ui/accessibility/bridge_always_on.h"

#include <QByteArray>

void SwitchBridgeOnFromTheStart()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}
