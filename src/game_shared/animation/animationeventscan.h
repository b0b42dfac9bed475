// The scan of a sequence's animation events inside a cycle window, for the
// library's own side: client-side events are skipped.
#pragma once

struct AnimationEventRecord;
struct StudioHeader_t;

// Fills the record with the first event from nIndex on whose cycle lies in
// [flStart, flEnd) (on a looping sequence a window with flEnd < flStart wraps
// past 1) and answers the index after it, to be passed back to go on; 0 when
// nothing more matches or the arguments name nothing. flNow is the event time.
int NextAnimationEvent(StudioHeader_t *pStudioHdr, int nSequence, AnimationEventRecord *pRecord, float flStart,
					   float flEnd, int nIndex, float flNow);
