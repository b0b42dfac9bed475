/*
 * Both entry points read the console variable first, light the blood colour once at the hit point
 * and hand that colour to small emit helpers, which fill the particles with random values in fixed
 * ranges. Drops go into a trail emitter that is set up for collision, while core, gore and puffs
 * of one call share a single blood emitter. Colours travel between the helpers as 0..1 a channel
 * and become bytes only when written into a particle. A particle that the emitter refuses is
 * skipped or ends its loop, so a hit may show less blood but the rest still runs.
 */
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/fx/fxbloodspray.h"

#include "cl_dll/clienteffects/fx/bloodsprayemitter.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlesingletons.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/vectormath.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

ConVar cl_show_bloodspray("cl_show_bloodspray", "1", 0);

namespace
{
constexpr const char *BLOOD_CORE_MATERIAL = "effects/blood_core";
constexpr const char *BLOOD_GORE_MATERIAL = "effects/blood_gore";
constexpr const char *BLOOD_DROP_MATERIAL = "effects/blood_drop";
constexpr const char *BLOOD_PUFF_MATERIAL = "effects/blood_puff";
// A normal this close to straight up or down has no spread axes of its own.
constexpr float BLOOD_VERTICAL_TOLERANCE = 0.001f;
// With more than one client every impact bleeds this, at full light.
const Vector BLOOD_SHARED_COLOUR(96.0f, 0.0f, 10.0f);

// Each material name the emit helpers look up is listed here, so a new one used below belongs in
// this list too.
CClientEffectMaterials s_BloodSprayMaterials{BLOOD_CORE_MATERIAL, BLOOD_GORE_MATERIAL, BLOOD_DROP_MATERIAL,
											 BLOOD_PUFF_MATERIAL};

// The colour (0..255) under the light at the point, 0..1 a channel.
Vector LitBlood(const Vector &origin, const Vector &colour)
{
	// Without an engine client the light counts as full white and the colour is only divided down:
	// 204 becomes 0.8, while light of 0.5 would make it 0.4.
	const Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(origin, true) : Vector(1.0f, 1.0f, 1.0f);
	return Vector(colour.x * light.x, colour.y * light.y, colour.z * light.z) / 255.0f;
}

void SetLitColour(unsigned char out[3], const Vector &lit)
{
	// Only the three colour channels are written; the alpha byte of a drop is left for the caller
	// to set.
	for (int i = 0; i < 3; ++i)
		out[i] = ParticleByte(lit[i] * 255.0f);
}

// min(1, k x lit) x 255 per channel, k drawn from the range.
void SetShadedColour(unsigned char out[3], const Vector &lit, float flMinShade, float flMaxShade)
{
	// One k serves all three channels, so the hue holds until a channel reaches the cap: a lit
	// value of 0.6 with k at 2.0 gives 1.2, which is held to 1 and written as 255.
	const float k = EngineRandomFloat(flMinShade, flMaxShade);
	for (int i = 0; i < 3; ++i)
		out[i] = ParticleByte(std::min(1.0f, k * lit[i]) * 255.0f);
}

struct SpreadAxes_t
{
	Vector m_vecRight;
	Vector m_vecUp;
};

// Across the normal; a vertical normal spreads along the world's x and y.
SpreadAxes_t SpreadAxes(const Vector &normal)
{
	// The cross product with world up shrinks to nothing for a vertical normal, which would
	// collapse the spread to a point.
	if (std::fabs(normal.x) < BLOOD_VERTICAL_TOLERANCE && std::fabs(normal.y) < BLOOD_VERTICAL_TOLERANCE)
		return {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f)};
	// The axes are not normalised. For a unit normal both are as long as the sine of its angle to
	// the vertical: (0.6, 0, 0.8) gives right (0, -0.6, 0) and up (-0.48, 0, 0.36), each 0.6 long.
	const Vector right = CrossProduct(normal, Vector(0.0f, 0.0f, 1.0f));
	return {right, CrossProduct(right, normal)};
}

Vector SpreadOffset(const SpreadAxes_t &axes, float flReach, float scale)
{
	// The two draws are independent, so the offsets fill a parallelogram and not a disc. Finishing
	// the first in its own statement also fixes the order in which the random numbers are taken.
	const Vector right = axes.m_vecRight * (EngineRandomFloat(-flReach, flReach) * scale);
	return right + axes.m_vecUp * (EngineRandomFloat(-flReach, flReach) * scale);
}

ParticleEffectPtr CreateDrops(const Vector &origin, const Vector &normal, float flGravity)
{
	// Callers cast the returned pointer back to CTrailParticles, which holds only as long as this
	// is the type created here.
	ParticleEffectPtr pEffect = CTrailParticles::Create("blooddrops");
	auto &drops = *static_cast<CTrailParticles *>(pEffect.Get());
	drops.SetSortOrigin(origin);
	drops.SetupCollision(origin, &normal, 1.0f, 10.0f, 100.0f, flGravity, 0.2f, 0, false);
	return pEffect;
}

// One group of the spray's drops.
struct DropGroup_t
{
	int m_nCount;
	// Range of the random vector added to the normal; larger values widen the cone.
	float m_flStray;
	// Speeds, widths and lengths are for a scale of 1 and are multiplied by the spray's scale when
	// drawn.
	float m_flMinSpeed;
	float m_flMaxSpeed;
	float m_flMinWidth;
	float m_flMaxWidth;
	float m_flMinLength;
	float m_flMaxLength;
};

// Worked out once per spray, so that drops, gore and puffs agree on axes and light. The lit colour
// is 0..1 a channel.
struct SprayPlace_t
{
	Vector m_vecOrigin;
	Vector m_vecNormal;
	float m_flScale;
	SpreadAxes_t m_Axes;
	Vector m_vecLit;
};

void EmitDropGroup(CTrailParticles &drops, PMaterialHandle hMaterial, const SprayPlace_t &place,
				   const DropGroup_t &group)
{
	const float s = place.m_flScale;
	for (int i = 0; i < group.m_nCount; ++i)
	{
		TrailParticle *pParticle =
			drops.AddTrailParticle(hMaterial, place.m_vecOrigin + SpreadOffset(place.m_Axes, 0.5f, s));
		// A refusal ends this group only; the caller still tries the next one.
		if (!pParticle)
			return;
		// The sum is not brought back to unit length, so the stray alters a drop's speed as well
		// as its heading.
		const Vector direction = Rand15UniformVector(-group.m_flStray, group.m_flStray) + place.m_vecNormal;
		pParticle->m_vecVelocity = direction * EngineRandomFloat(group.m_flMinSpeed * s, group.m_flMaxSpeed * s);
		// The lift is along world z whatever the normal is, so drops from a wall or ceiling get it
		// too.
		pParticle->m_vecVelocity.z += EngineRandomFloat(4.0f, 16.0f) * s;
		pParticle->m_flWidth = EngineRandomFloat(group.m_flMinWidth, group.m_flMaxWidth) * s;
		pParticle->m_flLength = EngineRandomFloat(group.m_flMinLength, group.m_flMaxLength) * s;
		pParticle->m_flDieTime = EngineRandomFloat(0.5f, 1.0f);
		SetLitColour(pParticle->m_ucColour, place.m_vecLit);
		pParticle->m_ucColour[3] = 255;
	}
}

void EmitSprayDrops(const SprayPlace_t &place)
{
	const ParticleEffectPtr pEffect = CreateDrops(place.m_vecOrigin, place.m_vecNormal, 600.0f);
	auto &drops = *static_cast<CTrailParticles *>(pEffect.Get());
	const PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(BLOOD_DROP_MATERIAL);
	// First a tight, fast group of long thin drops, then a wider, slower one of short thick drops.
	// At scale 2 the first draws its speed factor from 8 to 80, the second from 4 to 50.
	EmitDropGroup(drops, hMaterial, place, DropGroup_t{14, 0.3f, 4.0f, 40.0f, 0.125f, 0.275f, 0.02f, 0.03f});
	EmitDropGroup(drops, hMaterial, place, DropGroup_t{24, 1.0f, 2.0f, 25.0f, 0.25f, 0.375f, 0.0025f, 0.005f});
}

// A gore or puff particle's shared fields; null when refused.
SimpleParticle *AddBlob(CBloodSprayEmitter &emitter, PMaterialHandle hMaterial, const Vector &position)
{
	auto *pParticle = static_cast<SimpleParticle *>(emitter.AddParticle(sizeof(SimpleParticle), hMaterial, position));
	if (!pParticle)
		return nullptr;
	// Lifetime, velocity, colour, sizes, start alpha and spin are not set here; every caller must
	// fill them before it moves on.
	pParticle->m_flAge = 0.0f;
	pParticle->m_ucEndAlpha = 0;
	pParticle->m_ucFlags = 0;
	return pParticle;
}

void SetSpin(SimpleParticle &particle, float flMaxRate)
{
	particle.m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	// The range is symmetric, so blobs turn either way.
	particle.m_flRollRate = EngineRandomFloat(-flMaxRate, flMaxRate);
}

void EmitSprayGore(CBloodSprayEmitter &emitter, const SprayPlace_t &place)
{
	const float s = place.m_flScale;
	const PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(BLOOD_GORE_MATERIAL);
	for (int i = 0; i < 6; ++i)
	{
		// Gore starts half the scale off the surface and puffs a full scale off with twice the
		// reach. At scale 8 that is 4 units out for gore and 8 for puffs.
		const Vector position =
			place.m_vecOrigin + place.m_vecNormal * (s / 2.0f) + SpreadOffset(place.m_Axes, 0.5f, s);
		SimpleParticle *pParticle = AddBlob(emitter, hMaterial, position);
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = 0.3f;
		// Unlike the drops' speed, this does not grow with the scale; the scale only affects where
		// a blob starts and how big it is.
		pParticle->m_vecVelocity =
			Rand15UniformVector(-0.2f, 0.2f) + place.m_vecNormal * static_cast<float>(EngineRandomInt(10, 100));
		SetShadedColour(pParticle->m_ucColor, place.m_vecLit, 0.75f, 1.25f);
		pParticle->m_ucStartSize = ParticleByte(EngineRandomFloat(s / 4.0f, s));
		// Taken from the stored byte and not from the random draw, so the growth is relative to
		// the size really kept.
		pParticle->m_ucEndSize = ParticleByte(pParticle->m_ucStartSize * 2.0f);
		pParticle->m_ucStartAlpha = ParticleByte(static_cast<float>(EngineRandomInt(200, 255)));
		SetSpin(*pParticle, 4.0f);
	}
}

void EmitSprayPuffs(CBloodSprayEmitter &emitter, const SprayPlace_t &place)
{
	const float s = place.m_flScale;
	const PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(BLOOD_PUFF_MATERIAL);
	for (int i = 0; i < 6; ++i)
	{
		const Vector position = place.m_vecOrigin + place.m_vecNormal * s + SpreadOffset(place.m_Axes, 1.0f, s);
		SimpleParticle *pParticle = AddBlob(emitter, hMaterial, position);
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = EngineRandomFloat(0.5f, 0.8f);
		pParticle->m_vecVelocity =
			Rand15UniformVector(-0.5f, 0.5f) + place.m_vecNormal * static_cast<float>(EngineRandomInt(100, 200));
		SetShadedColour(pParticle->m_ucColor, place.m_vecLit, 0.75f, 1.25f);
		// At scale 20 a puff starts between 30 and 40 and ends at four times that, between 120 and
		// 160.
		pParticle->m_ucStartSize = ParticleByte(EngineRandomFloat(1.5f * s, 2.0f * s));
		pParticle->m_ucEndSize = ParticleByte(pParticle->m_ucStartSize * 4.0f);
		pParticle->m_ucStartAlpha = ParticleByte(static_cast<float>(EngineRandomInt(80, 128)));
		SetSpin(*pParticle, 4.0f);
	}
}

void EmitImpactCore(CBloodSprayEmitter &emitter, const Vector &position, const Vector &spray, const Vector &lit)
{
	SimpleParticle *pParticle =
		AddBlob(emitter, g_ParticleMgr.FindOrAddParticleMaterial(BLOOD_CORE_MATERIAL), position);
	if (!pParticle)
		return;
	pParticle->m_flDieTime = EngineRandomFloat(0.25f, 0.5f);
	// The direction is shared with the gore, so the core moves along the same line; the pull down
	// z comes on top of it.
	pParticle->m_vecVelocity = spray * EngineRandomFloat(16.0f, 32.0f);
	pParticle->m_vecVelocity.z -= EngineRandomFloat(8.0f, 16.0f);
	SetShadedColour(pParticle->m_ucColor, lit, 0.75f, 2.0f);
	pParticle->m_ucStartSize = ParticleByte(static_cast<float>(EngineRandomInt(2, 4)));
	pParticle->m_ucEndSize = ParticleByte(pParticle->m_ucStartSize * 8.0f);
	pParticle->m_ucStartAlpha = 255;
	SetSpin(*pParticle, 2.0f);
}

void EmitImpactGore(CBloodSprayEmitter &emitter, const Vector &position, const Vector &spray, const Vector &lit)
{
	const PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(BLOOD_GORE_MATERIAL);
	// Counting starts at 1 because i multiplies both speed and fall: the first blob draws its
	// speed factor from 16 to 32, the fourth from 64 to 128, which strings the gore out along its
	// path. From 0 the first blob would hang still.
	for (int i = 1; i <= 4; ++i)
	{
		SimpleParticle *pParticle = AddBlob(emitter, hMaterial, position);
		if (!pParticle)
			continue;
		pParticle->m_flDieTime = EngineRandomFloat(0.5f, 0.75f);
		pParticle->m_vecVelocity = spray * (EngineRandomFloat(16.0f, 32.0f) * static_cast<float>(i));
		pParticle->m_vecVelocity.z -= EngineRandomFloat(32.0f, 64.0f) * static_cast<float>(i);
		SetShadedColour(pParticle->m_ucColor, lit, 0.75f, 2.0f);
		pParticle->m_ucStartSize = ParticleByte(static_cast<float>(EngineRandomInt(2, 4)));
		pParticle->m_ucEndSize = ParticleByte(pParticle->m_ucStartSize * 4.0f);
		pParticle->m_ucStartAlpha = 255;
		SetSpin(*pParticle, 1.0f);
	}
}

void EmitImpactDrops(const Vector &origin, const Vector &normal, const Vector &lit)
{
	const ParticleEffectPtr pEffect = CreateDrops(origin, normal, 400.0f);
	auto &drops = *static_cast<CTrailParticles *>(pEffect.Get());
	const PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(BLOOD_DROP_MATERIAL);
	for (int i = 0; i < 8; ++i)
	{
		TrailParticle *pParticle = drops.AddTrailParticle(hMaterial, origin);
		if (!pParticle)
			return;
		// The heading ignores the normal, which reaches these drops only through the collision
		// setup.
		pParticle->m_vecVelocity = Rand15UniformVector(-1.0f, 1.0f) * EngineRandomFloat(64.0f, 128.0f);
		pParticle->m_flWidth = EngineRandomFloat(0.5f, 2.0f);
		pParticle->m_flLength = EngineRandomFloat(0.05f, 0.15f);
		pParticle->m_flDieTime = EngineRandomFloat(0.25f, 0.5f);
		SetLitColour(pParticle->m_ucColour, lit);
		pParticle->m_ucColour[3] = 255;
	}
}

bool SharedBlood()
{
	// With no frame state the blood counts as unshared and keeps the caller's colour.
	return g_pFrameState && g_pFrameState->m_nMaxClients > 1;
}
} // namespace

void SpawnBloodSpray(const Vector &origin, const Vector &normal, float scale, const Vector &colour, int nFlags)
{
	if (cl_show_bloodspray.GetInt() == 0)
		return;
	const SprayPlace_t place{origin, normal, scale, SpreadAxes(normal), LitBlood(origin, colour)};
	if (nFlags & BLOOD_SPRAY_DROPS)
		EmitSprayDrops(place);
	// Drops have an emitter of their own, so a spray of drops alone ends here without creating an
	// empty gore emitter.
	if (!(nFlags & (BLOOD_SPRAY_GORE | BLOOD_SPRAY_PUFFS)))
		return;
	const ParticleEffectPtr pEffect = CBloodSprayEmitter::Create("bloodgore");
	auto &gore = *static_cast<CBloodSprayEmitter *>(pEffect.Get());
	gore.SetSortOrigin(origin);
	if (nFlags & BLOOD_SPRAY_GORE)
		EmitSprayGore(gore, place);
	if (nFlags & BLOOD_SPRAY_PUFFS)
		EmitSprayPuffs(gore, place);
}

void SpawnBloodImpact(const Vector &origin, const Vector &normal, const Vector &colour)
{
	if (cl_show_bloodspray.GetInt() == 0)
		return;
	const bool bShared = SharedBlood();
	// The shared colour skips the light lookup, but the core and gore still vary it with their
	// random shade.
	const Vector lit = bShared ? BLOOD_SHARED_COLOUR / 255.0f : LitBlood(origin, colour);
	const ParticleEffectPtr pEffect = CBloodSprayEmitter::Create("bloodgore");
	auto &gore = *static_cast<CBloodSprayEmitter *>(pEffect.Get());
	gore.SetSortOrigin(origin);
	const Vector spread = Rand15UniformVector(-0.5f, 0.5f);
	// Multiplied axis by axis, so an axis where the normal is zero stays zero: normal (0, 0, 1)
	// with spread (0.3, -0.2, 0.4) gives (0, 0, 0.4).
	const Vector spray(spread.x * normal.x, spread.y * normal.y, spread.z * normal.z);
	// Core and gore start 2 units off the surface, while the drops start at the impact point
	// itself.
	const Vector position = origin + normal * 2.0f;
	EmitImpactCore(gore, position, spray, lit);
	EmitImpactGore(gore, position, spray, lit);
	EmitImpactDrops(origin, normal, lit);
}

CClientEffect &PrecacheEffectBloodSpray()
{
	return s_BloodSprayMaterials;
}
