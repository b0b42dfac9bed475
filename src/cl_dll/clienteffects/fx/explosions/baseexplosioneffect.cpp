/*
 * Builds an explosion in one pass: Create stores the origin and flags, probes the surroundings for
 * the way the blast is pushed, then makes sound, fireball, debris and extras. The probe must come
 * before the particle steps, which aim by m_vecForceDirection. Smoke groups, embers, flecks and
 * fire clouds share a pattern: a random direction biased towards the force is scored by
 * ScaleByAlignment, and the score scales the speed, so particles close to the force's line tend to
 * fly fastest. Flags switch off the sound, the whole fireball, its smoke alone, or the debris.
 */
#include "cl_dll/clienteffects/fx/explosions/baseexplosioneffect.h"

#include "cl_dll/clienteffects/fx/explosions/explosionparticle.h"
#include "cl_dll/clienteffects/particles/fleckparticles.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr unsigned int kProbeMask = 1;
constexpr float kForceFactor = C_BaseExplosionEffect::kForceFactor;
constexpr float kSpread = C_BaseExplosionEffect::kSpread;
constexpr float kLightProbeLift = 32.0f;
constexpr const char *kNoiseSphere = "particle/particle_noisesphere";
constexpr const char *kFireCloud = "effects/fire_cloud2";
constexpr const char *kCementFlecks[2] = {"effects/fleck_cement1", "effects/fleck_cement2"};
constexpr int kRingPuffs = 32;
constexpr int kEmbers = 16;
constexpr int kFireClouds = 32;

// The noise-sphere smoke thrown with the blast: where it starts, how fast
// and how long it flies, and how big and bright it is.
struct SmokeGroup_t
{
	int m_nCount;
	// Largest offset from the origin on each axis; 0 starts the puffs exactly at the origin.
	float m_flJitter;
	float m_flMinDie;
	float m_flMaxDie;
	// Upper end of the random speed, before kForceFactor and the alignment scale it.
	float m_flMaxSpeed;
	// Sizes n and 2n of a random n, or the fixed sizes when the range is empty;
	// the alpha is fixed when its range is a single value.
	int m_nMinSize;
	// 0 here selects the fixed sizes below.
	int m_nMaxSize;
	int m_nStartSize;
	int m_nEndSize;
	float m_flMinAlpha;
	float m_flMaxAlpha;
	// The roll rate is drawn between minus this and plus this.
	float m_flRollRate;
};
// The first group is four opaque puffs that grow from 72 to 144 and last longest; the second is
// eight quicker, shorter-lived ones of random size and alpha, scattered round the origin.
constexpr SmokeGroup_t kSmokeGroups[] = {
	{4, 0.0f, 2.0f, 3.0f, 750.0f, 0, 0, 72, 144, 255.0f, 255.0f, 2.0f},
	{8, 16.0f, 0.5f, 1.0f, 2000.0f, 32, 64, 0, 0, 128.0f, 255.0f, 8.0f},
};

unsigned char ExplosionByte(float value)
{
	// The clamp has to precede the cast, since converting a float outside the byte's range is
	// undefined. Fractions are cut off: 31.9 gives 31.
	return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
}

Vector Normalised(Vector v)
{
	VectorNormalize(v);
	return v;
}

void SetGrey(SimpleParticle &particle, int grey)
{
	particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = ExplosionByte(static_cast<float>(grey));
}

// A random brightness within the light's upper half, times the light itself.
void SetSmokeColour(SimpleParticle &particle, const Vector &light)
{
	// The light counts twice, in n and again per channel, so dim light darkens the smoke more than
	// in proportion. With 0.5 on each channel the luminosity is 127.5, n falls in 63..127 and the
	// bytes in 31..63.
	const float luminosity = (0.3f * light.x + 0.59f * light.y + 0.11f * light.z) * 255.0f;
	const int n = EngineRandomInt(static_cast<int>(luminosity * 0.5f), static_cast<int>(luminosity));
	for (int i = 0; i < 3; ++i)
		particle.m_ucColor[i] = ExplosionByte(static_cast<float>(n) * light[i]);
}

void SetRoll(SimpleParticle &particle, float rollRate)
{
	particle.m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	particle.m_flRollRate = EngineRandomFloat(-rollRate, rollRate);
}

void EmitSmokeGroup(CSimpleEmitter &emitter, const SmokeGroup_t &group, const Vector &origin, const Vector &dir,
					const Vector &light)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(kNoiseSphere);
	for (int i = 0; i < group.m_nCount; ++i)
	{
		const Vector start =
			group.m_flJitter > 0.0f ? origin + Rand15LerpVector(-group.m_flJitter, group.m_flJitter) : origin;
		SimpleParticle *pParticle = emitter.AddSimpleParticle(hMaterial, start, 0.0f, 0);
		// A failed particle skips this puff and the rest are still tried, whereas EmitSparks and
		// EmitFlecks stop at their first failure.
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = EngineRandomFloat(group.m_flMinDie, group.m_flMaxDie);
		// The force part is 1 to 6 long against a fixed random spread, so a draw near 6 hugs the
		// force and one near 1 strays widely.
		const Vector v = Normalised(Rand15LerpVector(-kSpread, kSpread) + dir * EngineRandomFloat(1.0f, 6.0f));
		pParticle->m_vecVelocity = v * (EngineRandomFloat(1.0f, group.m_flMaxSpeed) * kForceFactor *
										C_BaseExplosionEffect::ScaleByAlignment(v, dir, kSpread));
		SetSmokeColour(*pParticle, light);
		// 0 stands for "use the fixed sizes" in the two lines below; a draw of 40 makes a puff
		// that grows from 40 to 80.
		const int size = group.m_nMaxSize > 0 ? EngineRandomInt(group.m_nMinSize, group.m_nMaxSize) : 0;
		pParticle->m_ucStartSize = ExplosionByte(static_cast<float>(size > 0 ? size : group.m_nStartSize));
		pParticle->m_ucEndSize = ExplosionByte(static_cast<float>(size > 0 ? 2 * size : group.m_nEndSize));
		const bool bFixedAlpha = group.m_flMinAlpha == group.m_flMaxAlpha;
		pParticle->m_ucStartAlpha = ExplosionByte(
			bFixedAlpha ? group.m_flMinAlpha : EngineRandomFloat(group.m_flMinAlpha, group.m_flMaxAlpha));
		pParticle->m_ucEndAlpha = 0;
		SetRoll(*pParticle, group.m_flRollRate);
	}
}

// A flat ring of smoke around the force direction.
void EmitSmokeRing(CSimpleEmitter &emitter, const Vector &origin, const Vector &dir, const Vector &light)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(kNoiseSphere);
	Vector right;
	Vector up;
	// right and up span the plane across dir, so each r below is perpendicular to the force and
	// the ring lies flat against it.
	BasisFromForward(dir, right, up);
	for (int i = 0; i < kRingPuffs; ++i)
	{
		// Equal steps round the circle: 32 puffs stand 11.25 degrees apart.
		const float angle = 2.0f * static_cast<float>(MATH_PI) * static_cast<float>(i) / kRingPuffs;
		const Vector r = Normalised(up * std::cos(angle) + right * std::sin(angle));
		const Vector start = origin + Rand15LerpVector(-4.0f, 4.0f) + r * EngineRandomFloat(8.0f, 16.0f);
		SimpleParticle *pParticle = emitter.AddSimpleParticle(hMaterial, start, 0.0f, 0);
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = EngineRandomFloat(0.5f, 1.5f);
		// kSpread is used alone in place of ScaleByAlignment, which would give about 0 for a
		// direction square to the force and leave the ring standing still.
		pParticle->m_vecVelocity = r * (EngineRandomFloat(500.0f, 2000.0f) * kForceFactor * kSpread);
		SetSmokeColour(*pParticle, light);
		const int size = EngineRandomInt(16, 32);
		pParticle->m_ucStartSize = ExplosionByte(static_cast<float>(size));
		pParticle->m_ucEndSize = ExplosionByte(static_cast<float>(4 * size));
		pParticle->m_ucStartAlpha = ExplosionByte(EngineRandomFloat(16.0f, 32.0f));
		pParticle->m_ucEndAlpha = 0;
		SetRoll(*pParticle, 8.0f);
	}
}

Vector LightAt(const Vector &position)
{
	return g_pEngineClient ? g_pEngineClient->LightAtPoint(position, true) : Vector(1.0f, 1.0f, 1.0f);
}

void EmitEmbers(CSimpleEmitter &emitter, const Vector &origin, const Vector &dir)
{
	for (int i = 0; i < kEmbers; ++i)
	{
		const Vector start = origin + Rand15LerpVector(-32.0f, 32.0f);
		char szMaterial[64];
		// The number is drawn for each ember, so the material is looked up inside the loop and not
		// once before it.
		std::snprintf(szMaterial, sizeof(szMaterial), "effects/fire_embers%d", EngineRandomInt(1, 2));
		SimpleParticle *pParticle = emitter.AddSimpleParticle(emitter.FindOrAddMaterial(szMaterial), start, 0.0f, 0);
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = EngineRandomFloat(2.0f, 3.0f);
		// Twice the usual spread, so embers scatter much wider than the fire clouds, which use
		// three quarters of it.
		const Vector v = Normalised(Rand15LerpVector(-2.0f * kSpread, 2.0f * kSpread) + dir);
		const float a = C_BaseExplosionEffect::ScaleByAlignment(v, dir, kSpread);
		// Squaring the alignment slows strays sharply: a of 0.5 gives a factor of 2, a of 0.25
		// only 0.5.
		pParticle->m_vecVelocity = v * (EngineRandomFloat(1.0f, 400.0f) * a * a * 8.0f);
		SetGrey(*pParticle, EngineRandomInt(192, 255));
		// The lower bound keeps strays from shrinking away: a draw of 8 with a of 0.25 gives 2,
		// raised to 4.
		const float size = std::clamp(static_cast<float>(EngineRandomInt(8, 16)) * a, 4.0f, 32.0f);
		pParticle->m_ucStartSize = pParticle->m_ucEndSize = ExplosionByte(size);
		pParticle->m_ucStartAlpha = 255;
		pParticle->m_ucEndAlpha = 0;
		SetRoll(*pParticle, 8.0f);
	}
}

void EmitSparks(const Vector &origin, const Vector &dir)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("CreateDebris 1");
	// A typed view only; pEffect holds the emitter and has to stay in scope for as long as pSparks
	// is used.
	auto *pSparks = static_cast<CTrailParticles *>(pEffect.Get());
	if (!pSparks)
		return;
	pSparks->SetSortOrigin(origin);
	pSparks->SetCollisionGravity(200.0f);
	pSparks->AddTrailFlags(TRAIL_DAMP_VELOCITY);
	pSparks->SetVelocityDamping(8.0f);
	const PMaterialHandle hMaterial = pSparks->FindOrAddMaterial(kFireCloud);
	const int count = EngineRandomInt(8, 16);
	for (int i = 0; i < count; ++i)
	{
		TrailParticle *pSpark = pSparks->AddTrailParticle(hMaterial, origin);
		if (!pSpark)
			return;
		pSpark->m_flAge = 0.0f;
		pSpark->m_flDieTime = EngineRandomFloat(0.1f, 0.15f);
		const Vector direction = Normalised(Rand15LerpVector(-1.0f, 1.0f) + dir);
		pSpark->m_flWidth = EngineRandomFloat(2.0f, 16.0f);
		pSpark->m_flLength = EngineRandomFloat(0.05f, 0.1f);
		pSpark->m_vecVelocity = direction * EngineRandomFloat(1500.0f, 2500.0f);
		for (unsigned char &channel : pSpark->m_ucColour)
			channel = 255;
	}
}

void EmitFlecks(const Vector &origin, const Vector &dir)
{
	ParticleEffectPtr pEffect = CFleckParticles::Create("CreateDebris 2", origin);
	auto *pFlecks = static_cast<CFleckParticles *>(pEffect.Get());
	if (!pFlecks)
		return;
	pFlecks->SetSortOrigin(origin);
	pFlecks->SetupCollision(origin, &dir, 0.9f, 512.0f, 1024.0f, 800.0f, 0.5f);
	// Both materials are looked up once, and each fleck then picks one by index.
	const PMaterialHandle hMaterials[2] = {pFlecks->FindOrAddMaterial(kCementFlecks[0]),
										   pFlecks->FindOrAddMaterial(kCementFlecks[1])};
	const int count = EngineRandomInt(16, 32);
	for (int i = 0; i < count; ++i)
	{
		// Starting 16 units along the force lifts the flecks off the surface the blast lies
		// against.
		const Vector start = origin + dir * 16.0f + EngineRandomVector(-8.0f, 8.0f);
		// The size asked for must be that of the record the result is cast to.
		auto *pFleck = static_cast<FleckRecord *>(
			pFlecks->AddParticle(sizeof(FleckRecord), hMaterials[EngineRandomInt(0, 1)], start));
		if (!pFleck)
			return;
		pFleck->m_flLifetime = 0.0f;
		pFleck->m_flDieTime = 3.0f;
		// Set before the velocity, which depends on it.
		pFleck->m_uchSize = static_cast<unsigned char>(EngineRandomInt(1, 3));
		const Vector v = Normalised(EngineRandomVector(-1.0f, 1.0f) + dir);
		const float a = C_BaseExplosionEffect::ScaleByAlignment(v, dir, 0.8f);
		// Smaller flecks fly faster: size 1 multiplies the speed by 3, size 3 by 1.
		pFleck->m_vecVelocity =
			v * (EngineRandomFloat(64.0f, 256.0f) * static_cast<float>(4 - pFleck->m_uchSize) * a * a * 8.0f);
		pFleck->m_flRoll = EngineRandomFloat(0.0f, 360.0f);
		pFleck->m_flRollDelta = EngineRandomFloat(0.0f, 360.0f);
		// The product runs from 0.125 to 0.375, which gives greys of 31 to 95.
		const unsigned char grey = ExplosionByte(std::min(1.0f, EngineRandomFloat(0.5f, 1.5f) * 0.25f) * 255.0f);
		pFleck->m_uchColor[0] = pFleck->m_uchColor[1] = pFleck->m_uchColor[2] = grey;
	}
}
} // namespace

void C_BaseExplosionEffect::Create(const Vector &origin, float magnitude, float scale, int flags)
{
	m_vecOrigin = origin;
	m_nFlags = flags;
	ProbeForceDirection(magnitude);
	PlayExplosionSound();
	// A scale of exactly 0 leaves out the fireball with its smoke and embers, while debris and
	// extras are still made; any other value makes no difference in this function.
	if (scale != 0.0f)
		CreateFireball();
	CreateDebris();
	CreateExtras();
}

float C_BaseExplosionEffect::ScaleByAlignment(const Vector &v, const Vector &dir, float spread, float *pScale)
{
	const Vector zero(0.0f, 0.0f, 0.0f);
	// For unit vectors this is the cosine of the angle between them times the spread: 60 degrees
	// with a spread of 0.8 gives 0.4. fabs makes flying straight against the force score as high
	// as flying along it. A zero vector has no angle and gives 1, no scaling.
	const float factor = v == zero || dir == zero ? 1.0f : std::fabs(v.Dot(dir)) * spread;
	if (pScale)
		*pScale *= factor;
	return factor;
}

void C_BaseExplosionEffect::ProbeForceDirection(float magnitude)
{
	static const Vector kAxes[6] = {Vector(1, 0, 0),  Vector(-1, 0, 0), Vector(0, 1, 0),
									Vector(0, -1, 0), Vector(0, 0, 1),	Vector(0, 0, -1)};
	Vector sum(0.0f, 0.0f, 0.0f);
	m_flForceScale = 1.0f;
	CClientTraceFilterSimple filter(nullptr, 0);
	for (const Vector &axis : kAxes)
	{
		traceresult_t trace;
		ClientTraceLine(m_vecOrigin, m_vecOrigin + axis * magnitude, kProbeMask, &filter, trace);
		// How much of the ray was cut off, so nearer walls push harder. With magnitude 100 and a
		// floor 25 units below, the downward ray stops at 0.25 and blocked is 0.75: the sum gains
		// 0.75 upwards and the force scale becomes 1.75.
		const float blocked = 1.0f - trace.m_flFraction;
		sum -= axis * blocked;
		m_flForceScale += blocked;
	}
	// Open air gives a zero sum, but so can walls at equal distances on opposite sides. A zero
	// vector has no direction to normalise, so the blast goes straight up, and the scale the walls
	// had built up is replaced.
	if (sum == Vector(0.0f, 0.0f, 0.0f))
	{
		sum = Vector(0.0f, 0.0f, 1.0f);
		m_flForceScale = kForceFactor;
	}
	m_vecForceDirection = Normalised(sum);
}

void C_BaseExplosionEffect::PlayExplosionSound()
{
	if (m_nFlags & EXPLOSION_NO_SOUND)
		return;
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, 0, "BaseExplosionEffect.Sound", &m_vecOrigin, 0.0f);
}

void C_BaseExplosionEffect::CreateFireball()
{
	if (m_nFlags & EXPLOSION_NO_FIREBALL)
		return;
	ParticleEffectPtr pEffect = CExplosionParticle::Create("exp_smoke");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	if (!pEmitter)
		return;
	pEmitter->SetSortOrigin(m_vecOrigin);
	pEmitter->SetNearClip(64.0f, 128.0f);
	// This flag drops the groups and the ring only; embers and fire clouds go into the same
	// emitter either way.
	if (!(m_nFlags & EXPLOSION_NO_SMOKE))
	{
		// Sampled 32 units along the force, away from the surface beside the blast, where the
		// light could be that of the solid. One sample colours all the smoke.
		const Vector light = LightAt(m_vecOrigin + m_vecForceDirection * kLightProbeLift);
		for (const SmokeGroup_t &group : kSmokeGroups)
			EmitSmokeGroup(*pEmitter, group, m_vecOrigin, m_vecForceDirection, light);
		EmitSmokeRing(*pEmitter, m_vecOrigin, m_vecForceDirection, light);
	}
	EmitEmbers(*pEmitter, m_vecOrigin, m_vecForceDirection);
	AddFireClouds(*pEmitter, m_vecOrigin, m_vecForceDirection);
}

void C_BaseExplosionEffect::AddFireClouds(CSimpleEmitter &emitter, const Vector &origin, const Vector &dir)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(kFireCloud);
	for (int i = 0; i < kFireClouds; ++i)
	{
		const Vector start = origin + Rand15LerpVector(-48.0f, 48.0f);
		SimpleParticle *pParticle = emitter.AddSimpleParticle(hMaterial, start, 0.0f, 0);
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = EngineRandomFloat(0.2f, 0.4f);
		const Vector v = Normalised(Rand15LerpVector(-0.75f * kSpread, 0.75f * kSpread) + dir);
		// The score is at most kSpread, as v and dir are unit vectors.
		const float a = ScaleByAlignment(v, dir, kSpread);
		pParticle->m_vecVelocity = v * (EngineRandomFloat(400.0f, 800.0f) * a * a * 8.0f);
		SetGrey(*pParticle, EngineRandomInt(128, 255));
		const float size = std::clamp(static_cast<float>(EngineRandomInt(32, 85)) * a, 32.0f, 85.0f);
		pParticle->m_ucStartSize = ExplosionByte(size);
		// Taken from the stored byte, so it follows the clamped size: 85 grows to 127, still
		// within a byte.
		pParticle->m_ucEndSize = ExplosionByte(std::trunc(static_cast<float>(pParticle->m_ucStartSize) * 1.5f));
		pParticle->m_ucStartAlpha = 255;
		pParticle->m_ucEndAlpha = 0;
		SetRoll(*pParticle, 16.0f);
	}
}

void C_BaseExplosionEffect::CreateDebris()
{
	if (m_nFlags & EXPLOSION_NO_DEBRIS)
		return;
	EmitSparks(m_vecOrigin, m_vecForceDirection);
	EmitFlecks(m_vecOrigin, m_vecForceDirection);
}

C_BaseExplosionEffect &GetBaseExplosionEffect()
{
	// Built on the first call and shared by later callers; Create overwrites the origin, flags and
	// force of the explosion before.
	static C_BaseExplosionEffect s_Effect;
	return s_Effect;
}
