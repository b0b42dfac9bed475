// CBaseHudWeaponSelection: the input and bookkeeping half of a weapon-selection
// HUD. It keeps whether the selection shows, which weapon is highlighted and
// when the player last touched it, sends the slot keys to an open HUD menu or
// to the weapon buckets, turns the attack buttons into "choose" while it shows
// and confirms or refuses the choice with sounds. Drawing and walking the
// buckets are a derived selection's.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "game_shared/entitylist/ehandle.h"

class C_BaseCombatWeapon;

class CBaseHudWeaponSelection : public CHudElement
{
public:
	// Makes itself the one weapon selection GetHudWeaponSelection answers.
	explicit CBaseHudWeaponSelection(const char *pszElementName);
	~CBaseHudWeaponSelection() override;

	void Init() override;
	// Loads the HUD icons of every weapon the local player holds.
	void VidInit() override;
	void Reset() override;
	// The attack buttons: they leave an in-world screen's use, or choose the highlighted weapon.
	void ProcessInput() override;
	// Closes itself while the HUD menu takes the slot keys.
	bool ShouldDraw() override;

	virtual void ShowSelection() { m_bSelectionVisible = true; }
	virtual void HideSelection() { m_bSelectionVisible = false; }
	// Closes an open selection with its sound; a closed one lets the key fall through to the game menu ("escape").
	virtual void CancelWeaponSelection();
	virtual void CycleToNextWeapon() = 0;
	virtual void CycleToPrevWeapon() = 0;
	// The local player's last weapon is taken in hand by the next user command.
	virtual void SwitchToLastWeapon();
	// The weapon a derived selection keeps at that bucket and position; null for none.
	virtual C_BaseCombatWeapon *GetWeaponInSlot(int iSlot, int iSlotPos) = 0;
	virtual void SelectWeaponSlot(int iSlot) = 0;
	// The weapon of the bucket shown first: the lowest position up to 20 among those visible in the selection.
	virtual C_BaseCombatWeapon *GetFirstPos(int iSlot);
	// The selectable weapon of the bucket at or after the position; null past position 19 or bucket 5.
	virtual C_BaseCombatWeapon *GetNextActivePos(int iSlot, int iSlotPos);
	// The highlighted weapon is taken in hand by the next user command.
	virtual void SetWeaponSelected();
	// Chooses the highlighted weapon, or refuses it with the deny sound.
	virtual void SelectWeapon();
	virtual C_BaseCombatWeapon *GetSelectedWeapon() = 0;
	// Tells the pick-up history of the weapon.
	virtual void OnWeaponPickup(C_BaseCombatWeapon *pWeapon);
	virtual bool IsInSelectionMode() { return m_bSelectionVisible; }
	// A slot key: the HUD menu's item while the menu is open, else the bucket.
	virtual void SelectSlot(int iSlot);
	// The HUD menu is open and so takes the slot keys.
	virtual bool IsHudMenuTakingInput();
	virtual bool IsHudMenuPreventingWeaponSelection() { return IsHudMenuTakingInput(); }
	// 0 when the key closed the open selection (its binding is "cancelselect"), else 1.
	virtual int KeyInput(int down, int keynum, const char *pszCurrentBinding);
	virtual bool IsSelectionShown() { return IsInSelectionMode(); }

	float GetSelectionTime() const { return m_flSelectionTime; }
	// Marks the player's last touch of the selection.
	void TouchSelection();

protected:
	float m_flSelectionTime = 0.0f;
	bool m_bSelectionVisible = false;
	// The highlighted weapon; the invalid handle for none.
	CHandle<C_BaseCombatWeapon> m_hSelectedWeapon;
};

// The one weapon selection made last; null while there is none.
CBaseHudWeaponSelection *GetHudWeaponSelection();

// The entry points of the selection's commands. This game binds them to no
// console command; a derived selection or a developer binding calls them.
// Slot keys 1 to 9, 0 and 10.
void HudWeaponSelectSlot(int iSlot);
void HudWeaponCancelSelection();
// The next and previous weapons and the last weapon, while the selection may draw and the HUD menu allows.
void HudWeaponNextWeapon();
void HudWeaponPrevWeapon();
void HudWeaponLastWeapon();
