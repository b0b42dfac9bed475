// The named client effect "WheelDust" the server's vehicle physics dispatches
// where a wheel throws up dust: one lit smoke puff near the contact point,
// sized by the effect's scale, that drifts up, grows, turns and fades.
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/vector.h"

#include <cmath>

namespace wheeldust
{
constexpr const char *WHEEL_DUST_MATERIAL = "particle/particle_smokegrenade";
// Particles fade out toward the camera between these view depths.
constexpr float WHEEL_DUST_NEAR_FADE_START = 32.0f;
constexpr float WHEEL_DUST_NEAR_FADE_END = 64.0f;
// The puff lands within this many units (times the scale) of the point.
constexpr float WHEEL_DUST_SPREAD = 16.0f;

// A colour, alpha or size byte, truncated; a scale from the network that would
// take it outside 0..255 (or is no number) is held there.
unsigned char WheelDustByte(float flValue)
{
	if (!(flValue > 0.0f))
		return 0;
	return static_cast<unsigned char>(static_cast<int>(std::fmin(flValue, 255.0f)));
}

void WheelDustCallback(const CEffectData &data)
{
	const Vector &origin = data.m_vOrigin;
	const float flScale = data.m_flScale;
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("dust");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	if (!pEmitter)
		return;
	pEmitter->SetSortOrigin(origin);
	pEmitter->SetNearClip(WHEEL_DUST_NEAR_FADE_START, WHEEL_DUST_NEAR_FADE_END);
	const Vector centre = origin + data.m_vNormal * flScale;
	const Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(centre, true) : Vector(1.0f, 1.0f, 1.0f);
	const PMaterialHandle hMaterial = pEmitter->FindOrAddMaterial(WHEEL_DUST_MATERIAL);
	const float flSpread = WHEEL_DUST_SPREAD * flScale;
	const Vector offset(EngineRandomFloat(-flSpread, flSpread), EngineRandomFloat(-flSpread, flSpread),
						EngineRandomFloat(-flSpread, flSpread));
	auto *pPuff =
		static_cast<SimpleParticle *>(pEmitter->AddParticle(sizeof(SimpleParticle), hMaterial, centre + offset));
	if (!pPuff)
		return;
	pPuff->m_flAge = 0.0f;
	pPuff->m_flDieTime = EngineRandomFloat(0.25f, 0.5f);
	Vector velocity(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f));
	const float flLength = velocity.Length();
	if (flLength > 0.0f)
		velocity /= flLength;
	velocity.z += EngineRandomFloat(16.0f, 32.0f) * (2.0f * flScale);
	pPuff->m_vecVelocity = velocity;
	const float flShade = static_cast<float>(EngineRandomInt(100, 150));
	pPuff->m_ucColor[0] = WheelDustByte(light.x * flShade + 16.0f);
	pPuff->m_ucColor[1] = WheelDustByte(light.y * flShade + 8.0f);
	pPuff->m_ucColor[2] = WheelDustByte(light.z * flShade);
	pPuff->m_ucStartAlpha = WheelDustByte(static_cast<float>(
		EngineRandomInt(WheelDustByte(64.0f * flScale), WheelDustByte(128.0f * flScale))));
	pPuff->m_ucEndAlpha = 0;
	pPuff->m_ucStartSize = WheelDustByte(static_cast<float>(EngineRandomInt(16, 24)) * flScale);
	pPuff->m_ucEndSize = WheelDustByte(static_cast<float>(EngineRandomInt(32, 48)) * flScale);
	pPuff->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pPuff->m_flRollRate = EngineRandomFloat(-2.0f, 2.0f);
}

CClientEffectRecord s_WheelDustEffect("WheelDust", WheelDustCallback);
} // namespace wheeldust
