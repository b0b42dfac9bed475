/*
 * Traces a line from the entity and pushes the physics body it strikes. Impact does the work in
 * order: aim, trace, send the struck entity an attack without damage, then apply the force that
 * ImpactMagnitude gives. Spawn must have run first, as it fills in a missing distance and limits
 * the magnitude.
 */
#include "dlls/physics/physimpact.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/traces.h"
#include "dlls/physics/physexplosion.h"
#include "dlls/physics/props/physkeylimits.h"
#include "game_shared/multidamage.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// What a shot is stopped by: solid, moveable, monster, window, debris and hitbox contents.
constexpr unsigned int MASK_IMPACT_SHOT = 0x46004003;
constexpr float DEBUG_DRAW_SECONDS = 30.0f;

ConVar debug_physimpact("debug_physimpact", "0");
} // namespace

// "phys_pushscale", defined with the damage record's push calculations.
extern ConVar phys_pushscale;

ENTITY_FACTORY(env_physimpact, CPhysImpact);

DATADESC_BEGIN(CPhysImpact)
	DATADESC_KEY(m_damage, FIELD_FLOAT, "magnitude"),
	DATADESC_KEY(m_distance, FIELD_FLOAT, "distance"),
	DATADESC_KEY(m_directionEntityName, FIELD_STRING, "directionentityname"),
	DATADESC_FUNCTION(PointAtEntity),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Impact", InputImpact),
DATADESC_END(CPhysImpact)

void CPhysImpact::Spawn()
{
	SpawnInputOnlyPointEntity(this);
	if (m_distance == 0.0f)
		m_distance = DEFAULT_DISTANCE;
	// A body of 1 kg (the lightest) pushed by it stays within what a save holds.
	m_damage = PhysKeyWithin(*this, "magnitude", m_damage, -PHYSKEY_FASTEST, PHYSKEY_FASTEST);
}

void CPhysImpact::PointAtEntity()
{
	UTIL_PointAtNamedEntity(this, STRING(m_directionEntityName));
}

void CPhysImpact::InputImpact(inputparams_t &)
{
	Impact();
}

float CPhysImpact::ImpactMagnitude(float fraction, float mass) const
{
	float magnitude = m_damage;
	// Either flag switches the falloff off. Without them a magnitude of 100 that hits a quarter of
	// the way along gives 75; with the mass flag as well, a body of mass 20 gets 1500.
	if (!HasSpawnFlags(kPhysImpactFlagNoFalloff | kPhysImpactFlagInfiniteLength))
		magnitude *= 1.0f - fraction;
	if (HasSpawnFlags(kPhysImpactFlagIgnoreMass))
		magnitude *= mass;
	return magnitude;
}

void CPhysImpact::Impact()
{
	// Aims anew on each impact, so a named entity that has moved since the last one is still
	// faced.
	if (m_directionEntityName != STRING_NONE)
		PointAtEntity();

	Vector direction;
	AnglesToForward(GetAbsAngles(), direction);
	const float length = HasSpawnFlags(kPhysImpactFlagInfiniteLength) ? INFINITE_LENGTH : m_distance;
	const Vector start = GetAbsOrigin();
	traceresult_t trace;
	UTIL_TraceLine(start, start + direction * length, MASK_IMPACT_SHOT, this, 0, &trace);
	if (debug_physimpact.GetBool())
	{
		DebugDrawCross3D(start, 24.0f, 255, 255, 255, false, DEBUG_DRAW_SECONDS);
		DebugDrawLine(trace.m_vecStartPos, trace.m_vecEndPos, 0, 255, 0, false, DEBUG_DRAW_SECONDS);
	}
	// A fraction of 1 means the line reached its end without striking anything.
	if (trace.m_flFraction == 1.0f)
		return;
	// A trace that starts inside a solid has no struck surface to take a normal from, so one
	// facing back along the trace is used and the push goes forward.
	if (trace.m_bStartSolid)
		trace.m_Plane.m_vecNormal = -direction;

	CBaseEntity *pStruck = trace.m_pEntity;
	IPhysicsObject *pPhysics = pStruck ? pStruck->GetPhysicsObject() : nullptr;
	if (!pPhysics)
		return;

	// The attack carries zero damage: it lets the struck entity react to the hit, while the push
	// comes from the force below.
	CTakeDamageInfo info(this, this, 0.0f, DMG_GENERIC);
	pStruck->DispatchTraceAttack(info, direction, &trace);
	FlushMultiDamage();

	const float magnitude = ImpactMagnitude(trace.m_flFraction, pPhysics->GetMass());
	if (debug_physimpact.GetBool())
		DebugDrawLine(trace.m_vecEndPos, trace.m_vecEndPos - trace.m_Plane.m_vecNormal * 128.0f, 255, 0, 0, false,
					  DEBUG_DRAW_SECONDS);
	// The normal points out of the surface, so the negative magnitude pushes into the body, along
	// the normal and not along the trace. Applied at the hit point, it can also turn the body.
	pPhysics->ApplyForceOffset(trace.m_Plane.m_vecNormal * -magnitude * phys_pushscale.GetFloat(), trace.m_vecEndPos);
}
