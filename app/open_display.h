#pragma once

#include <memory>

#include "ui/application.h"

// Creates the QApplication, which opens the display. Qt ends the process with a fatal
// error when no platform can start; that is reported here like any failed start-up: on
// standard error, "Application Error", the exception's class, module and address, and a
// message naming the display Qt was asked for (by -platform, -display, QT_QPA_PLATFORM,
// DISPLAY or WAYLAND_DISPLAY); exit code 1. A display that takes the connection and
// answers slowly, or never, is waited for in this one thread, as every X client waits:
// no guess tells a slow display from a dead one, and the session's end (SIGTERM, SIGHUP)
// or Ctrl+C ends the wait at once.
// Until the QApplication exists, Qt's own qt.qpa.* messages are held back so that the
// report stands alone, unless the user asked Qt for its log (QT_LOGGING_RULES,
// QT_LOGGING_CONF, QT_DEBUG_PLUGINS). Signal dispositions and alarms are not touched.
std::unique_ptr<OrvaneApplication> OpenDisplay(int& argc, char** argv);
