#pragma once

class QString;
class QWidget;

// What the window needs from the accessibility bridge beyond Qt's defaults.

// Before the QApplication is created: a screen reader started after the program must
// still find it.
void PrepareAccessibility();

// Once, after the QApplication is created and before any window: the field's interface
// that answers every text query, a window exposed as a frame.
void InstallAccessibility();

// Has a screen reader speak `text` (the converted value) once, as coming from `source`,
// without moving the focus or changing anything drawn.
void AnnounceResult(QWidget* source, const QString& text);
