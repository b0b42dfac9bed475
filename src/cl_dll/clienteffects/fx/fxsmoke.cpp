/*
 * Builds short-lived smoke out of simple particles. FX_SmokePuffs records the call, rolls the look
 * of each puff and passes it to FX_Smoke with a count of one; FX_Smoke creates the emitter, fills
 * in its particles and hands it back through the reference.
 */
#include "cl_dll/clienteffects/fx/fxsmoke.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <utility>

namespace
{
constexpr const char *SMOKE_EFFECT_GROUP = "Particle/Effect Rendering";
constexpr const char *PUFF_MATERIAL = "particle/particle_smokegrenade";
// An alpha of this asks for a faint one of each puff's own.
constexpr int PUFF_OWN_ALPHA = -1;

void KeepSmokeCall(const Vector &origin, const QAngle &angles, float scale, int numParticles,
				   const unsigned char *pColor, int alpha)
{
	fxcall_t call;
	call.m_Recipe = "FX_Smoke";
	call.m_vecOrigin = origin;
	call.m_angAngles = angles;
	call.m_Numbers = {{"scale", scale}, {"particles", numParticles}, {"alpha", alpha}};
	// A null colour adds no r, g and b entries, which keeps it distinct from black in the record.
	if (pColor)
		call.m_Numbers.insert(call.m_Numbers.end(), {{"r", pColor[0]}, {"g", pColor[1]}, {"b", pColor[2]}});
	KeepFxCall(std::move(call));
}

// Along the forward direction strayed on each axis and normalised, at 16..32
// units a second, then rising 4..16.
Vector PuffVelocity(const Vector &forward)
{
	// Normalising leaves the stray to change only the direction; the speed comes from the next
	// draw.
	Vector velocity = forward + Rand15LerpVector(-0.5f, 0.5f);
	VectorNormalize(velocity);
	velocity *= EngineRandomFloat(16.0f, 32.0f);
	// Added after the speed is applied, so the rise along world z does not depend on the angles or
	// on the speed drawn.
	velocity.z += EngineRandomFloat(4.0f, 16.0f);
	return velocity;
}
} // namespace

void FX_Smoke(ParticleEffectPtr &pEmitter, const Vector &origin, const Vector &velocity, float scale,
			  int numParticles, float dieTime, const unsigned char *pColor, int alpha, const char *pszMaterial,
			  float roll, float rollDelta)
{
	PROFILE_SCOPE_IN_GROUP("FX_Smoke", SMOKE_EFFECT_GROUP);
	pEmitter = CSimpleEmitter::Create("FX_Smoke");
	auto *pSimple = static_cast<CSimpleEmitter *>(pEmitter.Get());
	pSimple->SetSortOrigin(origin);
	const PMaterialHandle hMaterial = pSimple->FindOrAddMaterial(pszMaterial);
	const unsigned char ucSize = ParticleByte(scale);
	for (int i = 0; i < numParticles; ++i)
	{
		SimpleParticle *pParticle = pSimple->AddSimpleParticle(hMaterial, origin, dieTime, ucSize);
		if (!pParticle)
		{
			// Clears the caller's handle, so a null emitter tells it that the recipe failed;
			// pSimple must not be used after this.
			pEmitter = nullptr;
			return;
		}
		pParticle->m_vecVelocity = velocity;
		// Read without a null check, so the caller must supply three bytes; FX_SmokePuffs passes
		// its local array for that reason.
		for (int c = 0; c < 3; ++c)
			pParticle->m_ucColor[c] = pColor[c];
		pParticle->m_ucStartAlpha = ParticleByte(static_cast<float>(alpha));
		pParticle->m_ucEndAlpha = 0;
		// Doubled from the byte rather than from scale: a scale of 10.5 is cut to 10 and the
		// particle ends at 20, not 21.
		pParticle->m_ucEndSize = ParticleByte(ucSize * 2.0f);
		pParticle->m_flRoll = roll;
		pParticle->m_flRollRate = rollDelta;
	}
}

void FX_SmokePuffs(const Vector &origin, const QAngle &angles, float scale, int numParticles,
				   const unsigned char *pColor, int alpha)
{
	PROFILE_SCOPE_IN_GROUP("FX_Smoke", SMOKE_EFFECT_GROUP);
	// Recorded before the random draws, so it holds the arguments as given, including an alpha of
	// -1.
	KeepSmokeCall(origin, angles, scale, numParticles, pColor, alpha);
	Vector forward;
	AnglesToForward(angles, forward);
	for (int i = 0; i < numParticles; ++i)
	{
		const Vector velocity = PuffVelocity(forward);
		unsigned char colour[3];
		if (pColor)
		{
			for (int c = 0; c < 3; ++c)
				colour[c] = pColor[c];
		}
		else
			colour[0] = colour[1] = colour[2] = static_cast<unsigned char>(EngineRandomInt(64, 164));
		// Drawn inside the loop, so puffs of one call differ in alpha; a value other than -1 is
		// shared by them all.
		const int puffAlpha = alpha == PUFF_OWN_ALPHA ? EngineRandomInt(10, 25) : alpha;
		// Truncated to the byte scale by the recipe.
		const float size = static_cast<float>(EngineRandomInt(4, 8)) * scale;
		const float roll = static_cast<float>(EngineRandomInt(0, 360));
		const float rollDelta = EngineRandomFloat(-4.0f, 4.0f);
		const float dieTime = EngineRandomFloat(0.5f, 1.0f);
		// Each puff is an emitter of its own, left to the manager.
		ParticleEffectPtr pPuff;
		// A puff that fails only leaves its own handle null, and the loop goes on to the next one.
		FX_Smoke(pPuff, origin, velocity, size, 1, dieTime, colour, puffAlpha, PUFF_MATERIAL, roll, rollDelta);
	}
}
