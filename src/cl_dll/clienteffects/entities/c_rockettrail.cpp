/*
 * Draws a rocket's flare, smoke and damage flames anew at each update. The flare comes first and
 * goes into a fresh emitter, as do the flames; the smoke goes into the trail's lasting emitter,
 * spread along the path flown since the last position. That position ties the updates together:
 * the start sets it, the smoke measures from it, and a completed update moves it on, so it must
 * change only after the smoke is laid.
 */
#include "cl_dll/clienteffects/entities/c_rockettrail.h"

#include "cl_dll/clienteffects/entities/rockettrailparticle.h"
#include "cl_dll/clienteffects/fx/muzzleflashparticles.h"
#include "cl_dll/clienteffects/particles/fireemitters.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_RocketTrail, DT_BaseParticleEntity)
	MakeRecvPropFloat("m_SpawnRate", static_cast<int>(offsetof(C_RocketTrail, m_SpawnRate))),
	MakeRecvPropVector("m_StartColor", static_cast<int>(offsetof(C_RocketTrail, m_StartColor))),
	MakeRecvPropVector("m_EndColor", static_cast<int>(offsetof(C_RocketTrail, m_EndColor))),
	MakeRecvPropFloat("m_ParticleLifetime", static_cast<int>(offsetof(C_RocketTrail, m_ParticleLifetime))),
	MakeRecvPropFloat("m_StopEmitTime", static_cast<int>(offsetof(C_RocketTrail, m_StopEmitTime))),
	MakeRecvPropFloat("m_MinSpeed", static_cast<int>(offsetof(C_RocketTrail, m_MinSpeed))),
	MakeRecvPropFloat("m_MaxSpeed", static_cast<int>(offsetof(C_RocketTrail, m_MaxSpeed))),
	MakeRecvPropFloat("m_StartSize", static_cast<int>(offsetof(C_RocketTrail, m_StartSize))),
	MakeRecvPropFloat("m_EndSize", static_cast<int>(offsetof(C_RocketTrail, m_EndSize))),
	MakeRecvPropFloat("m_SpawnRadius", static_cast<int>(offsetof(C_RocketTrail, m_SpawnRadius))),
	MakeRecvPropBool("m_bEmit", static_cast<int>(offsetof(C_RocketTrail, m_bEmit))),
	MakeRecvPropInt("m_nAttachment", static_cast<int>(offsetof(C_RocketTrail, m_nAttachment))),
	MakeRecvPropFloat("m_Opacity", static_cast<int>(offsetof(C_RocketTrail, m_Opacity))),
	MakeRecvPropBool("m_bDamaged", static_cast<int>(offsetof(C_RocketTrail, m_bDamaged))),
	MakeRecvPropFloat("m_flFlareScale", static_cast<int>(offsetof(C_RocketTrail, m_flFlareScale))),
RECEIVE_TABLE_END(DT_RocketTrail);

CLIENT_NETCLASS_REGISTER(C_RocketTrail, DT_RocketTrail, RocketTrail)

namespace
{
constexpr float ROCKET_FLARE_DIE_TIME = 0.01f;
constexpr unsigned char ROCKET_FLARE_END_ALPHA = 128;
// The first flare particle is 11 steps of 1/9 of its size draw, the last 4.
constexpr int ROCKET_FLARE_SIZE_STEPS = 11;
constexpr float ROCKET_MAX_ROLL_RATE = 8.0f;
constexpr float ROCKET_FLAME_DIE_TIME = 0.25f;
constexpr float ROCKET_FLAME_SPREAD = 16.0f;
constexpr unsigned char ROCKET_FLAME_START_SIZE = 8;
constexpr unsigned char ROCKET_FLAME_END_SIZE = 32;
constexpr int ROCKET_MAX_ROLL = 360;
// The flare and flame materials are numbered from 1.
constexpr int ROCKET_MATERIAL_VARIANTS = 4;

// The start colour times one random factor, each channel held to 0..1, on the byte scale.
void SetRandomlyScaledColor(SimpleParticle &particle, const Vector &startColor)
{
	// One factor for all three channels keeps the hue and varies only the brightness, until a
	// channel reaches 1 and is held there.
	const float flFactor = EngineRandomFloat(0.75f, 1.25f);
	for (int i = 0; i < 3; ++i)
		particle.m_ucColor[i] = ParticleByte(std::clamp(startColor[i] * flFactor, 0.0f, 1.0f) * 255.0f);
}

// How many puffs a rocket lays over the distance: one per half start size,
// truncated, at most the most a frame takes; none for a size that is not positive.
int RocketPuffCount(float flDistance, float flStartSize)
{
	// Written this way round so that a size that is not a number gives no puffs either.
	if (!(flStartSize > 0.0f))
		return 0;
	// A start size of 35 over 100 units gives 100 / 17.5 = 5.7, so 5 puffs.
	const float flPuffs = flDistance / (flStartSize * 0.5f);
	// Compared as a float, because converting one too large for an int is undefined.
	if (flPuffs >= static_cast<float>(C_RocketTrail::MAX_PUFFS_PER_FRAME))
		return C_RocketTrail::MAX_PUFFS_PER_FRAME;
	return flPuffs > 0.0f ? static_cast<int>(flPuffs) : 0;
}

void SetRandomRoll(SimpleParticle &particle, float flRollRate)
{
	particle.m_flRoll = static_cast<float>(EngineRandomInt(0, ROCKET_MAX_ROLL));
	particle.m_flRollRate = EngineRandomFloat(-flRollRate, flRollRate);
}
} // namespace

ParticleEffectPtr C_RocketTrail::CreatePuffEmitter()
{
	return CRocketTrailParticle::Create("smokeTrail");
}

void C_RocketTrail::Start(CParticleMgr *pParticleMgr, KeyValues *pArgs)
{
	BaseClass::Start(pParticleMgr, pArgs);
	// The first update measures its smoke path from here; without this it would start from
	// whatever place the field held before.
	if (GetPuffEmitter())
		m_vecLastPosition = GetAbsOrigin();
}

void C_RocketTrail::Update(float flTimeDelta)
{
	if (!GetPuffEmitter() || flTimeDelta == 0.0f)
		return;
	ParticleEffectPtr pFlare = CSimpleEmitter::Create("MuzzleFlash");
	// When a flare particle is refused the update ends here and the last position stays, so the
	// next full update lays its smoke over the whole stretch since then.
	if (!EmitFlare(SimpleEmitterOf(pFlare)))
		return;
	if (m_bEmit)
		EmitSmoke();
	if (m_bDamaged)
		EmitFlames();
	// Moved on even while smoke is off, so switching it on again doesn't fill in the path flown
	// meanwhile.
	m_vecLastPosition = GetAbsOrigin();
}

bool C_RocketTrail::EmitFlare(CSimpleEmitter &flare)
{
	const Vector origin = GetAbsOrigin();
	flare.SetSortOrigin(origin);
	Vector forward;
	AnglesToVectors(GetAbsAngles(), &forward, nullptr, nullptr);
	const Vector back = -forward;
	// Drawn once for the whole flare, so its particles grow and shrink together from one update to
	// the next.
	const float flScale = EngineRandomFloat(m_flFlareScale - 0.5f, m_flFlareScale + 0.5f);
	for (int i = 1; i <= FLARE_PARTICLES; ++i)
	{
		const Vector position = origin + back * (static_cast<float>(i) * m_flFlareScale * 2.0f);
		const PMaterialHandle hMaterial = FlashMaterial(flare, "effects/muzzleflash%d", ROCKET_MATERIAL_VARIANTS);
		const float flSteps = static_cast<float>(ROCKET_FLARE_SIZE_STEPS + 1 - i);
		// With a draw of 5.5 and a scale of 1.5 the first particle measures 5.5 x 11/9 x 1.5 =
		// 10.1 and one of 4 steps 3.7, so the flare tapers away behind the rocket.
		const float flSize = EngineRandomFloat(5.0f, 6.0f) * flSteps * (1.0f / 9.0f) * flScale;
		SimpleParticle *pParticle = AddFlashParticle(flare, hMaterial, position, ROCKET_FLARE_DIE_TIME, flSize);
		if (!pParticle)
			return false;
		pParticle->m_ucEndAlpha = ROCKET_FLARE_END_ALPHA;
	}
	return true;
}

void C_RocketTrail::EmitSmoke()
{
	Vector path = GetAbsOrigin() - m_vecLastPosition;
	const float flDistance = VectorNormalize(path);
	const int nCount = RocketPuffCount(flDistance, m_StartSize);
	// The truncated count is spread evenly over the whole distance: 5 puffs over 100 units fall at
	// 20, 40, 60, 80 and 100. Counting from 1 puts the last puff at the rocket and none at the old
	// position, where the previous stretch ended. The test avoids a division by zero.
	const float flStep = nCount > 0 ? flDistance / static_cast<float>(nCount) : 0.0f;
	const float flLifetime = m_ParticleLifetime;
	for (int j = 1; j <= nCount; ++j)
	{
		const Vector position = m_vecLastPosition + path * flStep * static_cast<float>(j);
		SimpleParticle *pPuff = GetPuffEmitter()->AddSimpleParticle(RandomPuffMaterial(), position, flLifetime, 0);
		if (!pPuff)
			continue;
		// Replaces the lifetime passed above: the draw is added to one full lifetime, so 5 seconds
		// gives 9.5 to 10.5.
		pPuff->m_flDieTime = EngineRandomFloat(0.9f * flLifetime, 1.1f * flLifetime) + flLifetime;
		pPuff->m_vecVelocity = RandomPuffVelocity();
		SetRandomlyScaledColor(*pPuff, m_StartColor);
		pPuff->m_ucStartSize = ParticleByte(EngineRandomFloat(0.75f, 1.25f) * m_StartSize);
		pPuff->m_ucEndSize = ParticleByte(EngineRandomFloat(1.0f, 1.25f) * m_EndSize);
		pPuff->m_ucStartAlpha = RandomPuffStartAlpha();
		pPuff->m_ucEndAlpha = 0;
		SetRandomRoll(*pPuff, ROCKET_MAX_ROLL_RATE);
	}
}

void C_RocketTrail::EmitFlames()
{
	ParticleEffectPtr pFlames = CEmberEffect::Create("C_RocketTrail::damaged");
	CSimpleEmitter &flames = SimpleEmitterOf(pFlames);
	const Vector origin = GetAbsOrigin();
	flames.SetSortOrigin(origin);
	const PMaterialHandle hMaterial = FlashMaterial(*GetPuffEmitter(), "sprites/flamelet%d", ROCKET_MATERIAL_VARIANTS);
	for (int i = 0; i < DAMAGE_FLAMES; ++i)
	{
		// Centres the spread on the rocket: a fraction of 0 gives -8, 0.5 gives 0 and 1 gives 8 on
		// each axis.
		const float x = Rand15Fraction() * ROCKET_FLAME_SPREAD - ROCKET_FLAME_SPREAD * 0.5f;
		const float y = Rand15Fraction() * ROCKET_FLAME_SPREAD - ROCKET_FLAME_SPREAD * 0.5f;
		const float z = Rand15Fraction() * ROCKET_FLAME_SPREAD - ROCKET_FLAME_SPREAD * 0.5f;
		SimpleParticle *pFlame = flames.AddSimpleParticle(hMaterial, origin + Vector(x, y, z), ROCKET_FLAME_DIE_TIME,
														  ROCKET_FLAME_START_SIZE);
		// A refused flame is only skipped, whereas a refused flare particle ends the whole update.
		if (!pFlame)
			continue;
		const float dx = Rand15Fraction() * 2.0f - 1.0f;
		const float dy = Rand15Fraction() * 2.0f - 1.0f;
		const float dz = Rand15Fraction() * 2.0f - 1.0f;
		// The direction keeps its random length, so the drawn 32 to 128 is a factor on it and not
		// the flame's exact speed.
		pFlame->m_vecVelocity = Vector(dx, dy, dz) * EngineRandomFloat(32.0f, 128.0f);
		SetRandomlyScaledColor(*pFlame, m_StartColor);
		pFlame->m_ucEndSize = ROCKET_FLAME_END_SIZE;
		pFlame->m_ucEndAlpha = 0;
		SetRandomRoll(*pFlame, ROCKET_MAX_ROLL_RATE);
	}
}
