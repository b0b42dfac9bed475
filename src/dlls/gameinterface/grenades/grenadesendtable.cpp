// DT_BaseGrenade: the grenade's damage, radius, whether it is live, its
// thrower, its velocity, the low bits of its flags and its hit cool-down, after
// the combat character's table. Every kind sends as "CBaseGrenade".
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/gameinterface/grenades/basegrenade.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseCombatCharacter;

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BaseGrenade)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseCombatCharacter),
	MakeSendPropFloat("m_flDamage", offsetof(CBaseGrenade, m_flDamage), sizeof(float), 10, SENDFLAG_ROUNDDOWN, 0.0f,
					  256.0f),
	MakeSendPropFloat("m_DmgRadius", offsetof(CBaseGrenade, m_DmgRadius), sizeof(float), 10, SENDFLAG_ROUNDDOWN, 0.0f,
					  1024.0f),
	SendPropBool("m_bIsLive", offsetof(CBaseGrenade, m_bIsLive), sizeof(bool)),
	SendPropEHandle("m_hThrower", offsetof(CBaseGrenade, m_hThrower)),
	MakeSendPropVector("m_vecVelocity", offsetof(CBaseGrenade, m_vecVelocity), sizeof(Vector), 0, SENDFLAG_NOSCALE,
					   0.0f, 0.0f),
	MakeSendPropInt("m_fFlags", offsetof(CBaseGrenade, m_fFlags), sizeof(int), 9, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_flNextAttack", offsetof(CBaseGrenade, m_flNextAttack), sizeof(float)),
SEND_TABLE_END(DT_BaseGrenade);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBaseGrenade, DT_BaseGrenade)
