// CHudTextureHandleProperty: the converter of panel variables of type
// "CHudTextureHandle", which hold a HUD texture record (CHudTexture *): scripts
// name the record, which the HUD manager looks up; null stands for none.
#pragma once

#include "qgui2/controls/panelanimationmap.h"

class CHudTextureHandleProperty final : public qgui::IPanelAnimationPropertyConverter
{
public:
	// Writes the record's short name under the variable's script name, "" for none.
	void GetData(qgui::Panel *pPanel, KeyValues *pKeyValues, qgui::PanelAnimationMapEntry *pEntry) override;
	// The record named under the script name; null for an unknown, empty or missing name.
	void SetData(qgui::Panel *pPanel, KeyValues *pKeyValues, qgui::PanelAnimationMapEntry *pEntry) override;
	// The record the entry's default text names, looked up as SetData does.
	void InitFromDefault(qgui::Panel *pPanel, qgui::PanelAnimationMapEntry *pEntry) override;
};
