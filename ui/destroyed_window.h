#pragma once

class QWidget;

// Ends the event loop, with exit code 0 as every other way of closing the window, when
// the X server destroys `window`'s native window at another client's request
// (XDestroyWindow, as `xdotool windowclose` sends it). Qt takes no notice of that and
// would go on running, idle, with nothing on the screen. A window Qt destroys itself is
// not taken for one destroyed from outside. Nothing happens on other platforms.
void QuitWhenDestroyedFromOutside(QWidget* window);
