/*
 * Moves a thrown grenade, warns the AI of it and blows it up. The think and touch functions here
 * are building blocks that a kind of grenade installs: TumbleThink runs a timed fuse, ExplodeTouch
 * goes off on contact, BounceTouch and SlideTouch handle knocks and sounds, and DangerSoundThink
 * just warns. Detonate and ExplodeTouch trace for the nearby surface and pass the result to
 * Explode, which deals the damage, hides the grenade and leaves its removal to the next think.
 */
#include "dlls/gameinterface/grenades/basegrenade.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/base/entityflags.h"
#include "game_shared/bloodcolors.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/links/touchlink.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/grenades/grenadeeffects.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/multidamage.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/contents.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"

namespace
{
// Capabilities a grenade adds: it is used by a single press, from within the
// player's search radius.
constexpr int GRENADE_USE_CAPS = 0x10 | 0x200;
// The damage type of the knock a bouncing grenade gives what it hits.
constexpr int BOUNCE_HIT_DAMAGE_TYPE = 0x80;
// Above this speed a bouncing grenade hurts what it hits, once a second.
constexpr float BOUNCE_HIT_SPEED = 100.0f;
constexpr float BOUNCE_HIT_COOLDOWN = 1.0f;
// Slower than this (vertical speed counted at 0.45) a bouncing grenade is
// about to settle, and warns the AI.
constexpr float SETTLING_SPEED = 60.0f;
constexpr float SETTLING_VERTICAL_SCALE = 0.45f;
// How far the grenade is pulled out of the surface it explodes against.
constexpr float SURFACE_PULL_OUT = 0.6f;
// A damage radius of 200 gives a sprite scale of 6.
constexpr float EXPLOSION_SCALE_PER_RADIUS = 0.03f;
constexpr int EXPLOSION_FRAME_RATE = 25;
// The grenade's explosion asks the clients for no option of theirs.
constexpr int EXPLOSION_CLIENT_FLAGS = 0;
constexpr int SMOKE_FRAME_RATE = 24;
constexpr float SHAKE_FREQUENCY = 150.0f;
constexpr float SHAKE_DURATION = 1.0f;
// The explosion's sound as the AI hears it.
constexpr int EXPLOSION_SOUND_VOLUME = 1024;
constexpr float EXPLOSION_SOUND_DURATION = 3.0f;
constexpr int PRE_DETONATE_SOUND_VOLUME = 400;
constexpr float DANGER_SOUND_INTERVAL = 0.2f;
constexpr float SETTLING_SOUND_DURATION = 0.3f;
constexpr float SETTLING_VOLUME_PER_DAMAGE = 2.5f;
constexpr int TUMBLE_SOUND_VOLUME = 400;
constexpr float WATER_PLAYBACK_RATE = 0.2f;
// Speed 150 plays the tumble at 0.75; from 200 up it stays at 1, and below 100 it stops.
constexpr float PLAYBACK_RATE_PER_SPEED = 0.005f;
constexpr float MIN_TUMBLE_PLAYBACK_RATE = 0.5f;
constexpr float BUBBLE_BOX_HALF_SIZE = 64.0f;
constexpr int SMOKE_BUBBLES = 100;
// The gravity of the kinds that explode on touch, against the world's "sv_gravity".
constexpr float TOUCH_GRENADE_GRAVITY = 400.0f;

bool InWater(const Vector &point)
{
	// Any liquid in the mask counts, not water alone.
	return (UTIL_PointContents(point) & MASK_LIQUID) != 0;
}
} // namespace

ENTITY_FACTORY(grenade, CBaseGrenade);

DATADESC_BEGIN(CBaseGrenade)
	DATADESC_MEMBER(m_bHasWarnedAI, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bIsLive, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_DmgRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDetonateTime, FIELD_TIME),
	DATADESC_MEMBER(m_flWarnAITime, FIELD_TIME),
	DATADESC_MEMBER(m_flDamage, FIELD_FLOAT),
	DATADESC_MEMBER(m_iszBounceSound, FIELD_STRING),
	DATADESC_MEMBER(m_hThrower, FIELD_EHANDLE),
	DATADESC_THINK(Smoke),
	DATADESC_CONTACT(BounceTouch),
	DATADESC_CONTACT(SlideTouch),
	DATADESC_CONTACT(ExplodeTouch),
	DATADESC_USE(DetonateUse),
	DATADESC_THINK(DangerSoundThink),
	DATADESC_THINK(PreDetonate),
	DATADESC_THINK(Detonate),
	DATADESC_THINK(TumbleThink),
DATADESC_END(CBaseGrenade)

CBaseGrenade::CBaseGrenade()
{
	m_bSimulatedEveryTick = true;
}

CBaseGrenade::~CBaseGrenade() = default;

void CBaseGrenade::Precache()
{
	BaseClass::Precache();
	PrecacheScriptSound("BaseGrenade.Explode");
	PrecacheModel(GRENADE_MODEL);
	PrecacheGrenadeEffects();
}

int CBaseGrenade::ObjectCaps()
{
	return BaseClass::ObjectCaps() | GRENADE_USE_CAPS;
}

void CBaseGrenade::Event_Killed(const CTakeDamageInfo &)
{
	// Goes off within the damage call itself, without waiting for a think.
	Detonate();
}

int CBaseGrenade::BloodColor()
{
	return DONT_BLEED;
}

void CBaseGrenade::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value)
{
	CBasePlayer *pPlayer = ToBasePlayer(pActivator);
	if (useType == USEMODE_TOGGLE && pPlayer)
	{
		// A player's toggle picks the grenade up; other kinds of use, or another activator, go to
		// the base.
		pPlayer->PickupObject(this, true);
		return;
	}
	BaseClass::Use(pActivator, pCaller, useType, value);
}

CBaseCombatCharacter *CBaseGrenade::GetThrower()
{
	// A thrower that is gone or was not set gives way to the owner, so the result may still be
	// null.
	if (CBaseCombatCharacter *pThrower = ToBaseCombatCharacter(m_hThrower.Get()))
		return pThrower;
	return ToBaseCombatCharacter(GetOwnerEntity());
}

void CBaseGrenade::SetThrower(CBaseCombatCharacter *pThrower)
{
	EHANDLE hThrower;
	hThrower = pThrower;
	SetNetworked(m_hThrower, hThrower);
}

void CBaseGrenade::Explode(traceresult_t *pTrace, int bitsDamageType)
{
	m_ModelName = STRING_NONE;
	UpdateTransmitState();
	// Must come before the blast: with damage still on, ApplyRadiusDamage could kill this grenade
	// and enter Explode again through Event_Killed.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	if (m_takedamage != 0)
		SetTakeDamage(0);

	// A fraction of 1 means the trace hit nothing, and the grenade explodes where it is. Otherwise
	// it moves to the hit point, 0.6 units out along the normal: on a level floor at height 0 it
	// ends at 0.6.
	const bool bAgainstSurface = pTrace->m_flFraction != 1.0f;
	if (bAgainstSurface)
		SetAbsOrigin(pTrace->m_vecEndPos + pTrace->m_Plane.m_vecNormal * SURFACE_PULL_OUT);
	// Read after the move, so that effects, sound and damage share the corrected position.
	const Vector origin = GetAbsOrigin();
	const bool bInWater = InWater(origin);

	CPASFilter filter(origin);
	g_TempEnts->Explosion(filter, -1.0f, origin, bInWater ? g_sModelIndexWExplosion : g_sModelIndexFireball,
				  m_DmgRadius * EXPLOSION_SCALE_PER_RADIUS, EXPLOSION_FRAME_RATE, EXPLOSION_CLIENT_FLAGS,
				  FloatToIntTruncated(m_DmgRadius), FloatToIntTruncated(m_flDamage),
				  bAgainstSurface ? &pTrace->m_Plane.m_vecNormal : nullptr,
				  bAgainstSurface ? SurfaceGameMaterial(*pTrace) : MATERIAL_CONCRETE);

	CSoundEnt::InsertSound(SOUND_COMBAT, origin, EXPLOSION_SOUND_VOLUME, EXPLOSION_SOUND_DURATION);

	CBaseCombatCharacter *pThrower = ToBaseCombatCharacter(m_hThrower.Get());
	// Without a thrower the reported position is the world's origin.
	const Vector reported = pThrower ? pThrower->GetAbsOrigin() : Vector(0.0f, 0.0f, 0.0f);
	CTakeDamageInfo info(this, pThrower, GetBlastForce(), origin, m_flDamage, bitsDamageType, 0, &reported);
	ApplyRadiusDamage(info, origin, m_DmgRadius, CLASS_NONE, nullptr);

	UTIL_DecalTrace(pTrace, "Scorch");
	EmitSound("BaseGrenade.Explode");

	// The entity stays alive through this call, since the damage record and the sound refer to it.
	// Clearing the touch function keeps a further contact from setting it off again before the
	// think removes it.
	SetThink(&CBaseEntity::SUB_Remove);
	m_pfnTouch = nullptr;
	AddEffects(EF_HIDDEN);
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetNextThink(CurrentTime());
}

void CBaseGrenade::Detonate()
{
	// Starting 8 units up keeps a grenade lying on the floor from beginning its trace inside it.
	// The trace runs 32 down and so reaches 24 below the grenade; higher above the ground it
	// counts as an explosion in the air.
	const Vector start = GetAbsOrigin() + Vector(0.0f, 0.0f, 8.0f);
	traceresult_t trace;
	UTIL_TraceLine(start, start + Vector(0.0f, 0.0f, -32.0f), MASK_GRENADE_DETONATE, this, 0, &trace);
	Explode(&trace, DMG_BLAST);
	// An amplitude of 0 means no shake. The position is read again because Explode may have moved
	// the grenade.
	if (GetShakeAmplitude() != 0.0f)
		UTIL_ScreenShake(GetAbsOrigin(), GetShakeAmplitude(), SHAKE_FREQUENCY, SHAKE_DURATION, GetShakeRadius(),
						 SHAKE_START, false);
}

void CBaseGrenade::DetonateUse(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	// Puts the explosion off to the next think, so it does not happen inside the use call.
	SetThink(&CBaseGrenade::Detonate);
	SetNextThink(CurrentTime());
}

void CBaseGrenade::PreDetonate()
{
	// The warning lasts exactly as long as the wait, so the AI hears it until the explosion.
	CSoundEnt::InsertSound(SOUND_DANGER, GetAbsOrigin(), PRE_DETONATE_SOUND_VOLUME, PRE_DETONATE_TIME, this);
	SetThink(&CBaseGrenade::Detonate);
	SetNextThink(CurrentTime() + PRE_DETONATE_TIME);
}

void CBaseGrenade::Smoke()
{
	const Vector origin = GetAbsOrigin();
	// Under water bubbles fill a cube 128 units wide in place of the smoke; either way the grenade
	// is then removed.
	if (InWater(origin))
	{
		const Vector half(BUBBLE_BOX_HALF_SIZE, BUBBLE_BOX_HALF_SIZE, BUBBLE_BOX_HALF_SIZE);
		UTIL_Bubbles(origin - half, origin + half, SMOKE_BUBBLES);
	}
	else
	{
		CPVSFilter filter(origin);
		g_TempEnts->Smoke(filter, 0.0f, origin, g_sModelIndexSmoke, m_DmgRadius * EXPLOSION_SCALE_PER_RADIUS,
				  SMOKE_FRAME_RATE);
	}
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime());
}

void CBaseGrenade::SetUpFlight(const char *pszModel)
{
	SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE);
	SetSolid(SOLIDTYPE_BOX);
	UTIL_SetModel(this, pszModel);
	SetCollisionGroup(COLGROUP_THROWN);
	QAngle angles;
	// The velocity must be set before this call, because the starting angles are taken from it.
	VectorToAngles(GetAbsVelocity(), angles);
	SetLocalAngles(angles);
}

void CBaseGrenade::SetUpTouchFlight()
{
	SetUpFlight(GRENADE_MODEL);
	// Done after SetUpFlight, since setting the model also sets its size; the grenade then flies
	// as a point.
	UTIL_SetSize(this, Vector(0, 0, 0), Vector(0, 0, 0));
	// Makes the fall the same under any "sv_gravity": at 800 the factor is 0.5.
	m_flGravity = UTIL_ScaleForGravity(TOUCH_GRENADE_GRAVITY);
	SetLocalAngularVelocity(QAngle(EngineRandomFloat(-500.0f, -100.0f), 0.0f, 0.0f));
	SetTakeDamage(2);
}

void CBaseGrenade::TraceAlongVelocity(traceresult_t &trace)
{
	Vector direction = GetAbsVelocity();
	VectorNormalize(direction);
	const Vector origin = GetAbsOrigin();
	// The line begins 32 units behind the grenade, so it still meets the face of a surface the
	// grenade has already reached.
	UTIL_TraceLine(origin - direction * 32.0f, origin + direction * 32.0f, MASK_GRENADE_TOUCH, this, 0, &trace);
}

void CBaseGrenade::ExplodeTouch(CBaseEntity *pOther)
{
	// Triggers carry no not-solid flag of their own here, so they are passed by name.
	const CCollisionProperty *pCollision = pOther ? pOther->CollisionProp() : nullptr;
	if (!pCollision || !pCollision->IsSolid() || pCollision->IsSolidFlagSet(SOLIDFLAG_TRIGGER))
		return;
	traceresult_t trace;
	TraceAlongVelocity(trace);
	Explode(&trace, DMG_BLAST);
}

bool CBaseGrenade::RemoveWhenOutOfWorld()
{
	// True means the entity is being removed, and the calling think must return without scheduling
	// another.
	if (IsInWorld())
		return false;
	UTIL_Remove(this);
	return true;
}

void CBaseGrenade::DangerSoundThink()
{
	if (RemoveWhenOutOfWorld())
		return;
	const Vector velocity = GetAbsVelocity();
	// The warning is placed where the grenade will be in half a second, with its speed as volume:
	// at 600 units a second it lies 300 ahead with volume 600. It lasts until the next think, so
	// warnings follow without a gap.
	CSoundEnt::InsertSound(SOUND_DANGER, GetAbsOrigin() + velocity * 0.5f, static_cast<int>(velocity.Length()),
						   DANGER_SOUND_INTERVAL, this);
	SetNextThink(CurrentTime() + DANGER_SOUND_INTERVAL);
	// Drag in water halves the speed at every think: 600, 300, 150.
	if (m_nWaterLevel != 0)
		SetAbsVelocity(velocity * 0.5f);
}

void CBaseGrenade::BounceTouch(CBaseEntity *pOther)
{
	if (!pOther || pOther->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER | SOLIDFLAG_VOLUME_CONTENTS))
		return;
	// Contact with the thrower is ignored, so the grenade does not bounce off the hand that threw
	// it or hurt him.
	CBaseCombatCharacter *pThrower = GetThrower();
	if (pOther == pThrower)
		return;

	const Vector velocity = GetAbsVelocity();
	if (pOther->m_takedamage != 0 && m_flNextAttack < CurrentTime())
	{
		if (velocity.Length() > BOUNCE_HIT_SPEED && pThrower)
		{
			// Clearing before and flushing after keeps this knock apart from any damage gathered
			// earlier. It does a single point, with a push along the flight.
			ClearMultiDamage();
			CTakeDamageInfo info(this, pThrower, 1.0f, BOUNCE_HIT_DAMAGE_TYPE);
			CalculateExplosiveDamageForce(&info, velocity, GetAbsOrigin(), 1.0f);
			Vector forward;
			AnglesToForward(GetAbsAngles(), forward);
			traceresult_t touchTrace = CurrentTouchTrace();
			pOther->DispatchTraceAttack(info, forward, &touchTrace);
			FlushMultiDamage();
		}
		// The wait starts even when the touch was too slow to hurt or there was no thrower.
		m_flNextAttack = CurrentTime() + BOUNCE_HIT_COOLDOWN;
	}

	// Falling at 120 counts as 54, below the limit of 60, so a low vertical bounce already passes
	// as settling. The flag allows one such warning per grenade; at 100 damage its volume is 250.
	Vector settling = velocity;
	settling.z *= SETTLING_VERTICAL_SCALE;
	if (!m_bHasWarnedAI && settling.Length() <= SETTLING_SPEED)
	{
		CSoundEnt::InsertSound(SOUND_DANGER, GetAbsOrigin(), FloatToIntTruncated(m_flDamage * SETTLING_VOLUME_PER_DAMAGE),
							   SETTLING_SOUND_DURATION, this);
		m_bHasWarnedAI = true;
	}

	// A grenade resting or rolling on the ground would otherwise repeat the sound at every touch.
	if (!(GetFlags() & FL_GROUNDED))
		BounceSound();

	float rate = velocity.Length() * PLAYBACK_RATE_PER_SPEED;
	if (rate > 1.0f)
		rate = 1.0f;
	else if (rate < MIN_TUMBLE_PLAYBACK_RATE)
		rate = 0.0f;
	SetPlaybackRate(rate);
}

void CBaseGrenade::SlideTouch(CBaseEntity *pOther)
{
	if (pOther && pOther == GetThrower())
		return;
	// Sliding makes the bounce sound but, unlike BounceTouch, does no damage and gives no warning.
	if (!(GetFlags() & FL_GROUNDED))
		BounceSound();
}

void CBaseGrenade::TumbleThink()
{
	if (RemoveWhenOutOfWorld())
		return;
	StudioFrameAdvance();
	const float now = CurrentTime();
	// Scheduled before the fuse is checked. When the time is up only the think function changes,
	// so Detonate runs at this scheduled time, one interval later.
	SetNextThink(now + TUMBLE_INTERVAL);
	// During the last second the warning goes where the present velocity would carry the grenade
	// by the explosion: with 0.5 seconds left at 200 units a second, 100 units ahead.
	if (m_flDetonateTime - 1.0f < now)
		CSoundEnt::InsertSound(SOUND_DANGER, GetAbsOrigin() + GetAbsVelocity() * (m_flDetonateTime - now),
							   TUMBLE_SOUND_VOLUME, TUMBLE_INTERVAL, this);
	if (m_flDetonateTime <= now)
		SetThink(&CBaseGrenade::Detonate);
	if (m_nWaterLevel != 0)
	{
		SetAbsVelocity(GetAbsVelocity() * 0.5f);
		SetPlaybackRate(WATER_PLAYBACK_RATE);
	}
}

std::span<const GrenadePredictionField_t> CBaseGrenade::PredictionFields()
{
	// Static storage keeps the returned span valid after the call.
	static constexpr GrenadePredictionField_t s_Fields[] = {
		{"m_hThrower", FIELD_EHANDLE, true},	 {"m_bIsLive", FIELD_BOOLEAN, true},
		{"m_DmgRadius", FIELD_FLOAT, true},		 {"m_flDamage", FIELD_FLOAT, true},
		{"m_vecVelocity", FIELD_VECTOR, true},	 {"m_flNextAttack", FIELD_FLOAT, true},
	};
	return s_Fields;
}
