// What prediction keeps of a combat character for every predicted command: its
// ammunition, next attack time and weapons, as the server sends them.
#include "cl_dll/animation/c_basecombatcharacter.h"

PREDDESC_BEGIN(C_BaseCombatCharacter)
	PREDDESC_ARRAY(m_iAmmo, FIELD_INTEGER, MAX_COMBAT_AMMO_TYPES, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flNextAttack, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_hActiveWeapon, FIELD_EHANDLE, FIELDFLAG_NETWORKED),
	PREDDESC_ARRAY(m_hMyWeapons, FIELD_EHANDLE, MAX_COMBAT_WEAPONS, FIELDFLAG_NETWORKED),
PREDDESC_END(C_BaseCombatCharacter)
