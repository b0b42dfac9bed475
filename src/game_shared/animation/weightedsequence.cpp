#include "game_shared/animation/weightedsequence.h"

#include "game_shared/animation/sequencedraw.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum1/text/numberconvert.h"

int PickWeightedSequence(StudioHeader_t *pStudioHdr, int nActivity, int nKeepSequence)
{
	if (!pStudioHdr)
		return 0;
	EnsureSequencesResolved(pStudioHdr);
	int nResult = -1;
	int nTotal = 0;
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(s);
		if (sequence.m_nActivity != nActivity)
			continue;
		const int nWeight = sequence.m_nActivityWeight;
		if (s == nKeepSequence && nWeight < 0)
			return s;
		// A model file may hold any weight: the least int counts as the greatest,
		// and the running total holds at the int range's end.
		const int nMagnitude = SaturatedAbs(nWeight);
		nTotal = SaturatedSum(nTotal, nMagnitude);
		if (nTotal == 0 || SequenceDraw(nTotal) < nMagnitude)
			nResult = s;
	}
	return nResult;
}
