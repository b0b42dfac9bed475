/*
 * Builds the spark, scrape, splash and explosion effects out of short-lived particles, flat quads
 * and one brief dynamic light. Each public recipe first records its call, then creates one emitter
 * per layer, sets its sort origin and physics, and fills it with randomised particles. Adding a
 * particle can yield null, so the helpers stop their layer there, and some report it so that the
 * recipe can drop its later layers. Small shared helpers clamp counts and colour bytes, since the
 * recipes scale them by magnitude and by the light at the spot. The particle fields are written
 * after the particle is added, so the values given at creation are often only placeholders.
 */
#include "cl_dll/clienteffects/fx/fxsparks.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/clienteffects/particles/simpleglowemitter.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char *SPARK_EFFECT_GROUP = "Particle/Effect Rendering";

constexpr const char *SPARK_MATERIAL = "effects/spark";
constexpr const char *YELLOW_FLARE_MATERIAL = "effects/yellowflare";
constexpr const char *YELLOW_FLARE_NOZ_MATERIAL = "effects/yellowflare_noz";
constexpr const char *NOISE_SPHERE_MATERIAL = "particle/particle_noisesphere";
constexpr const char *BLUE_FLARE_MATERIAL = "effects/blueflare1";
constexpr const char *RICOCHET_MATERIAL = "sprites/rico1";
constexpr const char *ENERGY_FLASH_MATERIAL = "effects/legionmuzzle1_nocull";
constexpr const char *ENERGY_RING_MATERIAL = "effects/legionmuzzle2_nocull";
// The chip emitter looks up both entries and picks between them with a random index of 0 or 1, so
// a change in the number of entries has to be carried through there as well.
constexpr const char *CEMENT_FLECK_MATERIALS[2] = {"effects/fleck_cement1", "effects/fleck_cement2"};

// The most sparks a cutting blade throws at once.
constexpr int RAZORBOT_MAX_SPARKS = 35;
// The key of a dynamic light that is always a light of its own.
constexpr int UNKEYED_LIGHT = 0;
// The light's colour gamma-corrected for tinting debris.
constexpr float EXPLOSION_LIGHT_GAMMA = 0.45454544f;

using SparkNumbers = std::vector<std::pair<std::string, double>>;

// The public recipes call this before they create anything, so a call is recorded even when the
// effect later stops for want of particles. The numbers are labelled pairs, which lets recipes
// with different parameters share one record type.
void KeepSparkCall(const char *pszRecipe, const Vector &origin, const Vector &direction, SparkNumbers numbers)
{
	fxcall_t call;
	call.m_Recipe = pszRecipe;
	call.m_vecOrigin = origin;
	call.m_vecDirection = direction;
	// The list was taken by value, so it can be moved on here, and the whole record is moved again
	// in the next call; neither may be read afterwards.
	call.m_Numbers = std::move(numbers);
	KeepFxCall(std::move(call));
}

// Works on its own copy because VectorNormalize changes its argument in place; the caller's vector
// stays as it was.
Vector Normalised(Vector v)
{
	VectorNormalize(v);
	return v;
}

// A count drawn as a float, kept within what one effect can hold.
int SparkCount(float flCount)
{
	// Clamping comes before the cast because converting a float beyond the range of int is
	// undefined. A negative count becomes 0, so the loop that uses it adds nothing, and fractions
	// are cut off: 11.9 gives 11.
	return static_cast<int>(std::clamp(flCount, 0.0f, static_cast<float>(CParticleEffectBinding::MAX_PARTICLES)));
}

// Clamps first so that large values saturate instead of wrapping: 286.9 becomes 255, where a plain
// narrowing could end up as a small, dark or tiny value. Fractions are cut off, not rounded.
unsigned char SparkByte(float flValue)
{
	return static_cast<unsigned char>(std::clamp(flValue, 0.0f, 255.0f));
}

// Lights expire at an absolute time, so their lifetimes are added to this. Without the frame state
// the clock reads 0.
float SparkClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// The cast is unchecked: the handle must come from CTrailParticles::Create and must not be null.
// The returned reference does not own the effect.
CTrailParticles &TrailOf(const ParticleEffectPtr &pEffect)
{
	return *static_cast<CTrailParticles *>(pEffect.Get());
}

// Unchecked in the same way, for handles made by CSimpleEmitter or by CSimpleGlowEmitter, which is
// used through the same interface.
CSimpleEmitter &SimpleOf(const ParticleEffectPtr &pEffect)
{
	return *static_cast<CSimpleEmitter *>(pEffect.Get());
}

// Sets only the colour. Start and end alpha are separate fields, so callers that want a fade set
// those themselves.
void SetGrey(SimpleParticle &particle, unsigned char ucGrey)
{
	particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = ucGrey;
}

// Trail particles carry alpha as the fourth colour byte, so it is set to opaque here along with
// the colour.
void SetColour(TrailParticle &particle, unsigned char r, unsigned char g, unsigned char b)
{
	particle.m_ucColour[0] = r;
	particle.m_ucColour[1] = g;
	particle.m_ucColour[2] = b;
	particle.m_ucColour[3] = 255;
}

// The streaks of an electric spark; false when one could not be had.
bool EmitElectricStreaks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("FX_ElectricSpark 1");
	CTrailParticles &streaks = TrailOf(pEffect);
	streaks.SetSortOrigin(position);
	const PMaterialHandle hMaterial = streaks.FindOrAddMaterial(SPARK_MATERIAL);
	// The 64 and 300 repeat the speed range drawn for the streaks below, so the two places need to
	// change together.
	streaks.SetupCollision(position, nullptr, 0.0f, 64.0f, 300.0f, 800.0f, 0.3f, TRAIL_DAMP_VELOCITY, false);
	const float flMagnitude = static_cast<float>(magnitude);
	// The number grows with the square of the magnitude: magnitude 1 gives 2 to 4 streaks,
	// magnitude 3 gives 18 to 36, before the cap in SparkCount.
	const int nCount = SparkCount(EngineRandomFloat(2.0f, 4.0f) * flMagnitude * flMagnitude);
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pParticle = streaks.AddTrailParticle(hMaterial, position);
		if (!pParticle)
			return false;
		pParticle->m_flDieTime = EngineRandomFloat(1.0f, 2.0f) * static_cast<float>(magnitude);
		Vector direction;
		direction.x = Rand15Uniform(-1.0f, 1.0f);
		direction.y = Rand15Uniform(-1.0f, 1.0f);
		// The vertical part is never negative, so without a given direction the streaks start out
		// upwards.
		direction.z = EngineRandomFloat(0.5f, 1.0f);
		// The given direction counts double, so it outweighs the scatter. With (0, 0, 1) and a
		// scatter of (1, -1, 0.5) the sum is (1, -1, 2.5), which normalises to about (0.35, -0.35,
		// 0.87). Without a direction the vector is left unnormalised, and its length, between 0.5
		// and about 1.73, also varies the speed.
		if (pDirection)
			direction = Normalised(direction + *pDirection * 2.0f);
		pParticle->m_flWidth = EngineRandomFloat(2.0f, 5.0f);
		pParticle->m_flLength = EngineRandomFloat(0.02f, 0.05f) * static_cast<float>(trailLength);
		pParticle->m_vecVelocity = direction * EngineRandomFloat(64.0f, 300.0f);
	}
	return true;
}

// The fine sparks of an electric spark; false when one could not be had.
bool EmitElectricFineSparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("FX_ElectricSpark 2");
	CTrailParticles &sparks = TrailOf(pEffect);
	sparks.SetSortOrigin(position);
	const PMaterialHandle hMaterial = sparks.FindOrAddMaterial(SPARK_MATERIAL);
	sparks.SetCollisionGravity(400.0f);
	sparks.AddTrailFlags(TRAIL_DAMP_VELOCITY);
	// This layer grows linearly with the magnitude, unlike the streaks: magnitude 2 gives 32 to 64
	// sparks.
	const int nCount = SparkCount(static_cast<float>(magnitude) * static_cast<float>(EngineRandomInt(16, 32)));
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pParticle = sparks.AddTrailParticle(hMaterial, position);
		if (!pParticle)
			return false;
		// The scatter covers all directions, downwards too, and the given direction is added only
		// once, so these sparks spread wider than the streaks.
		Vector direction = Rand15UniformVector(-1.0f, 1.0f);
		if (pDirection)
			direction = Normalised(direction + *pDirection);
		pParticle->m_flWidth = EngineRandomFloat(2.0f, 4.0f);
		pParticle->m_flLength = static_cast<float>(trailLength) * EngineRandomFloat(0.02f, 0.03f);
		// At a tenth to a fifth of a second per unit of magnitude, these die well before the
		// streaks, which last one to two seconds per unit.
		pParticle->m_flDieTime = static_cast<float>(magnitude) * EngineRandomFloat(0.1f, 0.2f);
		pParticle->m_vecVelocity = direction * EngineRandomFloat(128.0f, 256.0f);
	}
	return true;
}

// The flash of an electric spark: a core, a halo and a rising puff.
void EmitElectricFlash(const Vector &position, int magnitude)
{
	ParticleEffectPtr pEffect = CSimpleGlowEmitter::Create("FX_ElectricSpark 3", position);
	CSimpleEmitter &flash = SimpleOf(pEffect);
	const PMaterialHandle hFlare = flash.FindOrAddMaterial(YELLOW_FLARE_NOZ_MATERIAL);
	// The size scales with the magnitude but is stored in a byte, hence the clamp. For the halo
	// below it matters early: magnitude 4 with a draw of 64 makes 256, which is held at 255.
	const unsigned char ucCoreSize = SparkByte(static_cast<float>(magnitude * EngineRandomInt(4, 8)));
	SimpleParticle *pCore = flash.AddSimpleParticle(hFlare, position, 0.2f, ucCoreSize);
	if (!pCore)
		return;
	SetGrey(*pCore, 255);
	pCore->m_ucEndSize = 0;
	pCore->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));

	// One draw serves as both the halo's grey and its starting alpha, so a darker halo is also a
	// fainter one. At 32 to 64 it stays dim around the white core.
	const unsigned char ucGrey = static_cast<unsigned char>(EngineRandomInt(32, 64));
	const unsigned char ucHaloSize = SparkByte(static_cast<float>(magnitude * EngineRandomInt(32, 64)));
	SimpleParticle *pHalo = flash.AddSimpleParticle(hFlare, position, 0.2f, ucHaloSize);
	if (!pHalo)
		return;
	SetGrey(*pHalo, ucGrey);
	pHalo->m_ucStartAlpha = ucGrey;
	pHalo->m_ucEndAlpha = 0;
	pHalo->m_ucEndSize = 0;
	pHalo->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pHalo->m_flRollRate = EngineRandomFloat(-1.0f, 1.0f);

	Vector puffPosition = position;
	puffPosition.x += EngineRandomFloat(-4.0f, 4.0f);
	puffPosition.y += EngineRandomFloat(-4.0f, 4.0f);
	// The size of 0 is a placeholder; the real start size is drawn further down, because the end
	// size is derived from it.
	SimpleParticle *pPuff = flash.AddSimpleParticle(flash.FindOrAddMaterial(NOISE_SPHERE_MATERIAL), puffPosition,
													1.0f, 0);
	if (!pPuff)
		return;
	pPuff->m_vecVelocity.x = EngineRandomFloat(-16.0f, 16.0f);
	pPuff->m_vecVelocity.y = EngineRandomFloat(-16.0f, 16.0f);
	pPuff->m_vecVelocity.z = 16.0f;
	pPuff->m_ucColor[0] = pPuff->m_ucColor[1] = 255;
	pPuff->m_ucColor[2] = 200;
	pPuff->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(16, 32));
	pPuff->m_ucEndAlpha = 0;
	pPuff->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(4, 8));
	// Four times a start size of 4 to 8 is 16 to 32, which fits the byte. Raising the start range
	// above 63 would make this wrap.
	pPuff->m_ucEndSize = static_cast<unsigned char>(pPuff->m_ucStartSize * 4);
	pPuff->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pPuff->m_flRollRate = EngineRandomFloat(-2.0f, 2.0f);
}

// Sparks scraped off along the normal: up to nMax, fewer when the pool runs out.
void EmitScrapeSparks(const Vector &offset, const Vector &normal, int nMax)
{
	// Both the metal scrape and the cutting blade come through here; they differ in the axis they
	// pass and in the number of sparks asked for.
	ParticleEffectPtr pEffect = CTrailParticles::Create("FX_MetalScrape 1");
	CTrailParticles &sparks = TrailOf(pEffect);
	sparks.SetSortOrigin(offset);
	sparks.SetupCollision(offset, &normal, 0.3f, 128.0f, 512.0f, 800.0f, 0.4f, TRAIL_DAMP_VELOCITY, false);
	const PMaterialHandle hMaterial = sparks.FindOrAddMaterial(SPARK_MATERIAL);
	for (int i = 0; i < nMax; ++i)
	{
		TrailParticle *pParticle = sparks.AddTrailParticle(hMaterial, offset);
		if (!pParticle)
			return;
		// One draw sets both the scatter and the speed, so sparks near the normal are fast and
		// stray ones slow. A spread of 0 goes straight along the normal at 256 to 1024, a spread
		// of 1 strays by up to 0.3 per axis at 128 to 512, and a spread of 2 leaves no speed at
		// all.
		const float flSpread = EngineRandomFloat(0.0f, 2.0f);
		const Vector direction = normal + EngineRandomVector(-0.3f * flSpread, 0.3f * flSpread);
		pParticle->m_flWidth = EngineRandomFloat(2.0f, 5.0f);
		pParticle->m_flLength = EngineRandomFloat(0.015f, 0.06f);
		pParticle->m_flDieTime = 2.0f;
		const float flSpeedScale = 2.0f - flSpread;
		// The direction is not normalised, so its length scales the speed as well.
		pParticle->m_vecVelocity = direction * EngineRandomFloat(flSpeedScale * 128.0f, flSpeedScale * 512.0f);
	}
}

// The particles of a concussive blast's cloud, up to the first that cannot be had.
void EmitConcussiveCloud(CSimpleEmitter &cloud, const Vector &offset, const Vector &normal)
{
	// Both groups of puffs draw from the same emitter and material. When the quick puffs run out
	// of particles the function returns, so the slow swells are not tried either.
	const PMaterialHandle hMaterial = cloud.FindOrAddMaterial(NOISE_SPHERE_MATERIAL);
	constexpr int CLOUD_PUFFS = 16;
	for (int i = 0; i < CLOUD_PUFFS; ++i)
	{
		// These puffs live under half a second and grow from 4 to 8 up to 32 to 64, scattering in
		// all directions as the burst itself.
		SimpleParticle *pParticle = cloud.AddSimpleParticle(hMaterial, offset, EngineRandomFloat(0.2f, 0.4f), 0);
		if (!pParticle)
			return;
		pParticle->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(4, 8));
		pParticle->m_ucEndSize = static_cast<unsigned char>(EngineRandomInt(32, 64));
		const Vector direction = EngineRandomVector(-1.0f, 1.0f);
		pParticle->m_vecVelocity = direction * EngineRandomFloat(64.0f, 128.0f);
		pParticle->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(64, 128));
		pParticle->m_ucEndAlpha = 0;
		pParticle->m_flRoll = EngineRandomFloat(180.0f, 360.0f);
		pParticle->m_flRollRate = EngineRandomFloat(-4.0f, 4.0f);
		SetGrey(*pParticle, SparkByte(EngineRandomFloat(235.0f, 255.0f)));
	}
	constexpr int CLOUD_SWELLS = 2;
	for (int i = 0; i < CLOUD_SWELLS; ++i)
	{
		// The swells are fewer, larger and slower than the puffs. They last one to two seconds and
		// drift roughly along the normal, so they remain in view after the burst has gone.
		SimpleParticle *pParticle = cloud.AddSimpleParticle(hMaterial, offset, EngineRandomFloat(1.0f, 2.0f), 0);
		if (!pParticle)
			return;
		pParticle->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(32, 64));
		pParticle->m_ucEndSize = static_cast<unsigned char>(EngineRandomInt(100, 128));
		const Vector direction = normal + EngineRandomVector(-0.8f, 0.8f);
		pParticle->m_vecVelocity = direction * EngineRandomFloat(16.0f, 32.0f);
		pParticle->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(32, 64));
		pParticle->m_ucEndAlpha = 0;
		pParticle->m_flRoll = EngineRandomFloat(180.0f, 360.0f);
		pParticle->m_flRollRate = EngineRandomFloat(-1.0f, 1.0f);
		SetGrey(*pParticle, SparkByte(EngineRandomFloat(235.0f, 255.0f)));
	}
}

// One blue flash of a concussive blast; false when it could not be had.
bool AddConcussiveFlash(CSimpleEmitter &flashes, PMaterialHandle hMaterial, const Vector &offset, float flDieTime,
						unsigned char ucGrey, unsigned char ucAlpha, unsigned char ucStartSize,
						unsigned char ucEndSize)
{
	// The start size goes in at creation, while the end size and both alphas are set afterwards.
	// The alpha falls to 0 over the flash's life, so it fades instead of vanishing at full
	// strength.
	SimpleParticle *pParticle = flashes.AddSimpleParticle(hMaterial, offset, flDieTime, ucStartSize);
	if (!pParticle)
		return false;
	SetGrey(*pParticle, ucGrey);
	pParticle->m_ucStartAlpha = ucAlpha;
	pParticle->m_ucEndAlpha = 0;
	pParticle->m_ucEndSize = ucEndSize;
	pParticle->m_flRoll = EngineRandomFloat(180.0f, 360.0f);
	pParticle->m_flRollRate = EngineRandomFloat(-1.0f, 1.0f);
	return true;
}

// Adds a short grey light at the blast. It is skipped when the effects interface is absent or no
// light can be had, and the particle layers go on regardless.
void LightConcussiveBlast(const Vector &offset)
{
	if (!g_pEngineEffects)
		return;
	// Drawn once and kept, so the radius asked for at allocation and the one written into the
	// light are the same.
	const float flRadius = EngineRandomFloat(128.0f, 256.0f);
	constexpr float LIGHT_SECONDS = 0.1f;
	DynamicLight_t *pLight = g_pEngineEffects->AllocDynamicLight(UNKEYED_LIGHT, offset, flRadius, LIGHT_SECONDS);
	if (!pLight)
		return;
	pLight->m_vecOrigin = offset;
	pLight->m_nRed = pLight->m_nGreen = pLight->m_nBlue = 64;
	pLight->m_nExponent = 0;
	pLight->m_flRadius = flRadius;
	// The expiry is a point on the game clock, not a duration: at time 12.0 the light ends at
	// 12.1.
	pLight->m_flDieTime = SparkClock() + LIGHT_SECONDS;
}

// The blue streaks of a concussive blast, or its rising embers.
void EmitConcussiveStreaks(CTrailParticles &streaks, const Vector &offset, int nCount, bool bEmbers)
{
	// One loop serves both layers; the flag changes the vertical direction, the lifetime and the
	// speed, and the rest is shared. The caller sets up the emitter's physics beforehand, which is
	// where the two layers differ further.
	const PMaterialHandle hMaterial = streaks.FindOrAddMaterial(BLUE_FLARE_MATERIAL);
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pParticle = streaks.AddTrailParticle(hMaterial, offset);
		if (!pParticle)
			return;
		Vector direction;
		direction.x = Rand15Uniform(-1.0f, 1.0f);
		direction.y = Rand15Uniform(-1.0f, 1.0f);
		// Embers take a vertical part from 0 to 0.75, so none starts downwards, while the streaks
		// fly out in all directions.
		direction.z = bEmbers ? EngineRandomFloat(0.0f, 0.75f) : Rand15Uniform(-1.0f, 1.0f);
		pParticle->m_flWidth = EngineRandomFloat(1.0f, 2.0f);
		pParticle->m_flLength = EngineRandomFloat(0.01f, 0.1f);
		pParticle->m_flDieTime = bEmbers ? EngineRandomFloat(0.2f, 1.0f) : EngineRandomFloat(0.1f, 0.2f);
		pParticle->m_vecVelocity =
			direction * (bEmbers ? EngineRandomFloat(128.0f, 512.0f) : EngineRandomFloat(800.0f, 1000.0f));
		// Red and green share one value of 191 to 255 while blue is full, so the tint runs from
		// pale blue to white.
		const unsigned char ucRedGreen = SparkByte(EngineRandomFloat(0.75f, 1.0f) * 255.0f);
		SetColour(*pParticle, ucRedGreen, ucRedGreen, 255);
	}
}

// The light at the spot, gamma-corrected; white without the engine.
Vector ExplosionTint(const Vector &position)
{
	Vector light(1.0f, 1.0f, 1.0f);
	if (g_pEngineClient)
		light = g_pEngineClient->LightAtPoint(position, true);
	// Negative light is raised to 0 first, because a negative base with a fractional exponent
	// gives NaN. The exponent is about 1/2.2, which lifts dark values: 0.25 becomes about 0.53,
	// and 1 stays 1.
	for (int axis = 0; axis < 3; ++axis)
		light[axis] = std::pow(std::max(light[axis], 0.0f), EXPLOSION_LIGHT_GAMMA);
	return light;
}

// The scale brightens or darkens the tint without changing its hue until a channel saturates: a
// tint of 0.9 at scale 1.25 would be about 287 and is stored as 255.
void TintParticle(SimpleParticle &particle, const Vector &tint, float flScale)
{
	for (int i = 0; i < 3; ++i)
		particle.m_ucColor[i] = SparkByte(tint[i] * flScale * 255.0f);
}

// The streaks take no tint from the surroundings, unlike the chips and the cloud. Their number is
// drawn directly, since 8 to 16 does not depend on a magnitude.
void EmitExplosionStreaks(const Vector &position, const Vector &normal)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("FX_Explosion 1");
	CTrailParticles &streaks = TrailOf(pEffect);
	streaks.SetSortOrigin(position);
	streaks.SetupCollision(position, &normal, 0.85f, 300.0f, 300.0f, 800.0f, 0.4f, TRAIL_DAMP_VELOCITY, false);
	const PMaterialHandle hMaterial = streaks.FindOrAddMaterial(SPARK_MATERIAL);
	const int nCount = EngineRandomInt(8, 16);
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pParticle = streaks.AddTrailParticle(hMaterial, position);
		if (!pParticle)
			return;
		pParticle->m_flWidth = EngineRandomFloat(5.0f, 10.0f);
		pParticle->m_flLength = EngineRandomFloat(0.05f, 0.1f);
		pParticle->m_flDieTime = EngineRandomFloat(1.0f, 2.0f);
		// Every streak gets the same factor of 300, so differences in speed come only from the
		// length of the scattered normal.
		pParticle->m_vecVelocity = (normal + EngineRandomVector(-0.8f, 0.8f)) * 300.0f;
	}
}

// Chips of cement thrown off the surface; they fall, bounce and settle.
void EmitExplosionFlecks(const Vector &position, const Vector &normal, const Vector &tint)
{
	ParticleEffectPtr pEffect = CSimple3DEmitter::Create("FX_Explosion 10");
	auto &flecks = *static_cast<CSimple3DEmitter *>(pEffect.Get());
	flecks.SetSortOrigin(position);
	// The 150 and 350 match the speed range drawn for the chips below and should be kept in step
	// with it.
	flecks.m_Collision.Setup(position, &normal, 0.85f, 150.0f, 350.0f, 800.0f, 0.3f);
	const PMaterialHandle hMaterials[2] = {flecks.FindOrAddMaterial(CEMENT_FLECK_MATERIALS[0]),
										   flecks.FindOrAddMaterial(CEMENT_FLECK_MATERIALS[1])};
	constexpr int FLECKS = 16;
	for (int i = 0; i < FLECKS; ++i)
	{
		// This emitter takes raw particles, so the size given must be that of the type it is cast
		// to. The cast keeps a null result null, and the check after it relies on that.
		auto *pParticle = static_cast<Particle3D *>(
			flecks.AddParticle(sizeof(Particle3D), hMaterials[EngineRandomInt(0, 1)], position));
		if (!pParticle)
			return;
		pParticle->m_flLifeLeft = 3.0f;
		const Vector direction = normal + EngineRandomVector(-0.8f, 0.8f);
		pParticle->m_ucSize = static_cast<unsigned char>(EngineRandomInt(2, 6));
		pParticle->m_vecVelocity = direction * EngineRandomFloat(150.0f, 350.0f);
		// One angle is used for all three axes, so the chips differ in starting pose but lie along
		// a single family of orientations.
		const float flRoll = EngineRandomFloat(0.0f, 360.0f);
		pParticle->m_angAngles = QAngle(flRoll, flRoll, flRoll);
		pParticle->m_flAngularSpeed = EngineRandomFloat(0.0f, 360.0f);
		// One shade is drawn per chip and applied to all three channels, front and back alike, so
		// chips vary in brightness while keeping the tint of the local light.
		const float flShade = EngineRandomFloat(0.75f, 1.5f);
		for (int axis = 0; axis < 3; ++axis)
			pParticle->m_ucFrontColor[axis] = pParticle->m_ucBackColor[axis] = SparkByte(tint[axis] * flShade * 255.0f);
	}
}

// A fireball at the spot, a ring of twelve puffs spreading in the surface's
// plane, and two slow smoke puffs.
void EmitExplosionCloud(const Vector &position, const Vector &normal, const Vector &tint)
{
	// The layers are added in order of importance to the look, fireball, ring, then smoke, and the
	// first failed particle ends the function, so a shortage costs the smoke first.
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("FX_Explosion 2");
	CSimpleEmitter &cloud = SimpleOf(pEffect);
	cloud.SetSortOrigin(position);
	const PMaterialHandle hMaterial = cloud.FindOrAddMaterial(NOISE_SPHERE_MATERIAL);
	SimpleParticle *pFireball = cloud.AddSimpleParticle(hMaterial, position, 0.3f, 0);
	if (!pFireball)
		return;
	pFireball->m_ucEndSize = 255;
	pFireball->m_ucStartAlpha = 150;
	pFireball->m_ucEndAlpha = 64;
	TintParticle(*pFireball, tint, 1.0f);

	Vector right;
	Vector up;
	// The two vectors made here span the surface's plane, which keeps the ring flat against it
	// whichever way the surface faces.
	BasisFromForward(normal, right, up);
	constexpr int RING_PUFFS = 12;
	constexpr float RING_SPEED = 256.0f;
	for (int i = 0; i < RING_PUFFS; ++i)
	{
		SimpleParticle *pPuff = cloud.AddSimpleParticle(hMaterial, position, 0.25f, 16);
		if (!pPuff)
			return;
		// The circle is split into equal steps of 30 degrees. Puff 0 moves along right, puff 3, at
		// 90 degrees, along up, and puff 11 stops one step short of the full turn, so no two puffs
		// share a direction.
		const float flAngle = static_cast<float>(i) * (2.0f * static_cast<float>(MATH_PI) / RING_PUFFS);
		pPuff->m_vecVelocity = (right * std::cos(flAngle) + up * std::sin(flAngle)) * RING_SPEED;
		pPuff->m_ucEndSize = 64;
		pPuff->m_ucStartAlpha = 128;
		pPuff->m_ucEndAlpha = 64;
		TintParticle(*pPuff, tint, 1.0f);
	}

	constexpr int SMOKE_PUFFS = 2;
	for (int i = 0; i < SMOKE_PUFFS; ++i)
	{
		SimpleParticle *pSmoke = cloud.AddSimpleParticle(hMaterial, position, EngineRandomFloat(2.0f, 3.0f), 64);
		if (!pSmoke)
			return;
		pSmoke->m_ucEndSize = 255;
		const Vector direction = normal + EngineRandomVector(-0.8f, 0.8f);
		pSmoke->m_vecVelocity = direction * EngineRandomFloat(2.0f, 24.0f);
		pSmoke->m_ucStartAlpha = 160;
		pSmoke->m_ucEndAlpha = 0;
		pSmoke->m_flRoll = EngineRandomFloat(180.0f, 360.0f);
		pSmoke->m_flRollRate = EngineRandomFloat(-1.0f, 1.0f);
		// Each smoke puff gets its own brightness, half to one and a quarter times the tint, so
		// the two do not look alike.
		TintParticle(*pSmoke, tint, EngineRandomFloat(0.5f, 1.25f));
	}
}

// The names are gathered in one static list, which PrecacheEffectSparks hands out.
CClientEffectMaterials g_SparkMaterials{SPARK_MATERIAL,
										"effects/energysplash",
										"effects/energyball",
										RICOCHET_MATERIAL,
										"sprites/rico1_noz",
										"sprites/blueflare1",
										YELLOW_FLARE_MATERIAL,
										ENERGY_FLASH_MATERIAL,
										ENERGY_RING_MATERIAL,
										YELLOW_FLARE_NOZ_MATERIAL};

// Ties the effect name to the callback, which unpacks the effect data and calls the matching
// recipe.
CClientEffectRecord g_RazorbotSparksEffect("RazorbotSparks", &RazorbotSparksCallback);
} // namespace

void FX_ElectricSpark(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	// A null direction is recorded as a zero vector, so the extra flag is what tells it apart from
	// a direction that really was zero.
	KeepSparkCall("FX_ElectricSpark", position, pDirection ? *pDirection : Vector(0.0f, 0.0f, 0.0f),
				  {{"magnitude", magnitude}, {"trail length", trailLength}, {"direction given", pDirection ? 1 : 0}});
	PROFILE_SCOPE_IN_GROUP("FX_ElectricSpark", SPARK_EFFECT_GROUP);
	// The layers depend on each other in order: if the streaks run out of particles, neither the
	// fine sparks nor the flash is tried. A magnitude that yields no streaks at all still counts
	// as success and goes on.
	if (!EmitElectricStreaks(position, magnitude, trailLength, pDirection))
		return;
	if (EmitElectricFineSparks(position, magnitude, trailLength, pDirection))
		EmitElectricFlash(position, magnitude);
}

void FX_MetalSpark(const Vector &position, const Vector &direction, const Vector &surfaceNormal, int magnitude)
{
	KeepSparkCall("FX_MetalSpark", position, direction,
				  {{"normal x", surfaceNormal.x}, {"normal y", surfaceNormal.y}, {"normal z", surfaceNormal.z},
				   {"scale", magnitude}});
	PROFILE_SCOPE_IN_GROUP("FX_MetalSpark", SPARK_EFFECT_GROUP);
	// Starting one normal's length off the surface keeps the sparks and the flash from lying in
	// it.
	const Vector offset = position + surfaceNormal;
	ParticleEffectPtr pEffect = CTrailParticles::Create("FX_MetalSpark 1");
	CTrailParticles &sparks = TrailOf(pEffect);
	sparks.SetSortOrigin(offset);
	sparks.AddTrailFlags(TRAIL_DAMP_VELOCITY);
	sparks.SetVelocityDamping(8.0f);
	sparks.SetCollisionGravity(400.0f);
	sparks.SetCollisionDamping(0.25f);
	const PMaterialHandle hMaterial = sparks.FindOrAddMaterial(SPARK_MATERIAL);
	const int nCount = SparkCount(2.0f * static_cast<float>(magnitude) * static_cast<float>(EngineRandomInt(4, 8)));
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pParticle = sparks.AddTrailParticle(hMaterial, offset);
		if (!pParticle)
			return;
		// Above magnitude 1, every third spark lives two to three times as long. With 16 sparks
		// those are numbers 0, 3, 6, 9, 12 and 15; at magnitude 1 all are short.
		const bool bLongLived = magnitude > 1 && i % 3 == 0;
		pParticle->m_flDieTime = bLongLived ? EngineRandomFloat(0.15f, 0.25f) : EngineRandomFloat(0.05f, 0.1f);
		const float flSpread = EngineRandomFloat(0.0f, 2.0f);
		// The direction is normalised here, so the speed is exactly what is drawn below: a spread
		// of 0.5 gives a factor of 1.5 and a speed of 192 to 768.
		const Vector thrown = Normalised(direction + EngineRandomVector(-flSpread / 2.0f, flSpread / 2.0f));
		pParticle->m_flWidth = EngineRandomFloat(1.0f, 4.0f);
		pParticle->m_flLength = EngineRandomFloat(0.025f, 0.1f);
		const float flSpeedScale = 2.0f - flSpread;
		pParticle->m_vecVelocity = thrown * EngineRandomFloat(flSpeedScale * 128.0f, flSpeedScale * 512.0f);
	}
	// The flash is reached only when every spark was added. It is a quad facing along the normal
	// that shrinks to nothing and fades out within a tenth of a second.
	QuadEffectRecord flash;
	flash.SetMaterial(YELLOW_FLARE_MATERIAL);
	flash.m_vecOrigin = offset;
	flash.m_vecNormal = surfaceNormal;
	flash.m_flStartSize = static_cast<float>(EngineRandomInt(24, 28));
	flash.m_flEndSize = 0.0f;
	flash.m_flLifetime = 0.1f;
	flash.m_flStartAlpha = 1.0f;
	flash.m_flEndAlpha = 0.0f;
	flash.m_flYaw = static_cast<float>(EngineRandomInt(0, 360));
	AddQuadEffect(flash);
}

void FX_MetalScrape(const Vector &position, const Vector &normal)
{
	KeepSparkCall("FX_MetalScrape", position, normal, {});
	PROFILE_SCOPE_IN_GROUP("FX_MetalScrape", SPARK_EFFECT_GROUP);
	// The normal serves both as the offset from the surface and as the axis of the spray.
	EmitScrapeSparks(position + normal, normal, EngineRandomInt(4, 8));
}

void FX_RazorbotSparks(const Vector &position, const Vector &direction)
{
	KeepSparkCall("FX_RazorbotSparks", position, direction, {});
	PROFILE_SCOPE_IN_GROUP("FX_RazorbotSparks", SPARK_EFFECT_GROUP);
	// Asks for the fixed maximum instead of a random number, so the blade throws a denser spray
	// than a scrape's 4 to 8.
	EmitScrapeSparks(position + direction, direction, RAZORBOT_MAX_SPARKS);
}

void FX_Sparks(const Vector &position, int magnitude, int trailLength, const Vector &direction, float width,
			   float minSpeed, float maxSpeed, const char *pszMaterial)
{
	KeepSparkCall("FX_Sparks", position, direction,
				  {{"magnitude", magnitude},
				   {"trail length", trailLength},
				   {"width", width},
				   {"min speed", minSpeed},
				   {"max speed", maxSpeed}});
	PROFILE_SCOPE_IN_GROUP("FX_Sparks", SPARK_EFFECT_GROUP);
	const float flMagnitude = static_cast<float>(magnitude);
	ParticleEffectPtr pStreakEffect = CTrailParticles::Create("FX_Sparks 1");
	CTrailParticles &streaks = TrailOf(pStreakEffect);
	streaks.SetSortOrigin(position);
	// A null material name falls back to the ordinary spark. The handle is reused for the second
	// layer, so both layers look alike.
	const PMaterialHandle hMaterial = streaks.FindOrAddMaterial(pszMaterial ? pszMaterial : SPARK_MATERIAL);
	streaks.SetupCollision(position, nullptr, 3.0f, minSpeed, maxSpeed, 800.0f, 0.3f, TRAIL_DAMP_VELOCITY, false);
	// Streaks grow with the square of the magnitude and the fine sparks below only linearly:
	// magnitude 3 gives 18 to 36 streaks and 12 to 24 sparks.
	const int nStreaks = SparkCount(EngineRandomFloat(2.0f, 4.0f) * flMagnitude * flMagnitude);
	for (int i = 0; i < nStreaks; ++i)
	{
		TrailParticle *pParticle = streaks.AddTrailParticle(hMaterial, position);
		if (!pParticle)
			return;
		pParticle->m_flDieTime = EngineRandomFloat(1.0f, 2.0f) * flMagnitude;
		// Doubling the direction makes the streaks follow it more closely than the fine sparks,
		// which add it once.
		const Vector thrown = Normalised(Rand15UniformVector(-1.0f, 1.0f) + direction * 2.0f);
		pParticle->m_flWidth = EngineRandomFloat(0.5f, 1.0f) * width;
		pParticle->m_flLength = EngineRandomFloat(0.02f, 0.05f) * static_cast<float>(trailLength);
		pParticle->m_vecVelocity = thrown * EngineRandomFloat(minSpeed, maxSpeed);
	}

	ParticleEffectPtr pSparkEffect = CTrailParticles::Create("FX_ElectricSpark 2");
	CTrailParticles &sparks = TrailOf(pSparkEffect);
	sparks.SetSortOrigin(position);
	sparks.SetCollisionGravity(400.0f);
	sparks.AddTrailFlags(TRAIL_DAMP_VELOCITY);
	const int nSparks = SparkCount(flMagnitude * static_cast<float>(EngineRandomInt(4, 8)));
	for (int i = 0; i < nSparks; ++i)
	{
		TrailParticle *pParticle = sparks.AddTrailParticle(hMaterial, position);
		if (!pParticle)
			return;
		const Vector thrown = Normalised(Rand15UniformVector(-1.0f, 1.0f) + direction);
		pParticle->m_flWidth = EngineRandomFloat(0.25f, 0.5f) * width;
		pParticle->m_flLength = EngineRandomFloat(0.02f, 0.03f) * static_cast<float>(trailLength);
		pParticle->m_flDieTime = EngineRandomFloat(0.3f, 0.5f) * flMagnitude;
		pParticle->m_vecVelocity = thrown * EngineRandomFloat(minSpeed, maxSpeed);
	}
}

void FX_EnergySplash(const Vector &position, const Vector &normal, bool bExplosive)
{
	KeepSparkCall("FX_EnergySplash", position, normal, {{"explosive", bExplosive ? 1 : 0}});
	PROFILE_SCOPE_IN_GROUP("FX_EnergySplash", SPARK_EFFECT_GROUP);
	const Vector white(1.0f, 1.0f, 1.0f);
	constexpr int BIASED = QUAD_BIAS_SIZE | QUAD_BIAS_ALPHA;
	// The two quads lie on the surface: the flash goes from 64 down to 0 while the ring goes from
	// 16 up to 32 and lasts twice as long. Each gets its own random yaw, so repeated splashes do
	// not look stamped.
	AddQuadEffect(position, normal, 64.0f, 0.0f, 0.75f, 1.0f, 0.0f, 0.4f,
				  static_cast<float>(EngineRandomInt(0, 360)), 0.0f, white, 0.25f, ENERGY_FLASH_MATERIAL, BIASED);
	AddQuadEffect(position, normal, 16.0f, 32.0f, 0.75f, 1.0f, 0.0f, 0.4f,
				  static_cast<float>(EngineRandomInt(0, 360)), 0.0f, white, 0.5f, ENERGY_RING_MATERIAL, BIASED);

	ParticleEffectPtr pEffect = CSimpleEmitter::Create("C_EntityDissolve");
	CSimpleEmitter &sparks = SimpleOf(pEffect);
	sparks.SetSortOrigin(position);
	const PMaterialHandle hMaterial = sparks.FindOrAddMaterial(SPARK_MATERIAL);
	constexpr int SPLASH_SPARKS = 8;
	for (int i = 0; i < SPLASH_SPARKS; ++i)
	{
		// The sparks start in a small box around the spot and rise along the world's vertical
		// axis, whatever way the surface faces.
		Vector sparkPosition = position;
		sparkPosition.x += EngineRandomFloat(-8.0f, 8.0f);
		sparkPosition.y += EngineRandomFloat(-8.0f, 8.0f);
		sparkPosition.z += EngineRandomFloat(0.0f, 4.0f);
		Vector velocity;
		velocity.x = EngineRandomFloat(-4.0f, 4.0f);
		velocity.y = EngineRandomFloat(-4.0f, 4.0f);
		velocity.z = EngineRandomFloat(16.0f, 64.0f);
		const unsigned char ucSize = SparkByte(EngineRandomFloat(2.0f, 4.0f));
		SimpleParticle *pParticle =
			sparks.AddSimpleParticle(hMaterial, sparkPosition, EngineRandomFloat(0.4f, 0.6f), ucSize);
		if (!pParticle)
			return;
		pParticle->m_vecVelocity = velocity;
		pParticle->m_ucEndSize = 0;
		pParticle->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
		pParticle->m_flRollRate = EngineRandomFloat(-4.0f, 4.0f);
		SetGrey(*pParticle, 255);
		pParticle->m_ucEndAlpha = 0;
	}
}

void FX_MicroExplosion(const Vector &position, const Vector &normal)
{
	KeepSparkCall("FX_MicroExplosion", position, normal, {});
	PROFILE_SCOPE_IN_GROUP("FX_MicroExplosion", SPARK_EFFECT_GROUP);
	const Vector offset = position + normal * 2.0f;
	ParticleEffectPtr pStreakEffect = CTrailParticles::Create("FX_MicroExplosion 1");
	CTrailParticles &streaks = TrailOf(pStreakEffect);
	streaks.SetSortOrigin(offset);
	streaks.SetupCollision(offset, &normal, 1.0f, 100.0f, 150.0f, 0.0f, 0.4f, TRAIL_DAMP_VELOCITY, false);
	const PMaterialHandle hSpark = streaks.FindOrAddMaterial(SPARK_MATERIAL);
	const int nCount = EngineRandomInt(8, 16);
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pParticle = streaks.AddTrailParticle(hSpark, offset);
		// Leaves only the loop, so the flash below is still tried when the streaks run short.
		if (!pParticle)
			break;
		// Runs from 0 to just under 1, and the count is at least 8, so the division is sound. The
		// first streak follows the normal with length 0.1 and speed factor 150 to 225; halfway, at
		// 0.5, the scatter is up to 0.5, the length 0.025 and the factor 100 to 150. Later streaks
		// are thus wider, shorter and slower.
		const float f = static_cast<float>(i) / static_cast<float>(nCount);
		const Vector direction = normal + EngineRandomVector(-f, f);
		pParticle->m_flWidth = EngineRandomFloat(5.0f, 10.0f);
		pParticle->m_flDieTime = 0.2f;
		pParticle->m_flLength = (1.0f - f) * (1.0f - f) * 0.5f * 0.2f;
		pParticle->m_vecVelocity = direction * EngineRandomFloat((1.5f - f) * 100.0f, (1.5f - f) * 150.0f);
	}

	ParticleEffectPtr pFlashEffect = CSimpleEmitter::Create("FX_MicroExplosion 2");
	CSimpleEmitter &flash = SimpleOf(pFlashEffect);
	flash.SetSortOrigin(offset);
	SimpleParticle *pFlash = flash.AddSimpleParticle(flash.FindOrAddMaterial(RICOCHET_MATERIAL), offset, 0.3f, 0);
	if (!pFlash)
		return;
	SetGrey(*pFlash, 255);
	pFlash->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(128, 255));
	pFlash->m_ucEndAlpha = 0;
	// Start and end size are equal, so the flash holds its size and only fades.
	pFlash->m_ucStartSize = pFlash->m_ucEndSize = static_cast<unsigned char>(EngineRandomInt(12, 16));
	pFlash->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
}

void FX_Explosion(const Vector &position, const Vector &normal, char materialType)
{
	KeepSparkCall("FX_Explosion", position, normal, {{"material", materialType}});
	PROFILE_SCOPE_IN_GROUP("FX_Explosion", SPARK_EFFECT_GROUP);
	// The light is sampled once and shared, so the chips and the cloud are tinted alike.
	const Vector tint = ExplosionTint(position);
	EmitExplosionStreaks(position, normal);
	// Only these two material codes throw chips; other surfaces get the streaks and the cloud
	// alone.
	if (materialType == 'C' || materialType == 'W')
		EmitExplosionFlecks(position, normal, tint);
	EmitExplosionCloud(position, normal, tint);
}

void FX_ConcussiveExplosion(const Vector &position, const Vector &normal)
{
	KeepSparkCall("FX_ConcussiveExplosion", position, normal, {});
	PROFILE_SCOPE_IN_GROUP("FX_ConcussiveExplosion", SPARK_EFFECT_GROUP);
	const Vector offset = position + normal * 2.0f;

	ParticleEffectPtr pCloudEffect = CSimpleEmitter::Create("FX_ConcussiveExplosion 1");
	SimpleOf(pCloudEffect).SetSortOrigin(offset);
	// The helper's shortage is not reported back, so the flashes, the light and the streaks are
	// still tried after an incomplete cloud.
	EmitConcussiveCloud(SimpleOf(pCloudEffect), offset, normal);

	ParticleEffectPtr pFlashEffect = CSimpleEmitter::Create("FX_ConcussiveExplosion 2");
	CSimpleEmitter &flashes = SimpleOf(pFlashEffect);
	flashes.SetSortOrigin(offset);
	const PMaterialHandle hFlare = flashes.FindOrAddMaterial(BLUE_FLARE_MATERIAL);
	// The first flash is small, bright and gone in 0.1 seconds; the second is larger, dimmer and
	// lasts twice as long, so the glow dies down in two steps. The second is skipped if the first
	// could not be had.
	if (AddConcussiveFlash(flashes, hFlare, offset, 0.1f, 128, 255, 16, 64))
		AddConcussiveFlash(flashes, hFlare, offset, 0.2f, 32, 64, 64, 128);
	LightConcussiveBlast(offset);

	ParticleEffectPtr pStreakEffect = CTrailParticles::Create("FX_ConcussiveExplosion 3");
	CTrailParticles &streaks = TrailOf(pStreakEffect);
	streaks.SetSortOrigin(offset);
	// With no gravity the streaks keep to straight lines during their short life of 0.1 to 0.2
	// seconds.
	streaks.SetCollisionGravity(0.0f);
	EmitConcussiveStreaks(streaks, offset, EngineRandomInt(16, 32), false);

	ParticleEffectPtr pEmberEffect = CTrailParticles::Create("FX_ConcussiveExplosion 4");
	CTrailParticles &embers = TrailOf(pEmberEffect);
	embers.SetSortOrigin(offset);
	embers.SetupCollision(offset, nullptr, 0.0f, 384.0f, 1800.0f, -400.0f, 0.3f, TRAIL_FADE_WITH_AGE, false);
	EmitConcussiveStreaks(embers, offset, EngineRandomInt(8, 16), true);
}

// The effect data's normal is used as the spray direction; its other fields, such as magnitude,
// play no part.
void RazorbotSparksCallback(const CEffectData &data)
{
	FX_RazorbotSparks(data.m_vOrigin, data.m_vNormal);
}

// Returns a reference to the static list itself, seen through the CClientEffect type, so nothing
// is copied.
CClientEffect &PrecacheEffectSparks()
{
	return g_SparkMaterials;
}
