// The shared making of the client's global screen panels: the once-only
// registration of a panel class's message and animation maps, the look-up of
// those maps, and the set-up of a panel that is on the screen only to draw:
// hidden until its tick shows it, without a cursor, taking neither keyboard
// nor mouse input and painting no background.
#pragma once

#include "interfaces/qguihandles.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

namespace qgui
{
class Panel;
}

// Registers the maps of panel class T, named T::GetPanelClassName() under
// T::GetPanelBaseClassName(), the first time it runs for T.
template <class T> void RegisterScreenPanelMaps()
{
	[[maybe_unused]] static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap(T::GetPanelClassName(), T::GetPanelBaseClassName());
		qgui::RegisterPanelAnimationMap(T::GetPanelClassName(), T::GetPanelBaseClassName());
		return true;
	}();
}

// The message map of panel class T, looked up once.
template <class T> qgui::PanelMessageMap *ScreenPanelMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap(T::GetPanelClassName());
	return s_pMap;
}

// The animation map of panel class T, looked up once.
template <class T> qgui::PanelAnimationMap *ScreenPanelAnimationMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap(T::GetPanelClassName());
	return s_pMap;
}

// The surface's screen size; 0 x 0 without a surface.
void GetScreenPanelScreenSize(int &nWide, int &nTall);

// Puts the panel under the parent (by handle), hidden, without a cursor,
// taking neither keyboard nor mouse input, painting no background, in the
// foreground colour, and asks for its tick every nTickIntervalMs. Its place
// and size are the caller's.
void SetUpScreenPanel(qgui::Panel &panel, HPanel parent, Color fgColor, int nTickIntervalMs);
// The same, with the panel covering the whole screen.
void SetUpFullScreenPanel(qgui::Panel &panel, HPanel parent, Color fgColor, int nTickIntervalMs);
