#pragma once

#include <memory>

#include "ui/application.h"

// How long a display may take to answer the connection.
inline constexpr unsigned kDisplayAnswerSeconds = 8;

// Creates the QApplication, which opens the display. Qt ends the process with a fatal
// error when no platform can start, and waits for ever on a display that takes the
// connection and never answers. Both are reported here like any failed start-up: on
// standard error, "Application Error", the exception's class, module and address, and
// a message naming the display; exit code 1. The silent display after
// kDisplayAnswerSeconds, by an alarm disarmed as soon as the QApplication exists.
std::unique_ptr<OrvaneApplication> OpenDisplay(int& argc, char** argv);
