// The animated entity's questions about its model: sequences, activities,
// body groups, hitbox sets, attachments, bones, pose parameters and bone
// controllers, each answered through the studio header of its model.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/c_infolightingrelative.h"
#include "game_shared/animation/bodygroups.h"
#include "game_shared/animation/hitboxsets.h"
#include "game_shared/animation/sequencelinearmotion.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/animation/sequencetransition.h"
#include "game_shared/animation/weightedsequence.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequence.h"
#include "game_shared/studio/studiosequencetiming.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <strings.h>

namespace
{
// The duration answered for a sequence the model cannot time.
constexpr float BASEANIMATING_FALLBACK_DURATION = 0.1f;
} // namespace

// Null without a model, without the model info interface, or when the model is not of the studio
// kind. The methods below fetch the header anew on each call rather than keep it, so a changed
// model is seen at once.
StudioHeader_t *C_BaseAnimating::GetStudioHeader() const
{
	if (!m_pModelRef || !g_pModelInfo || g_pModelInfo->GetModelType(m_pModelRef) != MODELKIND_STUDIO)
		return nullptr;
	return g_pModelInfo->GetStudioModelHeader(m_pModelRef);
}

// The pose parameters go into the timing, so one sequence can answer different durations as they
// change. Without a model or with a sequence out of range the answer is 0.1 seconds, which is
// above zero and so still divides in SequenceGroundSpeed.
float C_BaseAnimating::SequenceDuration(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return BASEANIMATING_FALLBACK_DURATION;
	if (sequence < 0 || sequence >= pStudioHdr->SequenceCount())
	{
		DevWarning(2, "C_BaseAnimating::SequenceDuration( %d ) out of range\n", sequence);
		return BASEANIMATING_FALLBACK_DURATION;
	}
	return Studio_SequenceDuration(*pStudioHdr, sequence, m_flPoseParameter);
}

// Distance over duration: a sequence that moves 120 units in 1.5 seconds gives 80 units per
// second. A duration of zero or less gives 0 instead of a division.
float C_BaseAnimating::SequenceGroundSpeed(int sequence)
{
	const float duration = SequenceDuration(sequence);
	return duration > 0.0f ? SequenceMoveDistance(sequence) / duration : 0.0f;
}

// The motion starts at zero, so without a model the distance is 0. The length counts all three
// axes, height included.
float C_BaseAnimating::SequenceMoveDistance(int sequence)
{
	Vector motion{0.0f, 0.0f, 0.0f};
	GetSequenceLinearMotion(sequence, &motion);
	return motion.Length();
}

// Without a model the caller's vector is left as it was, so callers set it beforehand. The leading
// :: is needed because the method's own name hides the shared function.
void C_BaseAnimating::GetSequenceLinearMotion(int sequence, Vector *pVector)
{
	if (StudioHeader_t *pStudioHdr = GetStudioHeader())
		::GetSequenceLinearMotion(pStudioHdr, sequence, m_flPoseParameter, pVector);
}

int C_BaseAnimating::SequenceFlags(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? GetSequenceFlags(pStudioHdr, sequence) : 0;
}

// Without a model the answer is 0, which is also the number of the first sequence; a caller that
// must tell the two apart checks GetStudioHeader itself.
int C_BaseAnimating::FindSequence(const char *pszLabel)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? FindSequenceForLabel(pStudioHdr, pszLabel) : 0;
}

int C_BaseAnimating::ActivityForName(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? FindActivityForLabel(pStudioHdr, pszName) : 0;
}

// The current sequence goes into the weighted pick along with the activity. CreateClientRagdoll
// reads an answer of -1 as no sequence for the activity; without a model the answer is 0.
int C_BaseAnimating::SelectSequenceForActivity(int activity)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? PickWeightedSequence(pStudioHdr, activity, m_nSequence) : 0;
}

// A caller that passes pDirection gets the transition whichever way it is to be played.
int C_BaseAnimating::FindTransitionSequence(int from, int to, int *pDirection)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return -1;
	if (pDirection)
		return ::FindTransitionSequence(pStudioHdr, from, to, pDirection);
	// Without pDirection the caller could not learn that a transition runs backwards, so only one
	// with direction 1 is answered and another becomes -1.
	int direction = 1;
	const int sequence = ::FindTransitionSequence(pStudioHdr, from, to, &direction);
	return direction == 1 ? sequence : -1;
}

const char *C_BaseAnimating::SequenceName(int sequence)
{
	if (sequence == -1)
		return "Not Found!";
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? GetSequenceName(pStudioHdr, sequence) : "No model!";
}

const char *C_BaseAnimating::SequenceActivityLabel(int sequence)
{
	if (sequence == -1)
		return "Not Found!";
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? GetSequenceActivityName(pStudioHdr, sequence) : "No model!";
}

int C_BaseAnimating::SequenceActivity(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || sequence == -1)
		return -1;
	return GetSequenceActivity(pStudioHdr, sequence);
}

// m_nBody holds the choices of the body groups together in one integer, so a group is changed
// through the shared function and not by assigning the member.
void C_BaseAnimating::SetBodygroup(int group, int value)
{
	::SetBodygroup(GetStudioHeader(), m_nBody, group, value);
}

int C_BaseAnimating::GetBodygroup(int group)
{
	return ::GetBodygroup(GetStudioHeader(), m_nBody, group);
}

const char *C_BaseAnimating::GetBodygroupName(int group)
{
	return ::GetBodygroupName(GetStudioHeader(), group);
}

int C_BaseAnimating::FindBodygroup(const char *pszName)
{
	return FindBodygroupByName(GetStudioHeader(), pszName);
}

int C_BaseAnimating::CountBodygroupChoices(int group)
{
	return GetBodygroupValueCount(GetStudioHeader(), group);
}

int C_BaseAnimating::CountBodygroups()
{
	return ::CountBodygroups(GetStudioHeader());
}

void C_BaseAnimating::SetHitboxSetByName(const char *pszName)
{
	m_nHitboxSet = FindHitboxSet(GetStudioHeader(), pszName);
}

const char *C_BaseAnimating::GetHitboxSetName()
{
	return ::GetHitboxSetName(GetStudioHeader(), m_nHitboxSet);
}

int C_BaseAnimating::CountHitboxSets()
{
	return GetHitboxSetCount(GetStudioHeader());
}

// Attachment numbers here start at 1, so the model's index 2 is answered as 3. An index of -1
// becomes 0, while a missing model gives -1: only an answer above 0 names an attachment.
int C_BaseAnimating::FindAttachment(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? Studio_AttachmentIndex(pStudioHdr, pszName) + 1 : -1;
}

int C_BaseAnimating::FindAttachmentContaining(const char *pszText)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? Studio_RandomAttachment(pStudioHdr, pszText) + 1 : -1;
}

int C_BaseAnimating::LookupBone(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr && pszName ? Studio_BoneIndexForName(*pStudioHdr, pszName) : -1;
}

// FindPoseParameter answers 0 without a model, so the index alone does not prove there is a
// description to point at; the header is tested as well.
const StudioPoseParam_t *C_BaseAnimating::PoseParameterDescriptor(const char *pszName)
{
	const int index = FindPoseParameter(pszName);
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr && index >= 0 ? &pStudioHdr->PoseParameterDesc(index) : nullptr;
}

// Letter case does not count, and the first match wins. A null name skips the loop and gives -1,
// as an unknown name does.
int C_BaseAnimating::FindPoseParameter(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return 0;
	// Held to the size of m_flPoseParameter, since the index found is used to write into that
	// array.
	const int count = std::min(pStudioHdr->PoseParameterCount(), MAXSTUDIOPOSEPARAM);
	for (int i = 0; pszName && i < count; ++i)
	{
		if (strcasecmp(pStudioHdr->PoseParameterDesc(i).Name(), pszName) == 0)
			return i;
	}
	return -1;
}

// The member keeps the encoded value, while the caller gets the encoder's result. Without a model
// or with an index out of range nothing is stored and the value comes back unchanged.
float C_BaseAnimating::SetPoseParameterByIndex(int index, float value)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || index < 0 || index >= std::min(pStudioHdr->PoseParameterCount(), MAXSTUDIOPOSEPARAM))
		return value;
	float encoded = 0.0f;
	const float result = Studio_EncodePoseParameter(*pStudioHdr, index, value, encoded);
	m_flPoseParameter[index] = encoded;
	return result;
}

// An unknown name becomes index -1, which SetPoseParameterByIndex turns away, so the value comes
// back unchanged.
float C_BaseAnimating::SetPoseParameter(const char *pszName, float value)
{
	return SetPoseParameterByIndex(FindPoseParameter(pszName), value);
}

bool C_BaseAnimating::GetBoneControllers(float controllers[MAXSTUDIOBONECTRLS])
{
	if (!GetStudioHeader())
		return false;
	std::copy(m_flEncodedController, m_flEncodedController + MAXSTUDIOBONECTRLS, controllers);
	return true;
}

float C_BaseAnimating::SetBoneController(int index, float value)
{
	if (index < 0 || index >= MAXSTUDIOBONECTRLS)
		return value;
	// Starts from the stored value, so the controller keeps its setting if the encoder writes
	// nothing.
	float encoded = m_flEncodedController[index];
	const float result = Studio_EncodeController(GetStudioHeader(), index, value, encoded);
	m_flEncodedController[index] = encoded;
	return result;
}

// Copies the encoded values and answers how many. Entries of the caller's array from that count on
// are not written, and without a model none are.
int C_BaseAnimating::GetPoseParameters(float poseParameters[MAXSTUDIOPOSEPARAM])
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return 0;
	const int count = std::clamp(pStudioHdr->PoseParameterCount(), 0, MAXSTUDIOPOSEPARAM);
	std::copy(m_flPoseParameter, m_flPoseParameter + count, poseParameters);
	return count;
}

// Null when the handle leads to no entity or to one of another class.
C_InfoLightingRelative *C_BaseAnimating::GetLightingOriginRelative() const
{
	return dynamic_cast<C_InfoLightingRelative *>(m_hLightingOrigin.Get());
}

bool C_BaseAnimating::GetLightingOffset(Matrix3x4 &out) const
{
	C_InfoLightingRelative *pLighting = GetLightingOriginRelative();
	if (!pLighting)
		return false;
	pLighting->ComputeLightingTransform(out);
	return true;
}

// The bone number arrives from the server, so it is checked against this model's bones before
// CreateClientRagdoll hands it to the ragdoll; -1 stands for no bone.
int C_BaseAnimating::GetForceBone() const
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || m_nForceBone < 0 || m_nForceBone >= pStudioHdr->m_nBones)
		return -1;
	return m_nForceBone;
}
