// Radius damage of a blast: every entity in the sphere that can be damaged takes
// the damage less its distance times the falloff, unless the world or a door
// stands in the way (a blast may reach round a near corner for rules that allow
// it), and less the share an object in the way shields.
#include "dlls/gameinterface/gamerules/gamerules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/traces.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "game_shared/multidamage.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstring>

namespace
{
ConVar old_radiusdamage("old_radiusdamage", "0.0", FCVAR_SHARED_VALUE);

constexpr unsigned int MASK_RADIUS_DAMAGE = 0x46004003;
constexpr unsigned int MASK_SOLID_ONLY = 0x1;
constexpr int CONTENTS_ANY_WATER = 0x4030;
// How far the blast tries to reach round a corner.
constexpr float REACH_AROUND_DISTANCE = 16.0f;
// Mass that shields the whole blast; lighter objects shield their share of it.
constexpr float FULL_SHIELD_MASS = 350.0f;
constexpr float SHIELD_WITHOUT_PHYSICS = 0.25f;
constexpr int WATER_LEVEL_DRY = 0;
constexpr int WATER_LEVEL_SUBMERGED = 3;

bool IsWorldIndex(const CBaseEntity *pEntity)
{
	return pEntity && pEntity->entindex() == 0;
}

bool IsDoor(CBaseEntity *pEntity)
{
	if (!pEntity || pEntity->GetMoveType() != MOVETYPE_PUSH)
		return false;
	for (const char *pszDoorClass : {"prop_door_rotating", "func_door", "func_door_rotating"})
	{
		if (std::strcmp(pEntity->GetClassname(), pszDoorClass) == 0)
			return true;
	}
	return false;
}

bool IsUnderWater(const Vector &point)
{
	return g_pEngineTrace && (g_pEngineTrace->GetPointContents(point) & CONTENTS_ANY_WATER) != 0;
}

bool Stopped(const traceresult_t &trace)
{
	return trace.m_flFraction != 1.0f;
}

// Traces on from where the world stopped the blast: a short way along the
// surface towards the target, then to the target. False when the world still
// stands in the way.
bool ReachAroundObstacle(const Vector &target, CBaseEntity *pInflictor, traceresult_t &trace)
{
	Vector toTarget = target - trace.m_vecEndPos;
	const Vector &normal = trace.m_Plane.m_vecNormal;
	Vector along = CrossProduct(normal, CrossProduct(toTarget, normal));
	VectorNormalize(along);
	traceresult_t reach;
	UTIL_TraceLine(trace.m_vecEndPos, trace.m_vecEndPos + along * REACH_AROUND_DISTANCE, MASK_RADIUS_DAMAGE,
				   pInflictor, 0, &reach);
	UTIL_TraceLine(reach.m_vecEndPos, target, MASK_RADIUS_DAMAGE, pInflictor, 0, &trace);
	return !(Stopped(trace) && IsWorldIndex(trace.m_pEntity));
}
} // namespace

void CGameRules::RadiusDamage(const CTakeDamageInfo &info, const Vector &source, float radius, int classIgnore,
							  CBaseEntity *pEntityIgnore)
{
	const float falloff = radius != 0.0f ? info.GetDamage() / radius : 1.0f;
	const bool underWater = IsUnderWater(source) && IsUnderWater(source + Vector(0, 0, 24));
	const Vector origin = source + Vector(0, 0, 1);
	CBaseEntity *pInflictor = info.GetInflictor();

	for (CEntitySphereQuery query(origin, radius); CBaseEntity *pEntity = query.GetCurrentEntity(); query.NextEntity())
	{
		if (pEntity == pEntityIgnore || pEntity->m_takedamage == DAMAGEMODE_IMMUNE)
			continue;
		if (classIgnore != 0 && pEntity->Classify() == classIgnore)
			continue;
		if (pEntity->m_nWaterLevel == (underWater ? WATER_LEVEL_DRY : WATER_LEVEL_SUBMERGED))
			continue;

		const Vector target = pEntity->BodyTarget(origin, false);
		traceresult_t trace;
		UTIL_TraceLine(origin, target, MASK_RADIUS_DAMAGE, pInflictor, 0, &trace);

		float shielded = 0.0f;
		if (old_radiusdamage.GetFloat() != 0.0f)
		{
			if (Stopped(trace) && trace.m_pEntity != pEntity)
				continue;
		}
		else if (Stopped(trace))
		{
			if (IsWorldIndex(trace.m_pEntity) || IsDoor(trace.m_pEntity))
			{
				bool nearEnough = (target - origin).Length() <= radius * 0.5f;
				if (!ShouldUseRobustRadiusDamage(pEntity) || !nearEnough)
					continue;
				if (!ReachAroundObstacle(target, pInflictor, trace))
					continue;
			}
			CBaseEntity *pBlocker = trace.m_pEntity;
			if (Stopped(trace) && pBlocker && pBlocker != pEntity && pBlocker->GetOwnerEntity() != pEntity)
			{
				traceresult_t solidTrace;
				UTIL_TraceLine(origin, target, MASK_SOLID_ONLY, pInflictor, 0, &solidTrace);
				if (Stopped(solidTrace))
					continue;
				IPhysicsObject *pPhysics = pBlocker->GetPhysicsObject();
				shielded = pPhysics ? pPhysics->GetMass() / FULL_SHIELD_MASS : SHIELD_WITHOUT_PHYSICS;
				if (shielded >= 1.0f)
					continue;
			}
		}

		float damage = info.GetDamage() - (origin - trace.m_vecEndPos).Length() * falloff;
		if (damage <= 0.0f)
			continue;
		if (trace.m_bStartSolid)
		{
			trace.m_vecEndPos = origin;
			trace.m_flFraction = 0.0f;
		}

		CTakeDamageInfo adjusted = info;
		adjusted.SetDamage(damage - damage * shielded);
		CBaseEntity *pAttacker = adjusted.GetAttacker();
		if (pAttacker && pAttacker->IsPlayer() && pEntity->IsNPC())
		{
			adjusted.CopyDamageToBaseDamage();
			adjusted.SetDamage(AdjustPlayerDamageInflicted(adjusted.GetDamage()));
		}

		Vector direction = target - origin;
		VectorNormalize(direction);
		const Vector zero(0, 0, 0);
		if (adjusted.GetDamageForce() == zero || adjusted.GetDamagePosition() == zero)
			CalculateExplosiveDamageForce(&adjusted, direction, origin);
		else
		{
			adjusted.SetDamageForce(direction * (adjusted.GetDamageForce().Length() * falloff));
			adjusted.SetDamagePosition(origin);
		}

		if (Stopped(trace) && trace.m_pEntity == pEntity)
		{
			ClearMultiDamage();
			pEntity->DispatchTraceAttack(adjusted, direction, &trace);
			FlushMultiDamage();
		}
		else
			pEntity->TakeDamage(adjusted);

		pEntity->DamageTriggersAlongRay(adjusted, origin, trace.m_vecEndPos, direction);
	}
}

void ApplyRadiusDamage(const CTakeDamageInfo &info, const Vector &source, float radius, int classIgnore,
					   CBaseEntity *pEntityIgnore)
{
	if (g_pGameRules)
		g_pGameRules->RadiusDamage(info, source, radius, classIgnore, pEntityIgnore);
	// A blast warns AI characters for a second, loud in proportion to its reach.
	if (info.GetDamageType() & DMG_BLAST)
		CSoundEnt::InsertSound(SOUND_COMBAT | SOUND_CONTEXT_SQUAD_DANGER, source,
							   FloatToIntTruncated(std::max(128.0f, radius * 1.5f)), 1.0f, info.GetInflictor());
}
