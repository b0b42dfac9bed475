/*
 * Measures a sequence's root movement by asking the studio motion code for the change between
 * cycle 0 and cycle 1. Bad input is filtered out first, with a counter limiting the messages about
 * bad sequence numbers.
 */
#include "game_shared/animation/sequencelinearmotion.h"

#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomotion.h"
#include "ostrum0/dbg.h"

namespace
{
// Bad sequence numbers are reported this many times a run, then no more.
constexpr int LINEAR_MOTION_BAD_SEQUENCE_REPORTS = 9;
int g_nLinearMotionBadSequenceReports = 0;
} // namespace

void ResetSequenceLinearMotionReports()
{
	g_nLinearMotionBadSequenceReports = 0;
}

void GetSequenceLinearMotion(const StudioHeader_t *pStudioHdr, int nSequence, const float *poseParameter, Vector *pVec)
{
	if (!pStudioHdr)
	{
		Msg("Bad pstudiohdr in GetSequenceLinearMotion()!\n");
		return;
	}
	if (!pVec)
		return;
	if (!IsValidSequence(pStudioHdr, nSequence))
	{
		// A model without sequences gets the zero vector silently and does not use up a report;
		// the counter is shared by all models.
		if (pStudioHdr->SequenceCount() > 0 && g_nLinearMotionBadSequenceReports < LINEAR_MOTION_BAD_SEQUENCE_REPORTS)
		{
			++g_nLinearMotionBadSequenceReports;
			Msg("Bad sequence (%i out of %i max) in GetSequenceLinearMotion() for model '%s'!\n", nSequence,
				pStudioHdr->SequenceCount(), pStudioHdr->ModelName());
		}
		pVec->Init();
		return;
	}
	QAngle deltaAngles;
	// The motion code also yields an angle change, which is dropped here.
	Studio_SequenceMotion(*pStudioHdr, nSequence, 0.0f, 1.0f, poseParameter, *pVec, deltaAngles);
}
