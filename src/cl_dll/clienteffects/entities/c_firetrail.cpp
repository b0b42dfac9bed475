/*
 * Lays flames and smoke behind a moving entity. Start makes the two emitters, takes the material
 * handles and records where the trail stands; Update then measures the move since the recorded
 * position, spreads flames along it, adds one smoke puff at the current position and records that
 * position for the next call. Update needs what Start made, so it does nothing before Start or
 * once the stop time has come. A particle gets its velocity, colour, sizes and roll when it is
 * added, and this code does not touch it again.
 */
#include "cl_dll/clienteffects/entities/c_firetrail.h"

#include "cl_dll/clienteffects/entities/smokeparticle.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_FireTrail, DT_BaseParticleEntity)
	MakeRecvPropInt("m_nAttachment", static_cast<int>(offsetof(C_FireTrail, m_nAttachment))),
	MakeRecvPropFloat("m_flLifetime", static_cast<int>(offsetof(C_FireTrail, m_flLifetime))),
RECEIVE_TABLE_END(DT_FireTrail);

CLIENT_NETCLASS_REGISTER(C_FireTrail, DT_FireTrail, CFireTrail)

namespace
{
constexpr const char *FIRE_TRAIL_EMITTER_NAME = "FireTrail";
constexpr const char *FIRE_TRAIL_SMOKE_EMITTER_NAME = "FireTrail_Smoke";
// The handles keep this order, and particles pick theirs by the index ranges of the header's enum,
// so moving a name here changes which particles can get it.
constexpr const char *FIRE_TRAIL_MATERIALS[C_FireTrail::NUM_MATERIALS] = {
	"particle/particle_smokegrenade", "particle/particle_noisesphere", "effects/fire_embers1",
	"effects/fire_embers2",			  "effects/fire_embers3",		   "sprites/flamelet1",
	"sprites/flamelet2",			  "sprites/flamelet3",			   "sprites/flamelet4",
	"sprites/flamelet5",
};
// Units a particle may lie off its place on each axis.
constexpr float FIRE_TRAIL_JITTER = 4.0f;
constexpr unsigned char FIRE_TRAIL_FLAME_START_SIZE = 16;
constexpr unsigned char FIRE_TRAIL_FLAME_END_SIZE = 4;
constexpr float FIRE_TRAIL_ROLL_RATE = 16.0f;
constexpr unsigned char FIRE_TRAIL_SMOKE_COLOR[3] = {127, 122, 102};
constexpr float FIRE_TRAIL_SMOKE_SIZE = 16.0f;
constexpr float FIRE_TRAIL_SMOKE_GROWTH = 2.5f;
constexpr unsigned char FIRE_TRAIL_SMOKE_ALPHA = 64;
constexpr int FIRE_TRAIL_SMOKE_MAX_ROLL = 360;

// A random direction in the positive box x a random speed of 32..64.
Vector FireTrailVelocity()
{
	const Vector direction = Rand15LerpVector(0.0f, 1.0f);
	return direction * EngineRandomFloat(32.0f, 64.0f);
}
} // namespace

int FireTrailFlameCount(float flDistance)
{
	const float flCount = flDistance * C_FireTrail::FLAMES_PER_UNIT;
	// The negated test also sends a distance that is not a number to 1. The result must never be
	// 0, because Update divides by it. A move of 20 units gives 5 flames; one of 200 gives 50, cut
	// to 32.
	if (!(flCount >= 1.0f))
		return 1;
	return flCount >= C_FireTrail::MAX_FLAMES ? C_FireTrail::MAX_FLAMES : static_cast<int>(flCount);
}

void C_FireTrail::Start(CParticleMgr *pParticleMgr, KeyValues *pArgs)
{
	BaseClass::Start(pParticleMgr, pArgs);
	m_pTrailEmitter = CSimpleEmitter::Create(FIRE_TRAIL_EMITTER_NAME);
	CSimpleEmitter &trailEmitter = *GetTrailEmitter();
	trailEmitter.SetSortOrigin(GetAbsOrigin());
	for (int i = 0; i < NUM_MATERIALS; ++i)
		m_hMaterials[i] = trailEmitter.FindOrAddMaterial(FIRE_TRAIL_MATERIALS[i]);
	m_pSmokeEmitter = CSmokeParticle::Create(FIRE_TRAIL_SMOKE_EMITTER_NAME);
	CSimpleEmitter &smokeEmitter = *GetSmokeEmitter();
	smokeEmitter.SetSortOrigin(GetAbsOrigin());
	smokeEmitter.SetNearClip(SMOKE_NEAR_FADE_START, SMOKE_NEAR_FADE_END);
	// Without this the first update would lay flames all the way from the world's origin to the
	// trail.
	m_vecLastPosition = GetAbsOrigin();
}

bool C_FireTrail::HasStopped() const
{
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	// The value is compared with the clock, so it is a moment and not a duration: 12.5 stops the
	// trail once the clock reads 12.5, and 0 means it has no stop time.
	return m_flLifetime != 0.0f && m_flLifetime <= flNow;
}

void C_FireTrail::Update(float)
{
	if (!GetTrailEmitter() || HasStopped())
		return;
	Vector path = GetAbsOrigin() - m_vecLastPosition;
	// Leaves path as a unit direction and returns the length it had.
	const float flDistance = VectorNormalize(path);
	const int nFlames = FireTrailFlameCount(flDistance);
	const float flStep = flDistance / static_cast<float>(nFlames);
	// Counting from 1 puts the last flame on the current position and leaves out the old one,
	// which the previous update ended on. A move of 20 units lays flames at 4, 8, 12, 16 and 20; a
	// longer move than 128 units keeps 32 flames and widens the step.
	for (int i = 1; i <= nFlames; ++i)
		AddFlame(m_vecLastPosition + path * flStep * static_cast<float>(i));
	AddSmokePuff();
	m_vecLastPosition = GetAbsOrigin();
}

void C_FireTrail::AddFlame(const Vector &position)
{
	const Vector jittered = position + Rand15LerpVector(-FIRE_TRAIL_JITTER, FIRE_TRAIL_JITTER);
	const PMaterialHandle hMaterial = m_hMaterials[EngineRandomInt(MATERIAL_FIRST_FLAMELET, MATERIAL_LAST_FLAMELET)];
	SimpleParticle *pFlame =
		GetSmokeEmitter()->AddSimpleParticle(hMaterial, jittered, FLAME_DIE_TIME, FIRE_TRAIL_FLAME_START_SIZE);
	if (!pFlame)
		return;
	pFlame->m_vecVelocity = FireTrailVelocity();
	pFlame->m_vecVelocity.z += FLAME_RISE;
	pFlame->m_ucColor[0] = pFlame->m_ucColor[1] = pFlame->m_ucColor[2] = 255;
	pFlame->m_ucEndSize = FIRE_TRAIL_FLAME_END_SIZE;
	pFlame->m_ucStartAlpha = 255;
	pFlame->m_ucEndAlpha = 0;
	pFlame->m_flRollRate = EngineRandomFloat(-FIRE_TRAIL_ROLL_RATE, FIRE_TRAIL_ROLL_RATE);
}

void C_FireTrail::AddSmokePuff()
{
	const Vector position = GetAbsOrigin() + Rand15LerpVector(-FIRE_TRAIL_JITTER, FIRE_TRAIL_JITTER);
	const PMaterialHandle hMaterial = m_hMaterials[EngineRandomInt(MATERIAL_SMOKE_GRENADE, MATERIAL_NOISE_SPHERE)];
	const float flDieTime = EngineRandomFloat(0.05625f, 0.09375f) + 0.75f;
	// The start size of 0 is only a placeholder; the random size is set below, once the particle
	// is known to exist.
	SimpleParticle *pPuff = GetSmokeEmitter()->AddSimpleParticle(hMaterial, position, flDieTime, 0);
	if (!pPuff)
		return;
	pPuff->m_vecVelocity = FireTrailVelocity();
	pPuff->m_vecVelocity.z += EngineRandomFloat(50.0f, 100.0f);
	for (int i = 0; i < 3; ++i)
		pPuff->m_ucColor[i] = FIRE_TRAIL_SMOKE_COLOR[i];
	pPuff->m_ucStartSize = ParticleByte(EngineRandomFloat(0.75f, 1.25f) * FIRE_TRAIL_SMOKE_SIZE);
	// Worked out from the start size already drawn, so every puff grows by the same factor: one
	// that starts at 16 ends at 40.
	pPuff->m_ucEndSize = ParticleByte(static_cast<float>(pPuff->m_ucStartSize) * FIRE_TRAIL_SMOKE_GROWTH);
	pPuff->m_ucStartAlpha = FIRE_TRAIL_SMOKE_ALPHA;
	pPuff->m_ucEndAlpha = 0;
	pPuff->m_flRoll = static_cast<float>(EngineRandomInt(0, FIRE_TRAIL_SMOKE_MAX_ROLL));
	pPuff->m_flRollRate = EngineRandomFloat(-FIRE_TRAIL_ROLL_RATE, FIRE_TRAIL_ROLL_RATE);
}
