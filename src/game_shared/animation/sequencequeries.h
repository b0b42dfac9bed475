// Questions about a model's sequences: flags, activities, labels, names, boxes,
// events, the eye position and attachment placements. Every one accepts a
// missing model and sequence numbers outside the model (negative ones too) and
// then answers neutrally.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

struct StudioHeader_t;

// The sequence's flags; 0.
int GetSequenceFlags(const StudioHeader_t *pStudioHdr, int nSequence);
// The resolved activity and, when asked, its weight; 0 (weight 0) without a
// model, -1 (weight 0) for a sequence outside it.
int GetSequenceActivity(StudioHeader_t *pStudioHdr, int nSequence, int *pWeight = nullptr);
// The activity stored in the first sequence whose activity name is the name
// (letter case aside); -1 when none; 0 without a model.
int FindActivityForLabel(StudioHeader_t *pStudioHdr, const char *pszName);
// The first sequence labelled so (letter case aside); else a weighted choice
// among the sequences of the activity of that name; -1 when neither; 0
// without a model.
int FindSequenceForLabel(StudioHeader_t *pStudioHdr, const char *pszLabel);
// The sequence of the activity with the largest absolute weight, the first on
// ties; -1 when none; 0 without a model.
int PickHeaviestSequence(StudioHeader_t *pStudioHdr, int nActivity);
// True when one of the sequence's resolved events has the number.
bool SequenceHasEvent(const StudioHeader_t *pStudioHdr, int nSequence, int nEvent);
// The label; "Unknown" without a model or, with a message, for a bad sequence.
const char *GetSequenceName(const StudioHeader_t *pStudioHdr, int nSequence);
// The activity name; "Unknown" as for the label.
const char *GetSequenceActivityName(const StudioHeader_t *pStudioHdr, int nSequence);
// The sequence's box; false, the outputs untouched, without a model or sequence.
bool GetSequenceBox(const StudioHeader_t *pStudioHdr, int nSequence, Vector &mins, Vector &maxs);
// The model's eye position; without a model a warning and the output untouched.
void GetEyePosition(const StudioHeader_t *pStudioHdr, Vector &eyePosition);
// The attachment's matrix in its bone's space; false, untouched, outside the model.
bool GetAttachmentLocalMatrix(const StudioHeader_t *pStudioHdr, int nAttachment, Matrix3x4 &local);
