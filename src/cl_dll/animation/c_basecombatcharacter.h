// C_BaseCombatCharacter: the client's mirror of a fighting character, a
// flexing animated entity with overlay layers. This first form holds what the entity
// code asks of one: the weapon in its hands and the placement of that
// weapon's attachments (1 is the muzzle), from which the character's tracers
// leave.
#pragma once

#include "cl_dll/animation/c_baseflex.h"
#include "game_shared/ammodef.h"

class C_BaseCombatWeapon;

class C_BaseCombatCharacter : public C_BaseFlex
{
public:
	CLASS_ALIASES(C_BaseCombatCharacter, C_BaseFlex);
	// The receive table "DT_BaseCombatCharacter" of the character classes.
	static RecvPropTable *GetRecvTable();

	C_BaseCombatCharacter *MyCombatCharacterPointer() override { return this; }

	// The weapon in hand; null when there is none.
	C_BaseEntity *GetActiveWeapon() const { return m_hActiveWeapon.Get(); }
	void SetActiveWeapon(C_BaseEntity *pWeapon) { m_hActiveWeapon = pWeapon; }

	// The world position and angles of the active weapon's attachment and true;
	// false, with the outputs untouched, without a weapon or that attachment.
	bool GetActiveWeaponAttachment(int attachment, Vector &origin, QAngle &angles);

	// Puts the weapon in hand (c_basecombatcharacterweapons.cpp): the weapon in
	// hand is put away first; the active weapon, when hidden, is drawn again.
	// False when nothing changed.
	virtual bool Weapon_Switch(C_BaseCombatWeapon *pWeapon, int viewModelIndex = 0);
	// Whether the weapon may be taken in hand: it has ammunition (or its type is
	// unlimited), can be drawn, and the weapon in hand can be put away.
	virtual bool Weapon_CanSwitchTo(C_BaseCombatWeapon *pWeapon);

	// Ammunition counts by type index (c_basecombatcharacterammo.cpp): an index
	// outside 0..31 counts 0 and is never changed; an unlimited type counts 999
	// and is never lowered.
	int GetAmmoCount(int ammoIndex) const;
	void RemoveAmmo(int count, int ammoIndex);
	void SetAmmoCount(int count, int ammoIndex);
	void RemoveAllAmmo();
	void SetNextAttack(float time) { m_flNextAttack = time; }

	// Received: the receive table addresses it directly.
	CBaseEntityHandle m_hActiveWeapon;
	int m_iAmmo[MAX_AMMO_TYPES] = {};
	float m_flNextAttack = 0.0f;
};
