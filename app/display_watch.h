#pragma once

#include <memory>

#include "ui/application.h"

// How long start-up may wait without a word from the display.
inline constexpr unsigned kDisplayAnswerSeconds = 8;

// Creates the QApplication, which opens the display. Qt ends the process with a fatal
// error when no platform can start, and waits for ever on a display that takes the
// connection and never answers, or stops answering half-way. Both are reported here
// like any failed start-up: on standard error, "Application Error", the exception's
// class, module and address, and a message naming the display Qt was asked for (by
// -platform, -display, QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY); exit code 1. The
// silent display once start-up has waited kDisplayAnswerSeconds with nothing from it,
// however long the whole start takes on a slow link.
// Until the QApplication exists, Qt's own qt.qpa.* messages are held back so that the
// report stands alone, unless the user asked Qt for its log (QT_LOGGING_RULES,
// QT_LOGGING_CONF, QT_DEBUG_PLUGINS). Signal dispositions and alarms are not touched.
std::unique_ptr<OrvaneApplication> OpenDisplay(int& argc, char** argv);
