#pragma once

#include <QFont>

// The window is laid out for a font whose text "0" is this many pixels high: the design
// metrics. A window whose font measures otherwise scales its controls.
inline constexpr int kDesignTextHeight = 13;

// The design face. Debian's fonts-wine has a free TrueType of it, bitmap strikes only,
// in a folder fontconfig does not look in: /usr/share/wine/fonts. The file is looked up
// in the XDG data folders (XDG_DATA_HOME, then XDG_DATA_DIRS, /usr/share by default),
// as data files are.
inline constexpr const char* kDesignFontFamily = "MS Sans Serif";
inline constexpr const char* kDesignFontFile = "wine/fonts/ms_sans_serif.ttf";
inline constexpr const char* kDesignFontPackage = "fonts-wine";

// The scalable face drawn wherever the bitmap face cannot be (from Debian's
// fonts-dejavu-extra). At 11 px its line height is the design face's 13, every caption
// fits its button and the bold label stays within its designed 426 pixels.
inline constexpr const char* kScalableFontFamily = "DejaVu Sans Condensed";

// The design face at `pixelSize`, bold or not: what the form description asks for.
QFont DesignFont(int pixelSize, bool bold = false);

// Whether the design face can be drawn: fontconfig offers it, or its file, found in the
// XDG data folders, is registered with the application's fonts. Looked up once; when the
// face is missing, one line on standard error names the package that brings it. Needs a
// QGuiApplication.
bool DesignFaceAvailable();

// The height of the text "0" in `font`: the cell height (ascent plus descent), which is
// what the layout's design height of 13 means, not the height of the glyph's ink.
int TextHeight(const QFont& font);

// The font to draw `designed` with on a screen of device pixel ratio `ratio`. Qt
// measures text at the logical size and draws it scaled by the ratio; a bitmap face
// cannot follow (its glyphs stay at the strike's size while the advances grow), so the
// design face is drawn only at ratio 1, and only when it is there. Otherwise the answer
// is the scalable face, same weight, at the largest pixel size whose line height does
// not exceed the design metrics.
QFont FontForRatio(const QFont& designed, qreal ratio);
