#pragma once

#include <QFont>

// The windows are laid out for a font whose text "0" is this many pixels high: the
// design metrics. A form whose font measures otherwise scales its controls.
inline constexpr int kDesignTextHeight = 13;

// The family the forms ask for.
inline constexpr const char* kDesignFontFamily = "MS Sans Serif";

// Where Debian's fonts-wine puts a free TrueType of the design family; fontconfig does
// not look in that folder. It holds bitmap strikes only.
inline constexpr const char* kDesignFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// The scalable face drawn in place of a bitmap face wherever the bitmap cannot be drawn
// (from Debian's fonts-dejavu-extra). At the design sizes its line height is the
// design face's 13 pixels, every caption fits its button and the bold label stays
// within its designed 426 pixels, so nothing of the layout moves.
inline constexpr const char* kScalableFontFamily = "DejaVu Sans Condensed";

// Makes the design family available to Qt: when fontconfig does not offer it, the file
// above is registered with the application's font database. Without the file nothing
// happens and fontconfig's substitute is used. Safe to call repeatedly; needs a
// QGuiApplication.
void EnsureDesignFont();

// The height of the text "0" in `font`: the cell height (ascent plus descent), which is
// what the layout's design height of 13 means, not the height of the glyph's ink.
int TextHeight(const QFont& font);

// Whether `font` resolves to a face of bitmap strikes only.
bool IsBitmapFace(const QFont& font);

// The font to draw `designed` with on a screen of device pixel ratio `ratio`. Qt
// measures text at the logical size and draws it scaled by the ratio; a bitmap face
// cannot follow (its glyphs stay at the strike's size while the advances grow), so it
// is drawn only at ratio 1. Elsewhere the answer is the scalable face, same weight and
// style, at the largest pixel size whose line height does not exceed the designed
// font's. A scalable `designed` comes back unchanged at any ratio.
QFont FontForRatio(const QFont& designed, qreal ratio);
