#pragma once

#include <array>
#include <string_view>

#include <QString>

#include "conversion/conversion_table.h"

// The words a screen reader hears of each conversion, keyed by its code: the window's,
// not the core's (the batch tool speaks none of them).
struct ReaderWords {
    ConversionCode code;
    // The direction in words, for what a screen reader says after the caption, which
    // abbreviates ("l to UK gal", "Hp to W").
    std::string_view description;
    // The unit of the result, for one and for any other number, as a screen reader says
    // it after a converted value: "1 litre", "304.8 millimetres", "2 stone".
    std::string_view unit;
    std::string_view units;
};

// The words, indexed by code.
const std::array<ReaderWords, kConversionCount>& ConversionWords() noexcept;

// What a reader hears after the caption of the button of `code` (below kConversionCount):
// "Converts inches to millimetres.". A verb first: Orca 48 drops a description too like
// the name, and the bare direction ("acres to hectares" under "acre to ha") was.
QString ButtonDescription(ConversionCode code);

// What a listener hears after a press of `code` left `text` in the field: the text and
// the unit it is in, "304.8 millimetres", so that chained conversions need no
// remembering which way the last one went; "1 litre" for exactly 1 or -1. Codes beyond
// the table leave the number as it was, in no unit: the text alone.
QString ResultAnnouncement(const QString& text, ConversionCode code);
