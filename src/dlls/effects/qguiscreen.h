// CQGuiScreen: a flat rectangle in the world on which the client shows an
// interactive UI panel. The server keeps which panel (an index into the
// "QguiScreen" string table), the rectangle's size, an overlay material (an
// index into "Materials", OVERLAY_MATERIAL_NONE for none) and the screen flags.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CQGuiScreen : public CBaseEntity
{
public:
	CLASS_ALIASES(CQGuiScreen, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int OVERLAY_MATERIAL_NONE = 1023;
	static constexpr int SCREEN_FLAG_ACTIVE = 0x01;
	static constexpr int SCREEN_FLAG_TEAM_ONLY = 0x02;
	static constexpr int SCREEN_FLAG_VIEWMODEL_ATTACHED = 0x04;

	void SetActive(bool bActive);
	void SetTeamOnly(bool bTeamOnly);
	void SetViewModelAttached(bool bAttached);
	bool IsActive() const { return (m_fScreenFlags & SCREEN_FLAG_ACTIVE) != 0; }
	bool IsOwnerTeamOnly() const { return (m_fScreenFlags & SCREEN_FLAG_TEAM_ONLY) != 0; }
	bool IsViewModelAttached() const { return (m_fScreenFlags & SCREEN_FLAG_VIEWMODEL_ATTACHED) != 0; }

	void InputSetActive(inputparams_t &params);
	void InputSetInactive(inputparams_t &params);

	string_t m_strOverlayMaterial = STRING_NONE;
	float m_flWidth = 0.0f;
	float m_flHeight = 0.0f;
	int m_nPanelName = 0;
	int m_nAttachmentIndex = 0;
	int m_nOverlayMaterial = OVERLAY_MATERIAL_NONE;
	int m_fScreenFlags = 0;

private:
	// Sets or clears one screen flag, marking the network state only on a change.
	void SetScreenFlag(int nFlag, bool bSet);
};
