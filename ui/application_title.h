#pragma once

#include <string>

#include <QString>

// The title formed from an executable's path: name after the last '/' or '\', cut at
// the first '.', every character after the first lower-cased. At most 255 characters
// of the path are looked at.
QString TitleFromModulePath(const QString& path);

// The application title: the task bar's name for the program and the caption of both
// message boxes. Formed from the running executable's path on the first call (the
// application object makes that call), the same for the rest of the run.
QString ApplicationTitle();

// Full path of the running executable, also before any QCoreApplication exists.
QString ExecutablePath();

// The application title as a line on standard error begins with it: quoted as
// EscapedText quotes, so an executable's name with control bytes in it cannot drive the
// terminal.
std::string DiagnosticTitle();
