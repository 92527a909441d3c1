#pragma once

// A log-off ends the session's programs with SIGTERM, and SIGHUP when their terminal goes;
// either ends this program at once with exit code 0, as closing its window does. There
// is nothing to save, and the window is not taken down first: its teardown talks to the
// display, and a display that no longer answers would hold the end for ever.
// A signal the caller set to be ignored (nohup) stays ignored.

// Installs the handlers; call first thing in main.
void HandleSessionEnd() noexcept;
