// Look-at scene events: the NPC actor is given the target to look at for a
// moment each think, weighted by the event's intensity; "scene_showlook"
// draws the direction.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/flex/flexsceneconvars.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
// The look target is handed on for this long each think.
constexpr float LOOK_TARGET_DURATION = 0.2f;
constexpr float LOOK_ARROW_DURATION = 0.12f;
} // namespace

bool CBaseFlex::ProcessLookAtEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	CAI_BaseNPC *pNPC = ToAINPC(this);
	CBaseEntity *pTarget = pInfo->m_hTarget.Get();
	if (!pNPC || !pTarget)
		return true;
	const float intensity = pEvent->GetIntensity(pScene->GetTime());
	pNPC->AddLookTargetEntity(pTarget, intensity, LOOK_TARGET_DURATION, 0.0f);
	if (scene_showlook.GetFloat() != 0.0f)
	{
		const Vector eye = pNPC->EyePosition();
		Vector direction = pTarget->EyePosition() - eye;
		VectorNormalize(direction);
		DebugDrawVerticalArrow(eye, eye + direction * (4.0f + 16.0f * intensity), 4.0f, 255, 255, 255, true,
							   LOOK_ARROW_DURATION);
	}
	return true;
}
