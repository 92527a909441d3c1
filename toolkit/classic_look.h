#pragma once

// The classic look (Qt's "Windows" style) and the program icon "MAINICON" for every
// window; needs a QApplication.
void ApplyClassicLookAndIcon();
