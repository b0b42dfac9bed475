// qgui::ISurface: the engine's UI surface ("QGUI_Surface030") as the client's
// panels paint on it: screen size, fonts by name and their sizes, character
// widths, and text at a position in a colour. The client's UI start-up
// installs the engine's surface; qgui::surface() answers null until then.
#pragma once

#include "interfaces/iqguisurface.h"

namespace qgui
{
using HFont = ::HFont;
using ISurface = IQGuiSurface;

// The installed surface; null for none.
ISurface *surface();
void SetSurface(ISurface *pSurface);
} // namespace qgui
