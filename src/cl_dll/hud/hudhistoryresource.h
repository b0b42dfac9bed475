// CHudHistoryResource: the HUD element "CHudHistoryResource" (panel
// "HudHistoryResource") that shows a short stack of recent pick-ups at the
// right edge of its panel: ammunition with the amount, weapons, items, and an
// ammo-full notice when ammunition is refused. Each entry fades out after
// "hud_drawhistory_time" seconds.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "game_shared/entitylist/ehandle.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"

class C_BaseCombatWeapon;
class CBitReader;
class CHudTexture;

// Kinds of history entry.
constexpr int HISTORY_PICKUP_EMPTY = 0;
constexpr int HISTORY_PICKUP_AMMO = 1;
constexpr int HISTORY_PICKUP_WEAPON = 2;
constexpr int HISTORY_PICKUP_ITEM = 3;
constexpr int HISTORY_PICKUP_AMMODENIED = 4;

// The characters of the ammo-full notice, its terminator included.
constexpr int HISTORY_AMMOFULL_LENGTH = 16;

class CHudHistoryResource : public CHudElement, public qgui::Panel
{
public:
	// One slot of the stack.
	struct HistoryItem_t
	{
		int m_iKind = HISTORY_PICKUP_EMPTY;
		// Shown until this game time.
		float m_flDisplayTime = 0.0f;
		int m_iCount = 0;
		// Ammunition type, weapon id, or 1 for items.
		int m_iId = 0;
		CHandle<C_BaseCombatWeapon> m_hWeapon;
		CHudTexture *m_pIcon = nullptr;
	};

	explicit CHudHistoryResource(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// The common insertion into the next slot.
	void AddToHistory(int iKind, int iId, C_BaseCombatWeapon *pWeapon, int iCount, CHudTexture *pIcon);
	// Once per weapon while its entry is shown; weapons whose data hide them from the history are left out.
	void AddWeaponToHistory(C_BaseCombatWeapon *pWeapon);
	// A pick-up of ammunition takes the place of a refusal of the same type.
	void AddAmmoToHistory(int iKind, int iAmmoType, int iCount);
	// An item by the name of its HUD texture; unknown names add nothing.
	void AddItemToHistory(int iKind, const char *pszTextureName, int iCount);
	// Kept for callers that set the gap; the gap comes from the layout script.
	void SetHistoryGap(int) {}

	// "AmmoDenied": a signed 16-bit ammunition type the player could not take.
	void MsgFunc_AmmoDenied(CBitReader &msg);
	// An item pick-up: the name of its HUD texture.
	void MsgFunc_ItemPickup(CBitReader &msg);

	void Init() override;
	void Reset() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

	const CUtlVector<HistoryItem_t> &GetHistory() const { return m_History; }
	int GetNextSlot() const { return m_iCurrentHistorySlot; }
	const wchar_t *GetAmmoFullMessage() const { return m_wcsAmmoFullMsg; }

private:
	CUtlVector<HistoryItem_t> m_History;
	int m_iCurrentHistorySlot = 0;
	bool m_bDoNotDraw = true;
	wchar_t m_wcsAmmoFullMsg[HISTORY_AMMOFULL_LENGTH] = {};

	float m_flHistoryGap = 0.0f;
	float m_flIconInset = 0.0f;
	float m_flTextInset = 0.0f;
	HFont m_hNumberFont = 0;
	HFont m_hTextFont = 0;
};
