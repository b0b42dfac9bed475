// The smoke source recipe and the named effect "Smoke" that starts one.
#include "cl_dll/clienteffects/fx/fxsmoke.h"

#include "cl_dll/clienteffects/fx/smokeemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "game_shared/effectdata.h"
#include "interfaces/globalvars.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// Seconds between a source's emissions.
constexpr float SMOKE_EMIT_INTERVAL = 0.03f;
// How long the named effect's source goes on, and its grey.
constexpr float SMOKE_EFFECT_SECONDS = 100.0f;
constexpr float SMOKE_EFFECT_COLOUR[4] = {50.0f, 50.0f, 50.0f, 255.0f};

const CClientEffectRecord s_SmokeEffect("Smoke", SmokeCallback);
} // namespace

void FX_SmokeEmitter(const Vector &origin, const QAngle &angles, C_BaseEntity *pEntity, int nAttachment,
					 float duration, const float colour[4])
{
	ParticleEffectPtr pHold = CSmokeEmitter::Create(pEntity, nAttachment, "FX_Smoke");
	auto *pEmitter = static_cast<CSmokeEmitter *>(pHold.Get());
	pEmitter->SetSortOrigin(origin);
	pEmitter->m_flStopTime = (g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f) + duration;
	// Only the pitch and yaw steer the smoke.
	AnglesToForward(QAngle(angles.x, angles.y, 0.0f), pEmitter->m_vecDirection);
	pEmitter->SetColour(colour[0], colour[1], colour[2], colour[3]);
	pEmitter->m_flEmitInterval = SMOKE_EMIT_INTERVAL;
	pEmitter->EmitSmokeParticle();
}

void SmokeCallback(const CEffectData &data)
{
	FX_SmokeEmitter(data.m_vOrigin, data.m_vAngles, ClientEntityList().GetBaseEntity(data.m_nEntIndex),
					data.m_nAttachmentIndex, SMOKE_EFFECT_SECONDS, SMOKE_EFFECT_COLOUR);
}
