// C_BaseCombatCharacter: the client's mirror of a fighting character, a
// flexing animated entity with overlay layers: the weapons it carries and the
// one in its hands (whose attachment 1, the muzzle, its tracers leave from),
// its ammunition counts, blood colour and next-attack time.
#pragma once

#include "cl_dll/animation/c_baseflex.h"
#include "game_shared/ammodef.h"

class C_BaseCombatWeapon;

constexpr int MAX_COMBAT_AMMO_TYPES = MAX_AMMO_TYPES;
constexpr int MAX_COMBAT_WEAPONS = 48;

class C_BaseCombatCharacter : public C_BaseFlex
{
public:
	CLASS_ALIASES(C_BaseCombatCharacter, C_BaseFlex);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();
	// The receive table "DT_BaseCombatCharacter" of the character classes.
	static RecvPropTable *GetRecvTable();

	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseCombatCharacter"; }
	bool IsBaseCombatCharacter() override { return true; }
	C_BaseCombatCharacter *MyCombatCharacterPointer() override { return this; }

	// The weapon in hand; null when there is none.
	virtual C_BaseEntity *GetActiveWeapon() const { return m_hActiveWeapon.Get(); }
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

	int BloodColor() override { return m_bloodColor; }
	void SetBloodColor(int color) { m_bloodColor = color; }
	// The carried weapon of slot 0..47; null for another slot, an empty or a stale handle.
	C_BaseEntity *GetWeapon(int slot) const;
	// The first carried weapon, by slot, of the class name (letter case counts)
	// and the sub-type; null when none is.
	C_BaseCombatWeapon *Weapon_OwnsThisType(const char *pszClassName, int subType = 0) const;

	// Ammunition by type index; an index outside 0..31 is no ammunition: it
	// counts 0 and removing or setting does nothing. -1 counts 0; an unlimited
	// type counts 999 and is never lowered.
	int GetAmmoCount(int ammoIndex) const;
	int GetAmmoCount(const char *pszAmmoName) const;
	void RemoveAmmo(int count, int ammoIndex);
	void RemoveAmmo(int count, const char *pszAmmoName);
	void SetAmmoCount(int count, int ammoIndex);
	void RemoveAllAmmo();

	void SetNextAttack(float time) { m_flNextAttack = time; }

	// Time before which the character may not attack (the local player's).
	float m_flNextAttack = 0.0f;
	int m_bloodColor = 0;
	int m_iAmmo[MAX_COMBAT_AMMO_TYPES] = {};
	CBaseEntityHandle m_hMyWeapons[MAX_COMBAT_WEAPONS];
	// Received: the receive table addresses it directly.
	CBaseEntityHandle m_hActiveWeapon;
};
