// A ragdoll prop's fade-out: after its delay it turns transparent over the fade
// time, then dies by the local player's hand and goes.
#include "dlls/physics/ragdolls/ragdollprop.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/text/numberconvert.h"

namespace
{
constexpr float RAGDOLLFADE_DEFAULT_SECONDS = 0.5f;
constexpr float RAGDOLLFADE_WAIT_SECONDS = 0.1f;
constexpr float RAGDOLLFADE_STEP_SECONDS = 0.015f;
constexpr float RAGDOLLFADE_KILL_DAMAGE = 10000.0f;
// Render mode that blends the model by its alpha.
constexpr int RAGDOLLFADE_RENDER_TRANS_TEXTURE = 2;
} // namespace

void CRagdollProp::BeginFadeOut(float delay, float fadeTime)
{
	if (GetNextThink(FADE_OUT_CONTEXT) >= CurrentTime())
		return;
	m_flFadeTime = fadeTime == -1.0f ? RAGDOLLFADE_DEFAULT_SECONDS : fadeTime;
	m_flFadeOutStartTime = CurrentTime() + delay;
	SetThink(&CRagdollProp::FadeOutThink, CurrentTime() + delay, FADE_OUT_CONTEXT);
}

bool CRagdollProp::IsFading() const
{
	return GetNextThink(FADE_OUT_CONTEXT) > CurrentTime();
}

void CRagdollProp::FadeOutThink()
{
	const float now = CurrentTime();
	if (now < m_flFadeOutStartTime)
	{
		SetThink(&CRagdollProp::FadeOutThink, now + RAGDOLLFADE_WAIT_SECONDS, FADE_OUT_CONTEXT);
		return;
	}
	const float elapsed = now - m_flFadeOutStartTime;
	if (elapsed >= m_flFadeTime)
	{
		CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
		TakeDamage(CTakeDamageInfo(pPlayer, pPlayer, RAGDOLLFADE_KILL_DAMAGE, 0));
		UTIL_Remove(this);
		return;
	}
	m_nRenderMode = RAGDOLLFADE_RENDER_TRANS_TEXTURE;
	SetRenderAlpha(FloatToIntTruncated((1.0f - elapsed / m_flFadeTime) * 255.0f));
	SetThink(&CRagdollProp::FadeOutThink, now + RAGDOLLFADE_STEP_SECONDS, FADE_OUT_CONTEXT);
}
