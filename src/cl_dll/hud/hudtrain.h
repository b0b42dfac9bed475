// CHudTrain: the HUD's place for the speed setting of a train the player
// drives. It keeps the setting the "Train" message gives and is drawable
// only while that setting is not 0; it draws nothing.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "qgui2/controls/panel.h"

class CBitReader;

class CHudTrain : public CHudElement, public qgui::Panel
{
public:
	explicit CHudTrain(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void Init() override;
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;

	// The "Train" message: one byte, the speed setting (0: no train control).
	void MsgFunc_Train(CBitReader &msg);
	int GetTrainPosition() const { return m_iPos; }

private:
	int m_iPos = 0;
};
