/*
 * Runs a gas cannister that idles as a physics prop until a hit, an input or Launch starts its
 * thrust through CannisterActivate. Activation works out the push from the nozzle, hands the
 * thruster to a motion controller and schedules a think for when the fuel runs out. ShutdownThrust
 * undoes all of this and zeroes the fuel, so a cannister vents at most once unless Launch refuels
 * it. Explode is the other end of its life: it shuts the thrust down, spawns the break pieces and
 * the explosion, and removes the entity. m_active and m_thrustTime decide which of these steps may
 * run.
 */
#include "dlls/physics/constraints/physcannister.h"

#include "dlls/effects/envexplosion.h"
#include "dlls/effects/steamjet.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/damageamount.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/physics/propdata/breakmodelsprecached.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/rayintersection.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int CANNISTER_DEFAULT_HEALTH = 25;
constexpr int CANNISTER_NO_BLOOD = -1;
constexpr int CANNISTER_GAS_CHANNEL = 3;
constexpr int CANNISTER_GAS_SOUND_LEVEL = 75;
// A bullet, burn, blast or 0x20000000 damage explodes an active cannister once it has vented this long.
constexpr float CANNISTER_EXPLODE_DELAY = 0.1f;
// Bit 0x40 is also in the activating mask below: such damage starts an idle cannister but explodes
// one that has been venting long enough.
constexpr int CANNISTER_DMG_EXPLODES_ACTIVE = 0x2000004a;
constexpr int CANNISTER_DMG_ACTIVATES = 0x40;
// Crush, bullet-free touch and club damage start the thrust about half the time.
constexpr int CANNISTER_DMG_MAY_ACTIVATE = 0x85;
constexpr int CANNISTER_ACTIVATE_CHANCE = 50;
constexpr float CANNISTER_FIRED_EXPLODE_SPEED = 1000.0f;
constexpr float CANNISTER_LAUNCH_THRUST_SCALE = 4.0f;
constexpr float CANNISTER_LAUNCH_FUEL = 10.0f;
constexpr float CANNISTER_JET_KILL_DELAY = 5.0f;
// Weight of the nozzle axis against the caller's offset in CalcThrustDirection. A larger value
// makes the offset tilt the push less.
constexpr float CANNISTER_NOZZLE_BACK = 5.0f;
const Vector CANNISTER_INPUT_OFFSET(0.0f, 0.1f, -0.25f);
constexpr float CANNISTER_BREAK_BURST_SCALE = 20.0f;
constexpr int CANNISTER_BREAK_COLLISION_GROUP = 1;
} // namespace

ENTITY_FACTORY(physics_cannister, CPhysicsCannister);

// "fuel" is the venting time in seconds and doubles as the spent marker, as ShutdownThrust sets it
// to 0. The controller goes through the physics save operations and gets its event handler back in
// OnRestore.
DATADESC_BEGIN(CPhysicsCannister)
	DATADESC_OUTPUT(m_onActivate, "OnActivate"),
	DATADESC_MEMBER(m_thrustOrigin, FIELD_VECTOR),
	DATADESC_EMBEDDED(m_thruster),
	DATADESC_CUSTOM(m_pController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_MEMBER(m_pJet, FIELD_EHANDLE),
	DATADESC_MEMBER(m_active, FIELD_BOOLEAN),
	DATADESC_KEY(m_thrustTime, FIELD_FLOAT, "fuel"),
	DATADESC_KEY(m_damage, FIELD_FLOAT, "expdamage"),
	DATADESC_KEY(m_damageRadius, FIELD_FLOAT, "expradius"),
	DATADESC_MEMBER(m_activateTime, FIELD_TIME),
	DATADESC_KEY(m_gasSound, FIELD_SOUNDNAME, "gassound"),
	DATADESC_MEMBER(m_bFired, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hPhysicsAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLastPhysicsInfluenceTime, FIELD_TIME),
	DATADESC_MEMBER(m_hLauncher, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Deactivate", InputDeactivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Explode", InputExplode),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Wake", InputWake),
	DATADESC_THINK(BeginShutdownThink),
	DATADESC_CONTACT(ExplodeTouch),
DATADESC_END(CPhysicsCannister)

CannisterJetLook CannisterJetLookForThrust(float thrust)
{
	// Clamping would let a NaN through, and converting NaN to int is undefined, so it counts as 0
	// here.
	const float balance = std::isnan(thrust) ? 0.0f : std::clamp(thrust * 0.0002f, 0.0f, 1.0f);
	// The int cast leaves the rate at 52 until the balance reaches 1, when it steps to 72. A
	// thrust of 2500 gives balance 0.5, so speed 178, rate 52 and spread 37.5; a thrust of 10000
	// is clamped to 1 and gives 228, 72 and 150.
	return {balance * 100.0f + 128.0f, 52.0f + 20.0f * static_cast<float>(static_cast<int>(balance)),
			thrust * 15.0f * 0.001f};
}

CPhysicsCannister::~CPhysicsCannister()
{
	// The controller belongs to the physics environment, so it can only be destroyed while that
	// environment exists.
	if (m_pController && physenv)
		physenv->DestroyMotionController(m_pController);
	m_pController = nullptr;
}

void CPhysicsCannister::Precache()
{
	PrecacheBreakPieces(STRING(GetModelName()));
	if (HasText(m_gasSound))
		PrecacheScriptSound(STRING(m_gasSound));
	BaseClass::Precache();
}

void CPhysicsCannister::Spawn()
{
	Precache();
	SetModel(STRING(GetModelName()));
	SetBloodColor(CANNISTER_NO_BLOOD);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
	SetTakeDamage(DAMAGEMODE_FULL);
	// No think is pending until CannisterActivate schedules the end of the fuel.
	SetNextThink(-1.0f);
	// A health set before spawning is kept; only zero or less falls back to the default.
	if (GetHealth() <= 0)
		SetHealth(CANNISTER_DEFAULT_HEALTH);
	SetAnimTime(CurrentTime());
	NetworkStateChanged();
	SetPlaybackRate(0.0f);
	SetCycle(0.0f);
	m_bFired = false;
	m_active = false;
	CreatePhysics();
}

bool CPhysicsCannister::CreatePhysics()
{
	PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, HasSpawnFlags(kCannisterFlagAsleep));
	return true;
}

int CPhysicsCannister::ObjectCaps()
{
	return BaseClass::ObjectCaps() | FCAP_USE_ON_PRESS;
}

void CPhysicsCannister::OnRestore()
{
	BaseClass::OnRestore();
	// The thruster is a member of this entity, so its address differs after a load and the
	// restored controller must be pointed at it again.
	if (m_pController)
		m_pController->SetEventHandler(&m_thruster);
}

void CPhysicsCannister::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (pActivator && pActivator->IsPlayer())
		static_cast<CBasePlayer *>(pActivator)->PickupObject(this, true);
}

bool CPhysicsCannister::TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace)
{
	Vector worldMins, worldMaxs;
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &worldMins, &worldMaxs);
	// The world-aligned box around the rotated bounds is a cheap first test; rays that miss it
	// skip the costlier base test.
	if (!IsBoxIntersectingRayDesc(worldMins, worldMaxs, ray, 0.0f))
		return false;
	return BaseClass::TestCollision(ray, mask, trace);
}

void CPhysicsCannister::OnPickedUp(CBasePlayer *pPlayer, int)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

void CPhysicsCannister::OnDropped(CBasePlayer *pPlayer, int)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

CBaseEntity *CPhysicsCannister::HasPhysicsAttacker(float timeSpan)
{
	// With a span of 5, a player who touched the cannister at time 100 is still returned at 104
	// (99 <= 100) but not at 106 (101 > 100).
	if (CurrentTime() - timeSpan <= m_flLastPhysicsInfluenceTime)
		return m_hPhysicsAttacker.Get();
	return nullptr;
}

void CPhysicsCannister::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	NetworkStateChanged();
	BaseClass::PhysicsObjectUpdate(pPhysics);
}

void CPhysicsCannister::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	// Only a launched cannister that is still venting explodes on impact; after the fuel ends it
	// collides like any other prop.
	if (m_bFired && m_active)
	{
		if (pEvent->collisionSpeed > CANNISTER_FIRED_EXPLODE_SPEED)
		{
			Explode(m_hLauncher.Get());
			return;
		}
	}
	PhysEntityBaseCollision(this, index, pEvent);
}

Vector CPhysicsCannister::CalcThrustDirection(const Vector &offset)
{
	// Without the attachment the cannister's own origin and axes stand in for the nozzle.
	Matrix3x4 nozzle;
	const int attachment = FindAttachment("nozzle");
	if (attachment <= 0 || !GetAttachmentMatrix(attachment, nozzle))
		CopyMatrix3x4(EntityToWorldTransform(), nozzle);
	// Column 3 is the nozzle's world position. CannisterActivate and StartJet read it from
	// m_thrustOrigin, so this method must run before them.
	GetMatrixColumn(nozzle, 3, m_thrustOrigin);
	Vector nozzleAxis;
	GetMatrixColumn(nozzle, 2, nozzleAxis);
	// The push goes against the nozzle axis, tilted by the offset. An axis of (0, 0, 1) with a
	// zero offset gives (0, 0, -1); an offset of unit length can turn the result by about 11.5
	// degrees at most, as its sine is 1/5.
	Vector direction = offset - nozzleAxis * CANNISTER_NOZZLE_BACK;
	VectorNormalize(direction);
	return direction;
}

void CPhysicsCannister::CannisterActivate(CBaseEntity *pActivator, const Vector &thrustOffset)
{
	// Repeated hits or inputs while venting change nothing, and a spent cannister cannot be
	// started again.
	if (m_active || m_thrustTime == 0.0f)
		return;
	IPhysicsObject *pObject = GetPhysicsObject();
	if (!pObject || !physenv)
		return;

	m_hLauncher = pActivator;
	const Vector direction = CalcThrustDirection(thrustOffset);
	m_onActivate.FireOutput(pActivator, this);

	// The push of a thrust of 1 holds the key within what a save holds.
	const float thrust = m_thruster.m_thrust;
	// The real thrust waits in the local while the vectors are computed for a thrust of 1.
	// PhysPushWithin then returns the thrust to use, and the second CalcThrust is needed because
	// the vectors still hold the unit push.
	m_thruster.m_thrust = 1.0f;
	m_thruster.CalcThrust(m_thrustOrigin, direction, pObject);
	m_thruster.m_thrust = PhysPushWithin(*this, "thrust", thrust, m_thruster.m_thrustVector, m_thruster.m_torqueVector);
	m_thruster.CalcThrust(m_thrustOrigin, direction, pObject);
	m_pController = physenv->CreateMotionController(&m_thruster);
	m_pController->AttachObject(pObject, true);
	// A sleeping object would not be simulated, so the controller would have no effect on it.
	pObject->Wake();

	m_active = true;
	m_activateTime = CurrentTime();
	SetThink(&CPhysicsCannister::BeginShutdownThink);
	// A fuel of 10 activated at time 50 ends the thrust at time 60.
	SetNextThink(CurrentTime() + m_thrustTime);

	StartJet(direction);
	if (HasText(m_gasSound))
	{
		CPASAttenuationFilter filter(this, GAS_SOUND_ATTENUATION);
		EmitSoundParams params;
		params.m_nChannel = CANNISTER_GAS_CHANNEL;
		params.m_pSoundName = STRING(m_gasSound);
		params.m_flVolume = 1.0f;
		params.m_SoundLevel = CANNISTER_GAS_SOUND_LEVEL;
		CBaseEntity::EmitSound(filter, entindex(), params);
	}
}

void CPhysicsCannister::StartJet(const Vector &direction)
{
	QAngle angles;
	// Gas leaves opposite to the push, hence the negated direction.
	VectorToAngles(-direction, angles);
	auto *pJet = dynamic_cast<CSteamJet *>(CBaseEntity::Create("env_steam", m_thrustOrigin, angles, this));
	m_pJet = pJet;
	// Without a jet entity the thrust and the sound still run; only the vapour is absent.
	if (!pJet)
		return;
	pJet->SetParent(this);
	const CannisterJetLook look = CannisterJetLookForThrust(m_thruster.m_thrust);
	pJet->SetSpreadSpeed(look.m_flSpreadSpeed);
	pJet->SetJetSpeed(look.m_flSpeed);
	pJet->SetStartSize(10.0f);
	pJet->SetEndSize(25.0f);
	pJet->SetRate(look.m_flRate);
	pJet->SetJetLength(64.0f);
	const Color &colour = GetRenderColor();
	pJet->SetRenderColorRGB(colour.r(), colour.g(), colour.b());
	pJet->Use(this, this, USEMODE_SWITCH_ON, 1.0f);
}

void CPhysicsCannister::StopGasSound()
{
	// Entity index, channel and sound name must match those used in CannisterActivate, or the loop
	// would keep playing.
	if (HasText(m_gasSound))
		StopSound(entindex(), CANNISTER_GAS_CHANNEL, STRING(m_gasSound));
}

void CPhysicsCannister::ShutdownThrust()
{
	// Without a controller there is no thrust to end. This makes repeated calls harmless, and
	// deactivating a cannister that never started leaves its fuel intact.
	if (!m_pController)
		return;
	if (IPhysicsObject *pObject = GetPhysicsObject())
		m_pController->DetachObject(pObject);
	if (physenv)
		physenv->DestroyMotionController(m_pController);
	m_pController = nullptr;
	// Cancels the pending end-of-fuel think when the thrust is stopped early.
	SetNextThink(-1.0f);
	m_thrustTime = 0.0f;
	m_active = false;
	if (m_pJet.Get())
		ShutdownJet();
	StopGasSound();
}

void CPhysicsCannister::ShutdownJet()
{
	CSteamJet *pJet = m_pJet.Get();
	if (pJet)
	{
		// The kill is queued on the jet itself, so emitted vapour has time to fade. Clearing the
		// handle below hands the jet over to that event.
		g_InputEventQueue.AddEventEntity(pJet, "kill", CANNISTER_JET_KILL_DELAY, nullptr, nullptr);
		pJet->SetEmit(false);
		pJet->SetRate(0.0f);
	}
	m_pJet = nullptr;
	SetNextThink(-1.0f);
}

void CPhysicsCannister::Explode(CBaseEntity *pAttacker)
{
	// Must come first: OnTakeDamage ignores an immune cannister, so damage from its own explosion
	// cannot call Explode again.
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	ShutdownThrust();

	IPhysicsObject *pObject = GetPhysicsObject();
	Vector velocity(0.0f, 0.0f, 0.0f);
	AngularImpulse angularVelocity(0.0f, 0.0f, 0.0f);
	// Read before the entity goes, so that the break pieces inherit its motion. Without a physics
	// object they start from zero velocity.
	if (pObject)
		pObject->GetVelocity(&velocity, &angularVelocity);
	const Vector origin = GetAbsOrigin();
	const QAngle angles = GetAbsAngles();
	BreakParams_t params{origin, angles, velocity, angularVelocity, 1.0f, CANNISTER_BREAK_BURST_SCALE,
						 CANNISTER_BREAK_COLLISION_GROUP};
	PropBreakableCreateAll(GetModelIndex(), pObject, params, nullptr, -1, false);
	ExplosionCreate(origin, angles, pAttacker, FloatToIntTruncated(m_damage), 0, true);
	UTIL_Remove(this);
}

void CPhysicsCannister::Launch(CBaseEntity *pActivator)
{
	m_bFired = true;
	m_thruster.m_thrust *= CANNISTER_LAUNCH_THRUST_SCALE;
	// Fuel must be set before CannisterActivate, which refuses to start at 0. The zero offset
	// there makes the push run straight along the nozzle axis.
	m_thrustTime = CANNISTER_LAUNCH_FUEL;
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CPhysicsCannister::ExplodeTouch);
	CannisterActivate(pActivator, Vector(0.0f, 0.0f, 0.0f));
}

void CPhysicsCannister::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	if (!m_active && pTrace && pTrace->m_nHitGroup != 0)
	{
		// The offset points back against the shot and mostly downwards: a shot along (1, 0, 0)
		// gives (-1, 0, -5), normalised to about (-0.20, 0, -0.98).
		Vector offset = -direction - Vector(0.0f, 0.0f, 5.0f);
		VectorNormalize(offset);
		CannisterActivate(info.GetAttacker(), offset);
	}
	BaseClass::TraceAttack(info, direction, pTrace);
}

int CPhysicsCannister::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (m_takedamage == DAMAGEMODE_IMMUNE)
		return 0;
	if (m_active)
	{
		// While venting, damage either explodes the cannister or is dropped without touching its
		// health. Damage in the tick of activation sees an elapsed time of 0 and so cannot explode
		// it.
		if (CurrentTime() - m_activateTime > CANNISTER_EXPLODE_DELAY &&
			(info.GetDamageType() & CANNISTER_DMG_EXPLODES_ACTIVE))
			Explode(info.GetAttacker());
		return 0;
	}
	SetHealth(HealthAfterLoss(GetHealth(), info.GetDamage()));
	// The test is for below zero, so a health of exactly 0 does not explode the cannister and
	// falls through to the activation checks.
	if (GetHealth() < 0)
	{
		Explode(info.GetAttacker());
		return 1;
	}
	const int type = info.GetDamageType();
	// The roll passes for 1 to 49, that is 49 times in 100. It is made only when the damage lacks
	// the bit that activates outright.
	if ((type & CANNISTER_DMG_ACTIVATES) ||
		((type & CANNISTER_DMG_MAY_ACTIVATE) && RandomInt(1, 100) < CANNISTER_ACTIVATE_CHANCE))
		CannisterActivate(info.GetAttacker(), g_vecAttackDir);
	return 1;
}

void CPhysicsCannister::InputActivate(inputparams_t &params)
{
	CannisterActivate(params.pActivator, CANNISTER_INPUT_OFFSET);
}

void CPhysicsCannister::InputDeactivate(inputparams_t &)
{
	ShutdownThrust();
}

void CPhysicsCannister::InputExplode(inputparams_t &params)
{
	Explode(params.pActivator);
}

void CPhysicsCannister::InputWake(inputparams_t &)
{
	if (IPhysicsObject *pObject = GetPhysicsObject())
		pObject->Wake();
}

void CPhysicsCannister::BeginShutdownThink()
{
	ShutdownThrust();
}

void CPhysicsCannister::ExplodeTouch(CBaseEntity *pOther)
{
	// Set as the touch function by Launch. Touching something immune to damage, or nothing, leaves
	// the cannister flying.
	if (pOther && pOther->m_takedamage != DAMAGEMODE_IMMUNE)
		Explode(m_hLauncher.Get());
}
