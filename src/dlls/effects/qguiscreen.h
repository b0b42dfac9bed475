// CQGuiScreen ("qgui_screen", "qgui_screen_team"): a flat rectangle in the
// world on which the client shows an interactive UI panel. The server keeps
// which panel (an index into the "QguiScreen" string table), the rectangle's
// size, an overlay material (an index into "Materials", OVERLAY_MATERIAL_NONE
// for none), the attachment it hangs on and the screen flags. Screens made by
// code hang on a parent and reach the clients the parent reaches.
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

	void Precache() override;
	void Spawn() override;
	// "panelname" (also with a '#' suffix) and "angles" (turned so the screen faces along them).
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	// Settles the overlay material once the level's materials are known.
	void Activate() override;
	int UpdateTransmitState() override;
	// A parented screen goes to the clients its parent goes to.
	int ShouldTransmit(const CTransmitSelection &info) override;

	void SetPanelName(const char *pszName);
	// The panel name, or the empty text when the table does not hold it.
	const char *GetPanelName() const;
	void SetOverlayMaterial(const char *pszName);
	// The rectangle runs from the origin over width along x and height along y.
	void SetWorldSize(float flWidth, float flHeight);
	void SetAttachmentIndex(int nAttachment) { SetNetworked(m_nAttachmentIndex, nAttachment); }

	void SetActive(bool bActive);
	void SetTeamOnly(bool bTeamOnly);
	void SetViewModelAttached(bool bAttached);
	bool IsActive() const { return (m_fScreenFlags & SCREEN_FLAG_ACTIVE) != 0; }
	bool IsOwnerTeamOnly() const { return (m_fScreenFlags & SCREEN_FLAG_TEAM_ONLY) != 0; }
	bool IsViewModelAttached() const { return (m_fScreenFlags & SCREEN_FLAG_VIEWMODEL_ATTACHED) != 0; }
	// False only for a team-only screen whose owner is of another team than a real one.
	bool IsVisibleToTeam(int nTeam) const;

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
	void SetAnglesFromKey(const char *pszValue);
};

// A screen of the class showing the panel, made at the world origin, following
// the parent by bone merge at the attachment and owned by the owner.
CQGuiScreen *SpawnQGuiScreen(const char *pszClassName, const char *pszPanelName, CBaseEntity *pParent,
							 CBaseEntity *pOwner, int nAttachmentIndex);
// Removes the screen; nothing for null.
void RemoveQGuiScreen(CQGuiScreen *pScreen);
// Puts the panel name in the "QguiScreen" table ahead of the screens that show it.
void AddQGuiScreenName(const char *pszPanelName);
