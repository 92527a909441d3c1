#pragma once

#include <QIcon>

// The program icon with one image for every size desktops ask for (16 to 256
// pixels), each drawn at that size, so no window manager or task bar has to scale
// one. The 32 x 32 image is the resource "MAINICON".
QIcon ProgramIcon();
