// The fonts and places a HUD number panel publishes to the layout and
// animation scripts, registered the same way for every class that keeps its
// own copies of them (CHudNumericDisplay and CHudBaseTimer).
#pragma once

#include "qgui2/controls/panelanimationmap.h"

// Appends "NumberFont", "NumberGlowFont", "SmallNumberFont", "TextFont" and the
// text, digit and second-digit positions of TPanel's own members to its map.
template <class TPanel> void AddHudNumericLayoutVariables(qgui::PanelAnimationMap *pMap)
{
	qgui::AddPanelAnimationMember<&TPanel::m_hNumberFont>(pMap, "NumberFont", "m_hNumberFont", "qgui::HFont",
														  "HudNumbers");
	qgui::AddPanelAnimationMember<&TPanel::m_hNumberGlowFont>(pMap, "NumberGlowFont", "m_hNumberGlowFont",
															  "qgui::HFont", "HudNumbersGlow");
	qgui::AddPanelAnimationMember<&TPanel::m_hSmallNumberFont>(pMap, "SmallNumberFont", "m_hSmallNumberFont",
															   "qgui::HFont", "HudNumbersSmall");
	qgui::AddPanelAnimationMember<&TPanel::m_hTextFont>(pMap, "TextFont", "m_hTextFont", "qgui::HFont", "Default");
	qgui::AddPanelAnimationMember<&TPanel::text_xpos>(pMap, "text_xpos", "text_xpos", "proportional_float", "8");
	qgui::AddPanelAnimationMember<&TPanel::text_ypos>(pMap, "text_ypos", "text_ypos", "proportional_float", "20");
	qgui::AddPanelAnimationMember<&TPanel::digit_xpos>(pMap, "digit_xpos", "digit_xpos", "proportional_float", "50");
	qgui::AddPanelAnimationMember<&TPanel::digit_ypos>(pMap, "digit_ypos", "digit_ypos", "proportional_float", "2");
	qgui::AddPanelAnimationMember<&TPanel::digit2_xpos>(pMap, "digit2_xpos", "digit2_xpos", "proportional_float",
														"98");
	qgui::AddPanelAnimationMember<&TPanel::digit2_ypos>(pMap, "digit2_ypos", "digit2_ypos", "proportional_float",
														"16");
}
