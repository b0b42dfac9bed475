// C_BaseCombatCharacter: the client's mirror of a fighting character, a
// flexing animated entity with overlay layers. This first form holds what the entity
// code asks of one: the weapon in its hands and the placement of that
// weapon's attachments (1 is the muzzle), from which the character's tracers
// leave.
#pragma once

#include "cl_dll/animation/c_baseflex.h"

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

	// Received: the receive table addresses it directly.
	CBaseEntityHandle m_hActiveWeapon;
};
