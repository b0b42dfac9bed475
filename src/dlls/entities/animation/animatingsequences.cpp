// The animated entity's questions about its model's sequences, activities,
// transitions, events, body groups, hitbox sets and flex controllers.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/animation/activitynames.h"
#include "game_shared/animation/bodygroups.h"
#include "game_shared/animation/hitboxsets.h"
#include "game_shared/animation/animationeventscan.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/animation/sequencetransition.h"
#include "game_shared/animation/weightedsequence.h"
#include "game_shared/studio/studioflex.h"
#include "game_shared/studio/studiomotion.h"
#include "game_shared/studio/studiosequence.h"
#include "game_shared/studio/studiosequencetiming.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace
{
// The duration answered for a sequence the model cannot time.
constexpr float FALLBACK_SEQUENCE_DURATION = 0.1f;
} // namespace

// The range check the other queries rely on before they index the model's sequences. It is also
// false when there is no model, so a false result does not tell the two cases apart.
bool CBaseAnimating::IsValidSequence(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr && sequence >= 0 && sequence < pStudioHdr->SequenceCount();
}

int CBaseAnimating::GetNumSequences()
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? pStudioHdr->SequenceCount() : 0;
}

// Without a model the answer is 0, which is also a valid sequence index; callers that must know
// the difference have to check the model themselves.
int CBaseAnimating::FindSequence(const char *pszLabel)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? FindSequenceForLabel(pStudioHdr, pszLabel) : 0;
}

// Hands the playing sequence to the weighted pick as the one to keep; call the Keeping form
// directly to name another one.
int CBaseAnimating::SelectSequenceForActivity(Activity activity)
{
	return SelectSequenceForActivityKeeping(activity, m_nSequence);
}

int CBaseAnimating::SelectSequenceForActivityKeeping(Activity activity, int keepSequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? PickWeightedSequence(pStudioHdr, activity, keepSequence) : 0;
}

int CBaseAnimating::HeaviestSequenceForActivity(Activity activity)
{
	return PickHeaviestSequence(GetStudioHeader(), activity);
}

bool CBaseAnimating::HaveSequenceForActivity(Activity activity)
{
	// The model is tested first because the selection answers 0 without one, which would pass the
	// test against -1 and report a sequence that does not exist.
	return GetStudioHeader() && SelectSequenceForActivity(activity) != -1;
}

int CBaseAnimating::ActivityForName(const char *pszActivityName)
{
	return FindActivityForLabel(GetStudioHeader(), pszActivityName);
}

int CBaseAnimating::SequenceActivity(int sequence)
{
	// -1 stands for no sequence and is answered here, so it never reaches the model lookup.
	if (sequence == -1)
		return ACT_INVALID;
	return GetSequenceActivity(GetStudioHeader(), sequence);
}

const char *CBaseAnimating::SequenceName(int sequence)
{
	// The check for -1 comes before the one for the model, so -1 reads "Not Found!" even on an
	// entity without a model. Both failures return printable text, which the debug overlay passes
	// straight to its format string.
	if (sequence == -1)
		return "Not Found!";
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? GetSequenceName(pStudioHdr, sequence) : "No model!";
}

const char *CBaseAnimating::GetSequenceActivityName(int sequence)
{
	if (sequence == -1)
		return "Not Found!";
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? ::GetSequenceActivityName(pStudioHdr, sequence) : "No model!";
}

int CBaseAnimating::GetSequenceFlags(int sequence)
{
	return ::GetSequenceFlags(GetStudioHeader(), sequence);
}

bool CBaseAnimating::IsSequenceLooping(int sequence)
{
	// Reads the flag from the model, so it can be asked of a sequence that is not playing;
	// m_bSequenceLoops is not consulted.
	return (GetSequenceFlags(sequence) & STUDIO_LOOPING) != 0;
}

void CBaseAnimating::ReportMissingActivity(Activity activity)
{
	Msg("%s has no sequence for act:%s\n", GetClassname(), ActivityName(activity));
}

// Both failures answer 0.1 rather than 0, so code that divides by the duration still has a usable
// divisor. The range is tested here instead of through IsValidSequence so that a missing model and
// a bad index get separate messages.
float CBaseAnimating::SequenceDuration(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
	{
		DevWarning(2, "CBaseAnimating::SequenceDuration( %d ) NULL pstudiohdr on %s!\n", sequence, GetClassname());
		return FALLBACK_SEQUENCE_DURATION;
	}
	if (sequence < 0 || sequence >= pStudioHdr->SequenceCount())
	{
		DevWarning(2, "CBaseAnimating::SequenceDuration( %d ) out of range\n", sequence);
		return FALLBACK_SEQUENCE_DURATION;
	}
	return Studio_SequenceDuration(*pStudioHdr, sequence, m_flPoseParameter);
}

// Measures the distance over the duration at the current pose parameters, so the speed can change
// when they do.
float CBaseAnimating::SequenceGroundSpeed(int sequence)
{
	return GroundSpeedOfDuration(sequence, SequenceDuration(sequence));
}

float CBaseAnimating::GroundSpeedOfDuration(int sequence, float duration)
{
	// A sequence that covers 60 units in 1.5 seconds has a speed of 40. A duration of 0 gives
	// speed 0 instead of a division by zero.
	return duration > 0.0f ? GetSequenceMotionDistance(sequence) / duration : 0.0f;
}

// A caller that passes no direction pointer cannot learn that the transition has to be played
// backwards. For such callers a sequence is returned only when its direction is 1; any other
// direction answers -1.
int CBaseAnimating::FindTransitionSequence(int currentSequence, int goalSequence, int *pDirection)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pDirection)
		return ::FindTransitionSequence(pStudioHdr, currentSequence, goalSequence, pDirection);
	// Starts at forward, so a lookup that leaves the direction unwritten still has its sequence
	// returned.
	int direction = 1;
	const int sequence = ::FindTransitionSequence(pStudioHdr, currentSequence, goalSequence, &direction);
	return direction == 1 ? sequence : -1;
}

int CBaseAnimating::FindTransitionSequence(int currentSequence, int goalSequence)
{
	return FindTransitionSequence(currentSequence, goalSequence, nullptr);
}

int CBaseAnimating::GetSequenceEntryNode(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// The index is checked before the model's node lookup, and a bad one gives node 0, the same
	// answer as for a missing model.
	return pStudioHdr && IsValidSequence(sequence) ? pStudioHdr->SequenceEntryNode(sequence) : 0;
}

int CBaseAnimating::GetSequenceExitNode(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr && IsValidSequence(sequence) ? pStudioHdr->SequenceExitNode(sequence) : 0;
}

float CBaseAnimating::GetSequenceFadeOutTime(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// 0 also stands for a missing model or a bad index. FireAnimationEvents in the layer code
	// multiplies this time by the cycle rate, so 0 there means the events end with the cycle
	// itself.
	return pStudioHdr && IsValidSequence(sequence) ? pStudioHdr->SequenceDesc(sequence).m_flFadeOutTime : 0.0f;
}

// On success the caller receives a newly allocated object and owns it. Null covers a missing
// model, a bad index, absent or empty text, and text that fails to parse.
KeyValues *CBaseAnimating::GetSequenceKeyValues(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || !IsValidSequence(sequence))
		return nullptr;
	const char *pszText = pStudioHdr->SequenceDesc(sequence).KeyValueText();
	// Checked before the allocation, so a sequence without text costs nothing.
	if (!pszText || !pszText[0])
		return nullptr;
	auto *pKeyValues = new KeyValues("");
	if (pKeyValues->LoadFromBuffer(pStudioHdr->ModelName(), pszText))
		return pKeyValues;
	// The object was never handed out, so it has to be destroyed here or it would leak.
	pKeyValues->Destroy();
	return nullptr;
}

bool CBaseAnimating::GetSequenceBox(int sequence, Vector &mins, Vector &maxs)
{
	return ::GetSequenceBox(GetStudioHeader(), sequence, mins, maxs);
}

bool CBaseAnimating::HasAnimationEvent(int sequence, int event)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || !IsValidSequence(sequence))
		return false;
	AnimationEventRecord record;
	int index = 0;
	// The scan returns the position to resume from, and 0 when no event is left. Passing the index
	// back in moves the search on; a constant index would find the same event again.
	while ((index = NextAnimationEvent(pStudioHdr, sequence, &record, 0.0f, 1.0f, index, CurrentTime())) != 0)
	{
		if (record.m_nEvent == event)
			return true;
	}
	return false;
}

// Only the model's header is passed, so the mark concerns the model's data and not this entity's
// playing sequence. MarkEventsStale works the same way.
void CBaseAnimating::MarkActivitiesStale()
{
	::MarkActivitiesStale(GetStudioHeader());
}

void CBaseAnimating::MarkEventsStale()
{
	::MarkEventsStale(GetStudioHeader());
}

void CBaseAnimating::SetBodygroup(int group, int value)
{
	// m_nBody holds the choices of all body groups in one number. The change is made on a copy and
	// stored through SetBody, so the field is not altered behind its setter's back.
	int body = m_nBody;
	::SetBodygroup(GetStudioHeader(), body, group, value);
	SetBody(body);
}

int CBaseAnimating::GetBodygroup(int group)
{
	return ::GetBodygroup(GetStudioHeader(), m_nBody, group);
}

const char *CBaseAnimating::GetBodygroupName(int group)
{
	return ::GetBodygroupName(GetStudioHeader(), group);
}

int CBaseAnimating::FindBodygroupByName(const char *pszName)
{
	return ::FindBodygroupByName(GetStudioHeader(), pszName);
}

int CBaseAnimating::GetBodygroupValueCount(int group)
{
	return ::GetBodygroupValueCount(GetStudioHeader(), group);
}

int CBaseAnimating::CountBodygroups()
{
	return ::CountBodygroups(GetStudioHeader());
}

int CBaseAnimating::SetHitboxSetByName(const char *pszName)
{
	SetHitboxSet(FindHitboxSet(GetStudioHeader(), pszName));
	// Returns the set stored after the setter has run, not the raw result of the name search.
	return m_nHitboxSet;
}

const char *CBaseAnimating::GetHitboxSetName()
{
	return ::GetHitboxSetName(GetStudioHeader(), m_nHitboxSet);
}

int CBaseAnimating::GetHitboxSetCount()
{
	return ::GetHitboxSetCount(GetStudioHeader());
}

int CBaseAnimating::GetFlexControllerCount()
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? pStudioHdr->m_nFlexControllers : 0;
}

const char *CBaseAnimating::GetFlexControllerName(int index)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// With 3 controllers the valid indices are 0 to 2. Callers must be ready for null, which
	// stands for a bad index and for a missing model alike.
	if (!pStudioHdr || index < 0 || index >= pStudioHdr->m_nFlexControllers)
		return nullptr;
	return pStudioHdr->FlexController(index).Name();
}

const char *CBaseAnimating::GetFlexControllerType(int index)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || index < 0 || index >= pStudioHdr->m_nFlexControllers)
		return nullptr;
	return pStudioHdr->FlexController(index).TypeName();
}

const char *CBaseAnimating::GetFlexDescName(int index)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// Flex descriptions have a count of their own, so an index valid for a controller need not be
	// valid here.
	if (!pStudioHdr || index < 0 || index >= pStudioHdr->m_nFlexDescs)
		return nullptr;
	return pStudioHdr->FlexDesc(index).Name();
}
