#pragma once

#include <QIcon>

// The window's program icon with one image for every size task bars and switchers
// draw from a window (16 to 64 pixels), each drawn at that size, so none has to scale
// one. The 32 x 32 image is the resource "MAINICON". The icon theme holds every size
// up to 256 pixels and the scalable one.
QIcon ProgramIcon();
