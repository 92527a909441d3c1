#pragma once

#include <QFont>

// The windows are laid out for a font whose text "0" is this many pixels high: the
// design metrics. A form whose font measures otherwise scales its controls.
inline constexpr int kDesignTextHeight = 13;

// The family the forms ask for.
inline constexpr const char* kDesignFontFamily = "MS Sans Serif";

// Where Debian's fonts-wine puts a free TrueType of the design family; fontconfig does
// not look in that folder.
inline constexpr const char* kDesignFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// Makes the design family available to Qt: when fontconfig does not offer it, the file
// above is registered with the application's font database. Without the file nothing
// happens and fontconfig's substitute is used. Safe to call repeatedly; needs a
// QGuiApplication.
void EnsureDesignFont();

// The height of the text "0" in `font`: the cell height (ascent plus descent), which is
// what the layout's design height of 13 means, not the height of the glyph's ink.
int TextHeight(const QFont& font);
