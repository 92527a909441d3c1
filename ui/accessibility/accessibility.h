#pragma once

// What screen readers need beyond Qt's own, one unit of this folder per mend, each headed
// by what it mends, the Qt and Orca versions it was measured on and the test that shows
// it. Only this folder installs accessibility factories.

// Before the QApplication is created: a screen reader started after the program must
// still find it.
void PrepareAccessibility();

// Once, after the QApplication is created and before any widget (Qt keeps the first
// interface it makes for an object): every factory of this folder, and a reader that
// starts listening told where the focus is.
void InstallAccessibility();
