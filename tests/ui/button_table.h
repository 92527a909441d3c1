#pragma once

// The 24 conversion buttons as the window is designed: name, caption, Tag (the conversion
// code) and place in the client area, each 90 x 25 pixels, TabOrder Tag + 1. Written out
// by hand, so that a test comparing the window with it checks the window against its
// design rather than against the code that builds it. Shared by the tests and the
// start-up benchmark's bare window.

#include <array>

struct DesignedButton {
    const char* name;
    const char* caption;
    int tag;
    int left;
    int top;
    // What a screen reader says after the caption.
    const char* description;
};

inline constexpr int kButtonWidth = 90;
inline constexpr int kButtonHeight = 25;

inline constexpr std::array<DesignedButton, 24> kDesignedButtons = {{
    {"BitBtn1", "in to mm", 0, 38, 80, "Converts inches to millimetres."},
    {"BitBtn2", "mm to in", 1, 142, 80, "Converts millimetres to inches."},
    {"BitBtn3", "yd to m", 2, 238, 80, "Converts yards to metres."},
    {"BitBtn4", "m to yd", 3, 334, 80, "Converts metres to yards."},
    {"BitBtn5", "mile to km", 4, 38, 120, "Converts miles to kilometres."},
    {"BitBtn6", "km to mile", 5, 142, 120, "Converts kilometres to miles."},
    {"BitBtn7", "acre to ha", 6, 238, 120, "Converts acres to hectares."},
    {"BitBtn8", "ha to acre", 7, 334, 120, "Converts hectares to acres."},
    {"BitBtn9", "oz to g", 8, 38, 160, "Converts ounces to grams."},
    {"BitBtn10", "g to oz", 9, 142, 160, "Converts grams to ounces."},
    {"BitBtn11", "lb to kg", 10, 238, 160, "Converts pounds to kilograms."},
    {"BitBtn12", "kg to lb", 11, 334, 160, "Converts kilograms to pounds."},
    {"BitBtn13", "stone to kg", 12, 38, 200, "Converts stones to kilograms."},
    {"BitBtn14", "kg to stone", 13, 142, 200, "Converts kilograms to stones."},
    {"BitBtn15", "UK gal to l", 14, 238, 200, "Converts UK gallons to litres."},
    {"BitBtn16", "l to UK gal", 15, 334, 200, "Converts litres to UK gallons."},
    {"BitBtn17", "US gal to l", 16, 38, 240, "Converts US gallons to litres."},
    {"BitBtn18", "l to US gal", 17, 142, 240, "Converts litres to US gallons."},
    {"BitBtn19", "Farenheit to Cels", 18, 238, 240,
     "Converts degrees Fahrenheit to degrees Celsius."},
    {"BitBtn20", "Cels to Farenheit", 19, 334, 240,
     "Converts degrees Celsius to degrees Fahrenheit."},
    {"BitBtn21", "Hp to W", 20, 38, 280, "Converts horsepower to watts."},
    {"BitBtn22", "W to HP", 21, 142, 280, "Converts watts to horsepower."},
    {"BitBtn23", "cal to J", 22, 238, 280, "Converts calories to joules."},
    {"BitBtn24", "J to cal", 23, 334, 280, "Converts joules to calories."},
}};
