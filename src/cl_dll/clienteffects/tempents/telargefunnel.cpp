/*
 * Fills a square grid around a point with flare sprites that either rise out of the point or fall
 * into it, and lets them fade over four seconds. PlayLargeFunnel creates the emitter and sets its
 * sort origin, then EmitLargeFunnel looks the material up once and walks the grid. Each grid cell
 * adds one particle whose path depends on the direction flag and whose colour and size are drawn
 * at random.
 */
#include "cl_dll/clienteffects/tempents/teparticlekindeffects.h"

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/util/enginerandom.h"

namespace
{
constexpr const char *FUNNEL_MATERIAL = "sprites/flare6";
// The funnel's square of sprites: from -256 to 256 every 24 units each way.
constexpr int FUNNEL_HALF_WIDTH = 256;
constexpr int FUNNEL_SPACING = 24;
constexpr float FUNNEL_LIFETIME = 4.0f;
// The inverse of the lifetime: a quarter of the distance per second for 4 seconds covers the whole
// distance, so inward sprites reach the origin just as they die.
constexpr float FUNNEL_SPEED_SCALE = 0.25f;
// Below this draw of 0..10 a sprite is a small green one.
constexpr int FUNNEL_GREEN_BELOW = 5;
constexpr unsigned char FUNNEL_GREEN_SIZE = 4;
constexpr unsigned char FUNNEL_WHITE_SIZE = 15;

void SetFunnelLook(SimpleParticle &particle)
{
	// The draw includes both ends, so 5 of its 11 values give green.
	const bool bGreen = EngineRandomInt(0, 10) < FUNNEL_GREEN_BELOW;
	particle.m_ucColor[0] = bGreen ? 0 : 255;
	particle.m_ucColor[1] = 255;
	particle.m_ucColor[2] = bGreen ? 0 : 255;
	particle.m_ucStartSize = particle.m_ucEndSize = bGreen ? FUNNEL_GREEN_SIZE : FUNNEL_WHITE_SIZE;
}

void AddFunnelSprite(CSimpleEmitter &emitter, PMaterialHandle hMaterial, const Vector &origin, int i, int j,
					 bool bReversed)
{
	SimpleParticle *pParticle = emitter.AddSimpleParticle(hMaterial, origin, FUNNEL_LIFETIME, 0);
	// A particle that could not be added is skipped and the grid goes on.
	if (!pParticle)
		return;
	const Vector offset(static_cast<float>(i), static_cast<float>(j), EngineRandomFloat(100.0f, 800.0f));
	Vector direction;
	if (bReversed)
	{
		pParticle->m_vecPos = origin;
		direction = offset;
		pParticle->m_ucStartAlpha = 255;
		pParticle->m_ucEndAlpha = 0;
	}
	else
	{
		// Inward sprites start transparent at their grid place and grow opaque towards the origin;
		// outward ones do the reverse.
		pParticle->m_vecPos = origin + offset;
		direction = origin - pParticle->m_vecPos;
		pParticle->m_ucStartAlpha = 0;
		pParticle->m_ucEndAlpha = 255;
	}
	pParticle->m_vecVelocity = direction * FUNNEL_SPEED_SCALE;
	pParticle->m_flDieTime = FUNNEL_LIFETIME;
	pParticle->m_flAge = 0.0f;
	SetFunnelLook(*pParticle);
	pParticle->m_flRoll = static_cast<float>(i);
	pParticle->m_flRollRate = 0.0f;
}
} // namespace

void EmitLargeFunnel(CSimpleEmitter &emitter, const Vector &origin, int reversed)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(FUNNEL_MATERIAL);
	// Steps of 24 from -256 end at 248, so each axis has 22 places and the grid asks for 484
	// sprites.
	for (int i = -FUNNEL_HALF_WIDTH; i <= FUNNEL_HALF_WIDTH; i += FUNNEL_SPACING)
	{
		for (int j = -FUNNEL_HALF_WIDTH; j <= FUNNEL_HALF_WIDTH; j += FUNNEL_SPACING)
			AddFunnelSprite(emitter, hMaterial, origin, i, j, reversed != 0);
	}
}

void PlayLargeFunnel(const Vector &origin, int reversed)
{
	ParticleEffectPtr pEmitter = CSimpleEmitter::Create("TELargeFunnel");
	pEmitter->SetSortOrigin(origin);
	EmitLargeFunnel(*static_cast<CSimpleEmitter *>(pEmitter.Get()), origin, reversed);
}
