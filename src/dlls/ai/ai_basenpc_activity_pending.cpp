// The NPC base's answers that the generic NPC and the furniture specialise:
// the after-think work, the sound interests, the animation-event handler and
// the eye offset of an activity.
#include "dlls/ai/ai_basenpc.h"

#include "game_shared/animation/animationeventrecord.h"

namespace
{
// Sound types a plain NPC listens to.
constexpr int NPC_DEFAULT_SOUND_INTERESTS = 0x2017;
} // namespace

int CAI_BaseNPC::GetSoundInterests()
{
	return NPC_DEFAULT_SOUND_INTERESTS;
}

void CAI_BaseNPC::OnAnimationEvent(AnimationEventRecord *pEvent)
{
	HandleAnimEvent(pEvent);
}

void CAI_BaseNPC::HandleAnimEvent(AnimationEventRecord *pEvent)
{
	BaseClass::OnAnimationEvent(pEvent);
}

Vector CAI_BaseNPC::EyeOffset(Activity)
{
	return m_vecViewOffset;
}
