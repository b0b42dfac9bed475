/*
 * Keeps a table of ammunition types and answers their damage, carry limits and effects by index.
 * AddAmmoTypeBase fills the common fields of the next slot; the AddAmmoType overload that called
 * it then stores the numbers and advances m_nAmmoIndex, which makes the slot visible to lookups. A
 * number is either stored outright or marked -1 and read from its console variable at each query.
 * Variables are looked up once, at registration, so they must exist in g_pCVar before a type names
 * them.
 */
#include "game_shared/ammodef.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#else
#include "dlls/entities/util/engineservices.h"
#endif
#include "interfaces/iqenginecvar.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// A number that names a console variable reads it on every call; a value
// beyond the int range reads as the nearest int.
int ReadNumber(int value, const ConVar *pVar)
{
	// -1 marks a number held by a variable: a stored 25 comes back as 25 whatever pVar is, while
	// -1 with a null pVar gives 0.
	if (value != -1)
		return value;
	return pVar ? FloatToIntTruncated(pVar->GetFloat()) : 0;
}

// Looks the variable up for the type; a name that finds none is reported.
void BindVariable(const char *pszAmmoName, const char *pszVarName, int &number, ConVar *&pVar)
{
	if (!pszVarName)
		return;
	pVar = g_pCVar ? g_pCVar->FindVar(pszVarName) : nullptr;
	if (!pVar)
		Msg("ERROR: Ammo (%s) found no CVar named (%s)\n", pszAmmoName, pszVarName);
	// Set even when the lookup failed, so that number then reads as 0.
	number = -1;
}
} // namespace

CAmmoDef::~CAmmoDef()
{
	// Registration starts at slot 1, so slot 0 never owns a name; slots not yet filled hold null,
	// which delete[] accepts.
	for (int i = 1; i < MAX_AMMO_TYPES; ++i)
		delete[] m_AmmoType[i].pszName;
}

bool CAmmoDef::AddAmmoTypeBase(const char *pszName, int damageType, int tracerType, int flags, int minSplashSize,
							   int maxSplashSize)
{
	// With 32 slots and slot 0 left out, the 31st type fills the table and further ones are
	// dropped without a message.
	if (m_nAmmoIndex == MAX_AMMO_TYPES)
		return false;
	AmmoType &type = m_AmmoType[m_nAmmoIndex];
	size_t length = strlen(pszName) + 1;
	// The table owns this copy, terminator included, so the caller's string need not outlive the
	// call.
	type.pszName = new char[length];
	memcpy(type.pszName, pszName, length);
	type.iDamageType = damageType;
	type.iTracerType = tracerType;
	type.iFlags = flags;
	type.iMinSplashSize = minSplashSize;
	type.iMaxSplashSize = maxSplashSize;
	return true;
}

void CAmmoDef::AddAmmoType(const char *pszName, int damageType, int tracerType, const char *pszPlayerDamageVar,
						   const char *pszNpcDamageVar, const char *pszMaxCarryVar, float physicsForceImpulse,
						   int flags, int minSplashSize, int maxSplashSize)
{
	if (!AddAmmoTypeBase(pszName, damageType, tracerType, flags, minSplashSize, maxSplashSize))
		return;
	AmmoType &type = m_AmmoType[m_nAmmoIndex];
	BindVariable(pszName, pszPlayerDamageVar, type.iPlayerDamage, type.pPlayerDamageVar);
	BindVariable(pszName, pszNpcDamageVar, type.iNpcDamage, type.pNpcDamageVar);
	BindVariable(pszName, pszMaxCarryVar, type.iMaxCarry, type.pMaxCarryVar);
	type.flPhysicsForceImpulse = physicsForceImpulse;
	++m_nAmmoIndex;
}

void CAmmoDef::AddAmmoType(const char *pszName, int damageType, int tracerType, int playerDamage, int npcDamage,
						   int maxCarry, float physicsForceImpulse, int flags, int minSplashSize, int maxSplashSize)
{
	if (!AddAmmoTypeBase(pszName, damageType, tracerType, flags, minSplashSize, maxSplashSize))
		return;
	AmmoType &type = m_AmmoType[m_nAmmoIndex];
	type.iPlayerDamage = playerDamage;
	type.iNpcDamage = npcDamage;
	type.iMaxCarry = maxCarry;
	type.flPhysicsForceImpulse = physicsForceImpulse;
	++m_nAmmoIndex;
}

int CAmmoDef::Index(const char *pszName) const
{
	if (!pszName)
		return -1;
	// The first match wins: a name registered twice resolves to its earlier slot, and the later
	// one can be reached only by index.
	for (int i = 1; i < m_nAmmoIndex; ++i)
	{
		if (Q_stricmp(m_AmmoType[i].pszName, pszName) == 0)
			return i;
	}
	return -1;
}

AmmoType *CAmmoDef::GetAmmoType(int index)
{
	// Unlike the getters below, this accepts index 0 and hands out that slot's record.
	return index >= 0 && index < m_nAmmoIndex ? &m_AmmoType[index] : nullptr;
}

int CAmmoDef::DamageType(int index) const
{
	return IsValid(index) ? m_AmmoType[index].iDamageType : 0;
}

int CAmmoDef::Flags(int index) const
{
	return IsValid(index) ? m_AmmoType[index].iFlags : 0;
}

int CAmmoDef::MinSplashSize(int index) const
{
	return IsValid(index) ? m_AmmoType[index].iMinSplashSize : 4;
}

int CAmmoDef::MaxSplashSize(int index) const
{
	return IsValid(index) ? m_AmmoType[index].iMaxSplashSize : 8;
}

int CAmmoDef::TracerType(int index) const
{
	return IsValid(index) ? m_AmmoType[index].iTracerType : 0;
}

float CAmmoDef::PhysicsForceImpulse(int index) const
{
	return IsValid(index) ? m_AmmoType[index].flPhysicsForceImpulse : 0.0f;
}

int CAmmoDef::PlayerDamage(int index) const
{
	return IsValid(index) ? ReadNumber(m_AmmoType[index].iPlayerDamage, m_AmmoType[index].pPlayerDamageVar) : 0;
}

int CAmmoDef::NpcDamage(int index) const
{
	return IsValid(index) ? ReadNumber(m_AmmoType[index].iNpcDamage, m_AmmoType[index].pNpcDamageVar) : 0;
}

int CAmmoDef::MaxCarry(int index) const
{
	return IsValid(index) ? ReadNumber(m_AmmoType[index].iMaxCarry, m_AmmoType[index].pMaxCarryVar) : 0;
}
