/*
 * Gathers successive hits on one target into a single global record and hands it over as one
 * damage event. AccumulateMultiDamage flushes the record when a hit names another target, starts
 * it anew and adds the hit. The last target's damage stays pending until FlushMultiDamage is
 * called, so a volley has to end with a flush.
 */
#include "game_shared/multidamage.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#else
#include "dlls/entities/base/baseentity.h"
#include "dlls/effects/tempents/itempentssystem.h"
#endif
#include "dlls/entities/util/zerovector.h"
#include "ostrum0/dbg.h"

CMultiDamage g_MultiDamage;

namespace
{
int g_nZeroForceWarnings = 0;
} // namespace

void CMultiDamage::Init()
{
	// Assigning through the base reference resets the inherited damage fields; the target needs
	// its own reset.
	static_cast<CTakeDamageInfo &>(*this) = CTakeDamageInfo();
	m_hTarget = nullptr;
}

void CMultiDamage::Begin(const CTakeDamageInfo &info, CBaseEntity *pTarget)
{
	// The sums start at zero because the caller passes the same hit to Accumulate next; copying
	// its damage here would count it twice.
	const Vector zero(0.0f, 0.0f, 0.0f);
	Set(info.GetInflictor(), info.GetAttacker(), zero, zero, zero, 0.0f, info.GetDamageType(),
		info.GetCustomKillType());
	m_flMaxDamage = 0.0f;
	m_hTarget = pTarget;
}

void CMultiDamage::Accumulate(const CTakeDamageInfo &info)
{
	// Type, damage and force build up, while positions and ammo type are those of the latest hit.
	// Hits of 10 and 15 give damage 25 and maximum 15.
	AddDamageType(info.GetDamageType());
	AddDamage(info.GetDamage());
	AddDamageForce(info.GetDamageForce());
	SetDamagePosition(info.GetDamagePosition());
	SetReportedPosition(info.GetReportedPosition());
	if (info.GetDamage() > m_flMaxDamage)
		m_flMaxDamage = info.GetDamage();
	SetAmmoType(info.GetAmmoType());
}

void ClearMultiDamage()
{
	g_MultiDamage.Init();
}

void AccumulateMultiDamage(const CTakeDamageInfo &info, CBaseEntity *pTarget)
{
	if (!pTarget)
		return;
	if (pTarget != g_MultiDamage.GetTarget())
	{
		FlushMultiDamage();
		g_MultiDamage.Begin(info, pTarget);
	}
	g_MultiDamage.Accumulate(info);

	int type = g_MultiDamage.GetDamageType();
	if (type == 0 || (type & DMG_NO_FORCE_MASK) != 0)
		return;
	bool zeroForce = IsZeroVector(g_MultiDamage.GetDamageForce());
	bool zeroPosition = IsZeroVector(g_MultiDamage.GetDamagePosition());
	if (!zeroForce && !zeroPosition)
		return;
	// Limits the console output: the first nine faulty records are reported, later ones are
	// silent.
	if (++g_nZeroForceWarnings >= 10)
		return;
	if (zeroForce)
		Msg("AddMultiDamage:  g_MultiDamage.GetDamageForce() == vec3_origin\n");
	if (zeroPosition)
		Msg("AddMultiDamage:  g_MultiDamage.GetDamagePosition() == vec3_origin\n");
}

#ifdef CLIENT_DLL
// The client deals no damage: flushing only clears the accumulator.
void FlushMultiDamage()
{
	ClearMultiDamage();
}
#else
void FlushMultiDamage()
{
	CBaseEntity *pTarget = g_MultiDamage.GetTarget();
	if (!pTarget)
		return;
	// Effects made while the damage is handled reach every client, the shooter's too.
	CBaseEntity *pPreviousHost = g_TempEnts ? g_TempEnts->GetSuppressHost() : nullptr;
	IPredictionSystem::SetSuppressedHost(nullptr);
	// The target gets a copy, so changes to the global record during TakeDamage don't reach the
	// event being handled.
	CTakeDamageInfo info = g_MultiDamage;
	pTarget->TakeDamage(info);
	IPredictionSystem::SetSuppressedHost(pPreviousHost);
	ClearMultiDamage();
}
#endif

DATADESC_BEGIN(CMultiDamage)
	DATADESC_MEMBER(m_hTarget, FIELD_EHANDLE),
DATADESC_END(CMultiDamage)
