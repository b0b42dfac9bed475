// Melee attacks of combat characters: a hull swept in front of the attacker,
// hurting what the melee filter lets it reach.
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/combat/tracefiltermelee.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

ConVar ai_show_hull_attacks("ai_show_hull_attacks", "0");

namespace
{
constexpr unsigned int MASK_MELEE_SWEEP = 0x600400B;
constexpr int DMG_MELEE = DMG_MELEE_CUT;
} // namespace

// Stores pointers, not copies, to the attacker and the damage info, so both must outlive the trace
// that uses the filter.
CTraceFilterMelee::CTraceFilterMelee(CBaseEntity *pAttacker, int collisionGroup, const CTakeDamageInfo *pDamageInfo,
									 float forceScale, bool bDamageAnyNPC)
	: CTraceFilterEntity(pAttacker, collisionGroup), m_pAttacker(pAttacker), m_nCollisionGroup(collisionGroup),
	  m_pDamageInfo(pDamageInfo), m_flForceScale(forceScale), m_bDamageAnyNPC(bDamageAnyNPC)
{
}

// Deals the damage while the trace is still running. A false answer lets the sweep go on past the
// entity, even one just hurt; true stops it there and leaves the victim in m_pHit for
// CheckTraceHullAttack to return.
bool CTraceFilterMelee::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (!StandardFilterRules(pHandleEntity, contentsMask))
		return false;
	if (!PassServerEntityFilter(pHandleEntity, m_pAttacker))
		return false;
	if (UTIL_IsStaticProp(pHandleEntity))
		return false;
	// World geometry and other handles without an entity end here; the lines below dereference
	// pTarget.
	CBaseEntity *pTarget = UTIL_EntityFromHandle(pHandleEntity);
	if (!pTarget || !pTarget->ShouldCollide(m_nCollisionGroup, contentsMask))
		return false;
	if (g_pGameRules && !g_pGameRules->ShouldCollide(m_nCollisionGroup, pTarget->GetCollisionGroup()))
		return false;
	if (pTarget->m_takedamage == DAMAGEMODE_IMMUNE)
		return false;
	// A driven vehicle's driver takes the blow.
	if (CBasePlayer *pDriver = VehicleDriver(pTarget))
		pTarget = pDriver;

	// Works on a copy because the force depends on the target, and one sweep may hurt several. The
	// shared info stays as the caller built it.
	CTakeDamageInfo info = *m_pDamageInfo;
	Vector direction = pTarget->WorldSpaceCenter() - m_pAttacker->WorldSpaceCenter();
	VectorNormalize(direction);
	CalculateMeleeDamageForce(&info, direction, pTarget->WorldSpaceCenter(), m_flForceScale);

	CBaseCombatCharacter *pAttacker = ToBaseCombatCharacter(m_pAttacker);
	CBaseCombatCharacter *pVictim = ToBaseCombatCharacter(pTarget);
	// Hatred is only defined between combat characters, so with another kind on either side the
	// blow lands without asking for a relationship, and m_pHit stays null.
	if (!pAttacker || !pVictim)
	{
		ForcePlayerToDropObject(pTarget);
		if (info.GetDamage() != 0.0f)
			pTarget->TakeDamage(info);
		return false;
	}
	if (m_bDamageAnyNPC || pAttacker->IRelationType(pTarget) == D_HT)
	{
		// A blow of 0 damage skips TakeDamage but still counts as a hit, so a caller can use it to
		// probe for a target.
		if (info.GetDamage() != 0.0f)
			pTarget->TakeDamage(info);
		m_pHit = pTarget;
		return true;
	}
	return false;
}

CBaseEntity *CBaseCombatCharacter::CheckTraceHullAttack(const Vector &start, const Vector &end, const Vector &mins,
														const Vector &maxs, int damage, float forceScale,
														bool bDamageAnyNPC)
{
	if (ai_show_hull_attacks.GetBool())
	{
		Vector direction = end - start;
		float length = VectorNormalize(direction);
		// The box is drawn along direction, so lengthening its x extent by the sweep's length
		// covers the whole path: maxs.x 16 and a 50 unit sweep give 66.
		Vector sweptMaxs(maxs.x + length, maxs.y, maxs.z);
		DebugDrawBoxDirection(start, mins, sweptMaxs, direction, 100, 255, 255, 20, 1.0f);
		DebugDrawBoxDirection(start, mins, maxs, direction, 255, 0, 0, 20, 1.0f);
	}

	CTakeDamageInfo info(this, this, static_cast<float>(damage), DMG_MELEE);
	CTraceFilterMelee filter(this, 0, &info, forceScale, bDamageAnyNPC);
	traceresult_t trace;
	UTIL_TraceHullFiltered(start, end, mins, maxs, MASK_MELEE_SWEEP, &filter, &trace);
	// Nothing stopped the first sweep, so a second one runs from 1 unit above the attacker's
	// bounds down or across to the same end point.
	if (!filter.m_pHit)
	{
		Vector top(GetAbsOrigin().x, GetAbsOrigin().y,
				   CollisionProp()->GetCollisionOrigin().z + CollisionProp()->OBBMaxs().z + 1.0f);
		UTIL_TraceHullFiltered(top, end, mins, maxs, MASK_MELEE_SWEEP, &filter, &trace);
	}
	return filter.m_pHit;
}

CBaseEntity *CBaseCombatCharacter::CheckTraceHullAttack(float distance, const Vector &mins, const Vector &maxs,
														int damage, float forceScale, bool bDamageAnyNPC)
{
	Vector forward;
	AnglesToVectors(GetAbsAngles(), &forward, nullptr, nullptr);
	float height = CollisionProp()->OBBSize().z * 0.5f;
	// Starts at half the attacker's height, or higher for a tall hull. Bounds 72 high give 36;
	// with maxs.z 40 that becomes 41, so a hull reaching 40 down stays 1 unit above the origin.
	if (height < maxs.z)
		height = maxs.z + 1.0f;
	Vector start = GetAbsOrigin() + Vector(0.0f, 0.0f, height);
	return CheckTraceHullAttack(start, start + forward * distance, mins, maxs, damage, forceScale, bDamageAnyNPC);
}
