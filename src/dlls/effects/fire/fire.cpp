/*
 * Simulates a fire as a store of heat that decides whether it burns, how large its box is and how
 * much it harms. AddHeat drains the absorb pool first and raises the level with the rest; when an
 * unlit fire passes 0, StartFire places it, runs Init again and calls Start. BurnThink then
 * repeats Update, which spends fuel, scales the effect, grows the heat and burns the surroundings,
 * possibly lighting other fires. Cool, Disable and GoOutThink lead to GoOut, which removes the
 * effect and stops the thinking.
 */
#include "dlls/effects/fire/fire.h"

#include "dlls/effects/fire/fireconvars.h"
#include "dlls/effects/fire/firesmoke.h"
#include "dlls/effects/plasma.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/overlap.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// What a fire's ground and line-of-fire traces stop at.
constexpr unsigned int FIRE_TRACE_MASK = 0x4003;
// How far below itself a fire looks for the ground it burns on.
constexpr float FIRE_DROP_DISTANCE = 1024.0f;
constexpr int DMG_BURN = 0x8;
constexpr int DMG_PLASMA = 0x1000000;
constexpr const char *PLASMA_SOUND = "Fire.Plasma";
// Fires lit by a fire's heat update at once, which may light more: deeper than
// this, a fire waits for its first think instead, so that a long row of fires
// cannot exhaust the stack.
constexpr int MAX_NESTED_STARTS = 32;
// Shared by all fires, because the nesting runs through different ones: Start, Update, a
// neighbour's AddHeat, then that neighbour's Start.
int g_nNestedStarts = 0;
// The box of a fire that does not burn.
const Vector UNLIT_MINS(-8.0f, -8.0f, 0.0f);
const Vector UNLIT_MAXS(8.0f, 8.0f, 8.0f);

// The tallest fire: the height of the world.
constexpr float MAX_FIRE_SIZE = 32768.0f;

float FiniteOr(float value, float fallback)
{
	return std::isfinite(value) ? value : fallback;
}
} // namespace

ENTITY_FACTORY(env_fire, CFire);

// The "ignitionpoint" key is read into m_flHeatLevel, which holds it only until Spawn turns it
// into the absorb pool.
DATADESC_BEGIN(CFire)
	DATADESC_MEMBER(m_hEffect, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hOwner, FIELD_EHANDLE),
	DATADESC_KEY(m_nFireType, FIELD_INTEGER, "firetype"),
	DATADESC_MEMBER(m_flFuel, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDamageTime, FIELD_TIME),
	DATADESC_MEMBER(m_lastDamage, FIELD_TIME),
	DATADESC_KEY(m_flFireSize, FIELD_FLOAT, "firesize"),
	DATADESC_KEY(m_flHeatLevel, FIELD_FLOAT, "ignitionpoint"),
	DATADESC_MEMBER(m_flHeatAbsorb, FIELD_FLOAT),
	DATADESC_KEY(m_flDamageScale, FIELD_FLOAT, "damagescale"),
	DATADESC_MEMBER(m_flMaxHeat, FIELD_FLOAT),
	DATADESC_KEY(m_flAttackTime, FIELD_FLOAT, "fireattack"),
	DATADESC_MEMBER(m_bEnabled, FIELD_BOOLEAN),
	DATADESC_KEY(m_bStartDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_MEMBER(m_bDidActivate, FIELD_BOOLEAN),
	DATADESC_THINK(BurnThink),
	DATADESC_THINK(GoOutThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartFire", InputStartFire),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Extinguish", InputExtinguish),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "ExtinguishTemporary", InputExtinguishTemporary),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_OUTPUT(m_OnIgnited, "OnIgnited"),
	DATADESC_OUTPUT(m_OnExtinguished, "OnExtinguished"),
DATADESC_END(CFire)

void CFire::Precache()
{
	UTIL_PrecacheOther(IsPlasma() ? "_plasma" : "_firesmoke");
	PrecacheScriptSound(PLASMA_SOUND);
}

void CFire::Spawn()
{
	// Level text can hold anything: numbers that are not finite count as 0.
	m_flAttackTime = FiniteOr(m_flAttackTime, 0.0f);
	m_flDamageScale = FiniteOr(m_flDamageScale, 0.0f);
	m_flHeatLevel = FiniteOr(m_flHeatLevel, 0.0f);

	Precache();
	m_takedamage = DAMAGEMODE_IMMUNE;
	SetSolid(SOLIDTYPE_NONE);
	AddEffects(EF_HIDDEN);
	SetCollisionBounds(UNLIT_MINS, UNLIT_MAXS);
	// The ignition point becomes the absorb pool at a twentieth of its value: 32 gives 1.6 units.
	// This must happen before the level is cleared, and the clearing before Init, which may set
	// full heat.
	m_flHeatAbsorb = m_flHeatLevel * 0.05f;
	m_flHeatLevel = 0.0f;
	Init(GetAbsOrigin(), m_flFireSize, m_flAttackTime, m_flFuel, GetSpawnFlags(), m_nFireType);
	if (m_bStartDisabled)
		Disable();
	else
		m_bEnabled = true;
}

void CFire::Activate()
{
	BaseClass::Activate();
	// m_bDidActivate is saved, so an activation after a load does not relight a fire that has gone
	// out.
	if (!m_bDidActivate && HasSpawnFlags(kFireFlagStartOn))
	{
		m_flHeatLevel = m_flMaxHeat;
		StartFire();
	}
	m_bDidActivate = true;
}

void CFire::UpdateOnRemove()
{
	StopSound(PLASMA_SOUND);
	RemoveEffect();
	BaseClass::UpdateOnRemove();
}

int CFire::OnTakeDamage(const CTakeDamageInfo &)
{
	return 0;
}

void CFire::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & OVERLAY_BBOX_BIT)
	{
		// m_lastDamage lies half a second past the latest heating or cooling, so this shows only
		// shortly after one. The number printed is the absorb pool, not the heat level.
		if (m_lastDamage > CurrentTime() && m_flHeatAbsorb > 0.0f)
		{
			DebugDrawEntityBounds(this, 88, 255, 128, 0, 0.0f);
			char text[64];
			snprintf(text, sizeof(text), "Heat: %.1f", m_flHeatAbsorb);
			DebugDrawEntityText(entindex(), 1, text, 0.0f, 255, 255, 255, 255);
		}
		else if (!IsBurning())
		{
			DebugDrawEntityBounds(this, 88, 88, 128, 0, 0.0f);
		}
		Vector mins, maxs;
		if (GetFireDimensions(&mins, &maxs))
			DebugDrawBox(GetAbsOrigin(), mins, maxs, 128, 0, 0, 10, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}

bool CFire::GetFireDimensions(Vector *pMins, Vector *pMaxs) const
{
	// A fire without size has no box, whatever heat it holds.
	if (m_flHeatLevel <= 0.0f || m_flMaxHeat <= 0.0f)
	{
		*pMins = Vector(0.0f, 0.0f, 0.0f);
		*pMaxs = Vector(0.0f, 0.0f, 0.0f);
		return false;
	}
	const float scale = m_flHeatLevel / m_flMaxHeat;
	// A fire of size 64 has a maximum heat of 16. At heat 4 the scale is 0.25, so the box is 16
	// high and its radius of 8 is raised to 16; at full heat it is 64 high with radius 32.
	const float radius = std::max(scale * m_flFireSize * 0.5f, 16.0f);
	*pMins = Vector(-radius, -radius, 0.0f);
	*pMaxs = Vector(radius, radius, scale * m_flFireSize);
	return true;
}

void CFire::Init(const Vector &position, float size, float attackTime, float fuel, int flags, int fireType)
{
	m_flAttackTime = attackTime;
	m_spawnflags = flags;
	m_nFireType = fireType;
	// Fuel counts seconds of burning, and 0 means no limit, not an empty tank: Update skips the
	// fuel step for it.
	m_flFuel = HasSpawnFlags(kFireFlagInfinite) ? 0.0f : fuel;
	if (m_flFuel != 0.0f)
		AddSpawnFlags(kFireFlagDeleteWhenOut);
	SetAbsOrigin(position);
	SetSolid(SOLIDTYPE_NONE);
	// A size outside the world's extent, or below 0, would give boxes no query can take.
	m_flFireSize = std::clamp(FiniteOr(size, 0.0f), 0.0f, MAX_FIRE_SIZE);
	m_flLastHeatLevel = 0.0f;
	// A quarter unit of heat per unit of size: size 128 gives 32.
	m_flMaxHeat = 64.0f * (m_flFireSize / 256.0f);
	if (HasSpawnFlags(kFireFlagStartFull))
		m_flHeatLevel = m_flMaxHeat;
}

void CFire::Start()
{
	// The collision box stays fixed while the fire burns, unlike the box of GetFireDimensions,
	// which follows the heat. Size 64 gives 32 wide and 64 high.
	const float quarter = m_flFireSize * 0.25f;
	SetCollisionBounds(Vector(-quarter, -quarter, 0.0f), Vector(quarter, quarter, m_flFireSize));
	SpawnEffect();
	m_OnIgnited.FireOutput(this, this);
	// Set before the Update below, which may swap in GoOutThink when the fuel is spent. The damage
	// time of 0 lets that first Update hurt at once.
	SetThink(&CFire::BurnThink);
	m_flDamageTime = 0.0f;
	SetNextThink(CurrentTime() + BURN_INTERVAL);
	if (g_nNestedStarts >= MAX_NESTED_STARTS)
		return;
	++g_nNestedStarts;
	Update(BURN_INTERVAL);
	--g_nNestedStarts;
}

void CFire::SpawnEffect()
{
	CBaseFire *pEffect = nullptr;
	if (IsPlasma())
	{
		auto *pPlasma = static_cast<CPlasma *>(CreateEntityByName("_plasma"));
		if (pPlasma)
		{
			pPlasma->SetSecondFlag(true);
			EmitSound(PLASMA_SOUND);
		}
		pEffect = pPlasma;
	}
	else
	{
		auto *pSmoke = static_cast<CFireSmoke *>(CreateEntityByName("_firesmoke"));
		if (pSmoke)
		{
			pSmoke->EnableSmoke(!HasSpawnFlags(kFireFlagSmokeless));
			pSmoke->EnableGlow(!HasSpawnFlags(kFireFlagNoGlow));
		}
		pEffect = pSmoke;
	}
	m_takedamage = DAMAGEMODE_FULL;
	if (!pEffect)
		return;
	pEffect->SetAbsOrigin(GetAbsOrigin());
	DispatchSpawn(pEffect);
	pEffect->SetParent(this);
	// StartFire sets this flag around its call to Start, so an effect lit that way begins active.
	pEffect->Enable(HasSpawnFlags(kFireFlagStartOn));
	m_hEffect = pEffect;
}

void CFire::RemoveEffect()
{
	CBaseFire *pEffect = m_hEffect.Get();
	// StartFire returns early while an effect exists, so the handle must be cleared before the
	// fire can be lit again.
	m_hEffect = nullptr;
	if (!pEffect)
		return;
	pEffect->Enable(false);
	UTIL_Remove(pEffect);
}

void CFire::StartFire()
{
	if (m_hEffect.Get())
		return;
	Vector point = GetAbsOrigin();
	if (!HasSpawnFlags(kFireFlagDontDrop))
	{
		traceresult_t trace;
		UTIL_TraceLine(point, point - Vector(0.0f, 0.0f, FIRE_DROP_DISTANCE), FIRE_TRACE_MASK, this, 0, &trace);
		point = trace.m_vecEndPos;
	}
	// Kept so that the start-on flag added for SpawnEffect, and any flag Init adds, are gone again
	// once the fire is lit.
	const int flags = GetSpawnFlags();
	AddSpawnFlags(kFireFlagStartOn);
	// The entity's health serves as its fuel: 30 burns for about 30 seconds, unless the infinite
	// flag is set.
	Init(point, m_flFireSize, m_flAttackTime, static_cast<float>(GetHealth()), GetSpawnFlags(), m_nFireType);
	Start();
	m_spawnflags = flags;
}

void CFire::Update(float simTime)
{
	PROFILE_SCOPE("CFire::Update");
	if (m_flFuel != 0.0f)
	{
		m_flFuel -= simTime;
		if (m_flFuel <= 0.0f)
		{
			GoOutInSeconds(1.0f);
			return;
		}
	}

	// Taken before the growth below, so this step's damage and shared heat come from the heat it
	// began with.
	const float outputSize = m_flHeatLevel * HEAT_TO_SCALE;
	if (m_flHeatLevel != m_flLastHeatLevel)
	{
		m_flLastHeatLevel = m_flHeatLevel;
		if (CBaseFire *pEffect = m_hEffect.Get())
			pEffect->Scale(outputSize, 0.5f);
	}

	// The attack time is how many seconds growth from 0 to the maximum takes at growth rate 1. A
	// maximum of 32 over 4 seconds gives 8 per second, or 0.8 per step; with no attack time it is
	// 32 per second.
	float growth = m_flMaxHeat;
	if (m_flAttackTime > 0.0f)
		growth /= m_flAttackTime;
	AddHeat(growth * fire_growthrate.GetFloat() * simTime, true);

	// Output heat rises with the square of the level: 32 gives 0.5 * 32 = 16.
	BurnSurroundings(outputSize * m_flHeatLevel, simTime);
}

void CFire::BurnSurroundings(float outputHeat, float simTime)
{
	Vector mins, maxs;
	if (!GetFireDimensions(&mins, &maxs))
		return;
	const Vector origin = GetAbsOrigin();
	const Vector damageMins = origin + mins * 0.5f;
	const Vector damageMaxs = origin + maxs * 0.5f;

	CBaseEntity *entities[MAX_ENTITIES_IN_BOX];
	CFlaggedEntitiesEnum enumerator(entities, MAX_ENTITIES_IN_BOX, 0);
	const int count = UTIL_EntitiesInBox(origin + mins, origin + maxs, &enumerator);

	// Stays 0 between damage ticks, which skips the victims below while neighbours still get heat
	// on every update.
	int damage = 0;
	if (m_flDamageTime <= CurrentTime())
	{
		const float interval = fire_dmginterval.GetFloat();
		m_flDamageTime = CurrentTime() + interval;
		// With the default variables, a damage scale of 1 and output heat 16, this is (0.1 * 16 +
		// 1) * 1 = 2.6, cut to 2.
		damage = FloatToIntTruncated(
			(fire_dmgscale.GetFloat() * m_flDamageScale * outputHeat + fire_dmgbase.GetFloat()) * interval);
	}
	const int damageType = IsPlasma() ? DMG_PLASMA : DMG_BURN;

	CFire *neighbours[MAX_NEIGHBOURS];
	int neighbourCount = 0;
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = entities[i];
		if (pEntity == this)
			continue;
		if (auto *pFire = dynamic_cast<CFire *>(pEntity))
		{
			if (neighbourCount < MAX_NEIGHBOURS)
				neighbours[neighbourCount++] = pFire;
			continue;
		}
		if (pEntity->m_takedamage == DAMAGEMODE_IMMUNE || damage == 0)
			continue;
		// Players are hurt anywhere in the full box, others only if their bounds reach the
		// half-sized damage box.
		if (!pEntity->IsPlayer())
		{
			Vector entityMins, entityMaxs;
			const CCollisionProperty *pCollision = pEntity->CollisionProp();
			pCollision->WorldSpaceAABB(pCollision->OBBMins(), pCollision->OBBMaxs(), &entityMins, &entityMaxs);
			if (!IsBoxIntersectingBox(entityMins, entityMaxs, damageMins, damageMaxs))
				continue;
		}
		traceresult_t trace;
		// The trace ignores the target itself, so it runs the full way unless something in between
		// shields it.
		UTIL_TraceLine(WorldSpaceCenter(), pEntity->WorldSpaceCenter(), FIRE_TRACE_MASK, pEntity, 0, &trace);
		if (trace.m_flFraction == 1.0f && !trace.m_bStartSolid)
			pEntity->TakeDamage(CTakeDamageInfo(this, this, static_cast<float>(damage), damageType));
	}

	if (neighbourCount == 0)
		return;
	// The heat is split evenly, so it can be handed out only after the loop has counted the
	// neighbours. Output heat 16 over 0.1 seconds gives two neighbours 0.8 each.
	const float share = outputHeat * fire_heatscale.GetFloat() * simTime / static_cast<float>(neighbourCount);
	for (int i = 0; i < neighbourCount; ++i)
		neighbours[i]->AddHeat(share, false);
}

void CFire::AddHeat(float heat, bool bSelfHeat)
{
	// Heat that is not a finite number (from level data) would make the fire's box unusable.
	if (!m_bEnabled || !std::isfinite(heat))
		return;
	// At the default scale of 0.1, 5 units from outside add only 0.5 to a fire that already burns.
	if (!bSelfHeat && IsBurning())
		heat *= fire_incomingheatscale.GetFloat();
	m_lastDamage = CurrentTime() + 0.5f;
	const bool bWasUnlit = !IsBurning();
	if (m_flHeatAbsorb > 0.0f)
	{
		// With a pool of 8 and a rate of 3, 2 units of heat cost 6 and are swallowed whole, while
		// 4 would cost 12, so they empty the pool and 4 - 8/3, about 1.33, gets through. A rate of
		// 0 goes to the other branch, so the division never meets it.
		const float absorbRate = fire_absorbrate.GetFloat();
		const float cost = heat * absorbRate;
		if (cost > m_flHeatAbsorb)
		{
			heat -= m_flHeatAbsorb / absorbRate;
			m_flHeatAbsorb = 0.0f;
		}
		else
		{
			m_flHeatAbsorb -= cost;
			heat = 0.0f;
		}
	}
	m_flHeatLevel += heat;
	if (bWasUnlit && IsBurning() && !m_hEffect.Get())
		StartFire();
	m_flHeatLevel = std::min(m_flHeatLevel, m_flMaxHeat);
}

void CFire::Cool(float amount)
{
	if (!m_bEnabled || !std::isfinite(amount))
		return;
	m_lastDamage = CurrentTime() + 0.5f;
	const bool bWasBurning = IsBurning();
	m_flHeatLevel -= amount;
	// Cooling also makes the fire harder to heat again: at the defaults, 2 units add 10 to the
	// pool, which then soaks up about 3.3 units of heat. The pool is capped at 50.
	m_flHeatAbsorb = std::min(m_flHeatAbsorb + amount * fire_extabsorb.GetFloat(), fire_maxabsorb.GetFloat());
	// Moves the attack time toward 5/16 of the maximum heat at up to 2 per second, which changes
	// how fast the fire grows back.
	m_flAttackTime = ApproachValue(m_flMaxHeat * 0.3125f, m_flAttackTime, FrameTime() * 2.0f);
	if (m_flHeatLevel <= 0.0f)
	{
		m_flHeatLevel = 0.0f;
		if (bWasBurning)
			GoOut();
	}
}

bool CFire::GoOut()
{
	m_OnExtinguished.FireOutput(this, this);
	RemoveEffect();
	// The plasma's sound plays while it burns.
	if (IsPlasma())
		StopSound(PLASMA_SOUND);
	// A fire cooled to 0 ends at -20 and must regain more than that to burn again. One that goes
	// out on the timer with 32 left ends at 0.
	m_flHeatLevel = std::min(m_flHeatLevel - 20.0f, 0.0f);
	m_flLastHeatLevel = m_flHeatLevel;
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
	if (HasSpawnFlags(kFireFlagDeleteWhenOut))
	{
		UTIL_Remove(this);
		return true;
	}
	SetCollisionBounds(UNLIT_MINS, UNLIT_MAXS);
	return false;
}

void CFire::GoOutInSeconds(float seconds)
{
	seconds = std::max(FiniteOr(seconds, 0.0f), 0.0f);
	if (CBaseFire *pEffect = m_hEffect.Get())
		pEffect->Scale(0.0f, seconds);
	// Takes the place of BurnThink, so growth and damage stop during the wait, yet the heat level
	// stays and IsBurning does not change until GoOut.
	SetThink(&CFire::GoOutThink);
	SetNextThink(CurrentTime() + seconds);
}

void CFire::Disable()
{
	m_bEnabled = false;
	if (IsBurning())
		GoOut();
}

void CFire::BurnThink()
{
	// Scheduled before Update, which may set another think and time when the fuel runs out.
	SetNextThink(CurrentTime() + BURN_INTERVAL);
	Update(BURN_INTERVAL);
}

void CFire::GoOutThink()
{
	GoOut();
}

void CFire::InputStartFire(inputparams_t &)
{
	if (m_bEnabled)
		StartFire();
}

void CFire::InputExtinguish(inputparams_t &params)
{
	// Clearing the flag lasts: the next StartFire takes its fuel from the health. The temporary
	// input leaves it set.
	RemoveSpawnFlags(kFireFlagInfinite);
	InputExtinguishTemporary(params);
}

void CFire::InputExtinguishTemporary(inputparams_t &params)
{
	// Any value that reads as a number gives the seconds; no value, or another kind, 0.
	variant_t seconds = params.value;
	GoOutInSeconds(seconds.ConvertTo(FIELD_FLOAT) ? seconds.Float() : 0.0f);
}

void CFire::InputEnable(inputparams_t &)
{
	// Does not relight anything; a fire put out by Disable stays out until it is heated or
	// started.
	m_bEnabled = true;
}

void CFire::InputDisable(inputparams_t &)
{
	Disable();
}
