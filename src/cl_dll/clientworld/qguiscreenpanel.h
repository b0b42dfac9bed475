// CQGuiScreenPanel: the panel type "qgui_screen_panel" of in-world screens,
// made by the panel meta-class manager from a definition of
// "scripts/qgui_screens.txt": its size ("pixelswide", "pixelshigh"), its
// controls' resource file ("resfile") and whether its screen takes the
// player's input ("acceptsinput"). Its resource file may hold material images
// and buttons.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "qgui2/controls/editablepanel.h"

class KeyValues;

// What a screen hands the panel it makes.
struct QGuiScreenInitData_t
{
	C_BaseEntity *m_pScreenEntity = nullptr;
};

class CQGuiScreenPanel : public qgui::EditablePanel
{
public:
	CQGuiScreenPanel(qgui::Panel *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// "MaterialImage" and "MaterialButton" are the bitmap panel and the bitmap
	// button; other names are the editable panel's controls.
	qgui::Panel *CreateControlByName(const char *pszControlName) override;

	// False (the panel is not wanted) for a width or height below 1.
	virtual bool InitFromScript(KeyValues *pKeyValues, QGuiScreenInitData_t *pInitData);

	CBaseEntityHandle m_hScreenEntity;
};
