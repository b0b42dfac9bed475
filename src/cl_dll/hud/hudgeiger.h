// CHudGeiger: the Geiger counter of the HUD. It clicks when the server reports
// radiation nearby, more often and louder the nearer the source; it draws
// nothing, its paint only decides whether to beep. The range comes from the
// user message "Geiger" (one byte, the range divided by 4).
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "qgui2/controls/panel.h"

class CBitReader;

class CHudGeiger : public CHudElement, public qgui::Panel
{
public:
	explicit CHudGeiger(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Hooks "Geiger" and forgets the range.
	void Init() override;
	// Only while some radiation is in range: 0 < range < 1000.
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The beep decision, at most one every 0.06 s of game time.
	void Paint() override;

	// The reader of "Geiger": range := byte x 4.
	void MsgFunc_Geiger(CBitReader &msg);
	int GetRange() const { return m_iGeigerRange; }

private:
	// World units to the radiation source; 0 for none.
	int m_iGeigerRange = 0;
	float m_flLastSoundTestTime = -9999.0f;
};
