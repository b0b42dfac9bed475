/*
 * Answers questions about a model's sequences after checking the model and the number. Queries
 * that depend on activity numbers first call EnsureSequencesResolved, which may write into the
 * model, so they take a non-const header. Names, flags and boxes are read as stored. A label
 * lookup falls back from sequence labels to activity names and then to the weighted choice.
 */
#include "game_shared/animation/sequencequeries.h"

#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/animation/weightedsequence.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

namespace
{
constexpr const char *UNKNOWN_SEQUENCE_NAME = "Unknown";
} // namespace

int GetSequenceFlags(const StudioHeader_t *pStudioHdr, int nSequence)
{
	if (!IsValidSequence(pStudioHdr, nSequence))
		return 0;
	return pStudioHdr->SequenceDesc(nSequence).m_nFlags;
}

int GetSequenceActivity(StudioHeader_t *pStudioHdr, int nSequence, int *pWeight)
{
	// Cleared before the checks, so both early returns leave a weight of 0.
	if (pWeight)
		*pWeight = 0;
	if (!pStudioHdr)
		return 0;
	if (!IsValidSequence(pStudioHdr, nSequence))
		return -1;
	EnsureSequencesResolved(pStudioHdr);
	const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(nSequence);
	if (pWeight)
		*pWeight = sequence.m_nActivityWeight;
	return sequence.m_nActivity;
}

int FindActivityForLabel(StudioHeader_t *pStudioHdr, const char *pszName)
{
	if (!pStudioHdr)
		return 0;
	if (!pszName)
		return -1;
	// Resolution must come first, because the number returned below is the one it writes into the
	// record.
	EnsureSequencesResolved(pStudioHdr);
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(s);
		if (Q_stricmp(sequence.ActivityName(), pszName) == 0)
			return sequence.m_nActivity;
	}
	return -1;
}

int FindSequenceForLabel(StudioHeader_t *pStudioHdr, const char *pszLabel)
{
	if (!pStudioHdr)
		return 0;
	if (!pszLabel)
		return -1;
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		if (Q_stricmp(pStudioHdr->SequenceDesc(s).Label(), pszLabel) == 0)
			return s;
	}
	// A label match wins over an activity of the same name. The fallback is a random draw, so
	// repeated calls with an activity name can return different sequences.
	const int nActivity = FindActivityForLabel(pStudioHdr, pszLabel);
	if (nActivity == -1)
		return -1;
	return PickWeightedSequence(pStudioHdr, nActivity, -1);
}

int PickHeaviestSequence(StudioHeader_t *pStudioHdr, int nActivity)
{
	if (!pStudioHdr)
		return 0;
	EnsureSequencesResolved(pStudioHdr);
	int nBest = -1;
	// Starting below zero lets a sequence of weight 0 win when nothing heavier exists. With
	// weights 3, -5 and 5 the second sequence is chosen: 5 beats 3, and the later 5 is not
	// greater.
	int nBestWeight = -1;
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(s);
		const int nWeight = SaturatedAbs(sequence.m_nActivityWeight);
		if (sequence.m_nActivity == nActivity && nWeight > nBestWeight)
		{
			nBest = s;
			nBestWeight = nWeight;
		}
	}
	return nBest;
}

bool SequenceHasEvent(const StudioHeader_t *pStudioHdr, int nSequence, int nEvent)
{
	if (!IsValidSequence(pStudioHdr, nSequence))
		return false;
	const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(nSequence);
	// This can write to the model despite the const header: the sequence's events are resolved on
	// their first use.
	const StudioEvent_t *pEvents = GetResolvedEvents(sequence);
	for (int i = 0; pEvents && i < sequence.m_nEvents; ++i)
	{
		if (pEvents[i].m_nEvent == nEvent)
			return true;
	}
	return false;
}

const char *GetSequenceName(const StudioHeader_t *pStudioHdr, int nSequence)
{
	if (!pStudioHdr)
		return UNKNOWN_SEQUENCE_NAME;
	if (!IsValidSequence(pStudioHdr, nSequence))
	{
		Msg("Bad sequence in GetSequenceName() for model '%s'!\n", pStudioHdr->ModelName());
		return UNKNOWN_SEQUENCE_NAME;
	}
	return pStudioHdr->SequenceDesc(nSequence).Label();
}

// Must not trigger resolution itself. ResolveSequenceActivity calls it before the model's version
// is stored, so resolving from here would recurse without end.
const char *GetSequenceActivityName(const StudioHeader_t *pStudioHdr, int nSequence)
{
	if (!pStudioHdr)
		return UNKNOWN_SEQUENCE_NAME;
	if (!IsValidSequence(pStudioHdr, nSequence))
	{
		Msg("Bad sequence in GetSequenceActivityName() for model '%s'!\n", pStudioHdr->ModelName());
		return UNKNOWN_SEQUENCE_NAME;
	}
	return pStudioHdr->SequenceDesc(nSequence).ActivityName();
}

bool GetSequenceBox(const StudioHeader_t *pStudioHdr, int nSequence, Vector &mins, Vector &maxs)
{
	if (!IsValidSequence(pStudioHdr, nSequence))
		return false;
	const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(nSequence);
	mins = sequence.m_vecBoxMin;
	maxs = sequence.m_vecBoxMax;
	return true;
}

void GetEyePosition(const StudioHeader_t *pStudioHdr, Vector &eyePosition)
{
	if (!pStudioHdr)
	{
		Warning("GetEyePosition() Can't get pstudiohdr ptr!\n");
		return;
	}
	eyePosition = pStudioHdr->m_vecEyePosition;
}

bool GetAttachmentLocalMatrix(const StudioHeader_t *pStudioHdr, int nAttachment, Matrix3x4 &local)
{
	// Attachments have their own count, so IsValidSequence does not apply here.
	if (!pStudioHdr || nAttachment < 0 || nAttachment >= pStudioHdr->AttachmentCount())
		return false;
	local = pStudioHdr->AttachmentDesc(nAttachment).m_matLocal;
	return true;
}
