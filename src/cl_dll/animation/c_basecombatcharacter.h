// C_BaseCombatCharacter: the client's mirror of a fighting character, a
// flexing animated entity with overlay layers: the weapons it carries and the
// one in its hands (whose attachment 1, the muzzle, its tracers leave from),
// its ammunition counts, blood colour and next-attack time.
#pragma once

#include "cl_dll/animation/c_baseflex.h"

constexpr int MAX_COMBAT_AMMO_TYPES = 32;
constexpr int MAX_COMBAT_WEAPONS = 48;
// The carry limit of an ammunition type nobody runs out of, and the count it shows.
constexpr int AMMO_CARRY_UNLIMITED = -2;
constexpr int AMMO_COUNT_UNLIMITED = 999;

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

	int BloodColor() const { return m_bloodColor; }
	void SetBloodColor(int color) { m_bloodColor = color; }
	// The carried weapon of slot 0..47; null for another slot, an empty or a stale handle.
	C_BaseEntity *GetWeapon(int slot) const;

	// Ammunition by type index; an index outside 0..31 is no ammunition: it
	// counts 0 and removing or setting does nothing. -1 counts 0; an unlimited
	// type counts 999 and is never lowered.
	int GetAmmoCount(int ammoIndex) const;
	int GetAmmoCount(const char *pszAmmoName) const;
	void RemoveAmmo(int count, int ammoIndex);
	void RemoveAmmo(int count, const char *pszAmmoName);
	void SetAmmo(int count, int ammoIndex);
	void RemoveAllAmmo();

	// Time before which the character may not attack (the local player's).
	float m_flNextAttack = 0.0f;
	int m_bloodColor = 0;
	int m_iAmmo[MAX_COMBAT_AMMO_TYPES] = {};
	CBaseEntityHandle m_hMyWeapons[MAX_COMBAT_WEAPONS];
	// Received: the receive table addresses it directly.
	CBaseEntityHandle m_hActiveWeapon;
};
