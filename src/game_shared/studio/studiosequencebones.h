// The bones of a sequence's own model seen from the bones of the model being
// posed: identical for a plain model, through the bone map of the sequence's
// group for a composite model (a master bone without a member bone reads as
// weight 0 and the neutral bone).
#pragma once

#include "game_shared/studio/studioheader.h"
#include "ostrum1/containers/utlvector.h"

class CStudioSequenceBones
{
public:
	CStudioSequenceBones(const StudioHeader_t &model, int nSequence);

	const StudioSequence_t &Sequence() const { return m_Sequence; }
	// The sequence model's bone of master bone i, -1 for none.
	int Local(int i) const
	{
		if (!m_pBoneMap)
			return i;
		return m_pBoneMap->IsValidIndex(i) ? (*m_pBoneMap)[i] : -1;
	}
	// StudioSequence_t::Weight of master bone i, read from the weights found once.
	float Weight(int i) const
	{
		const int nLocal = Local(i);
		return (m_pWeights && nLocal >= 0 && nLocal < m_nWeights) ? m_pWeights[nLocal] : 0.0f;
	}
	// True when the sequence moves master bone i: its weight is above 0 (one
	// that is no number moves nothing, so samplers and blends agree on it).
	bool Moves(int i) const { return Weight(i) > 0.0f; }
	const StudioBone_t &Bone(int i) const { return m_Sequence.Header().Bone(Local(i)); }

private:
	const StudioSequence_t &m_Sequence;
	const CUtlVector<int> *m_pBoneMap = nullptr;
	const float *m_pWeights = nullptr; // null when the sequence has no weights
	int m_nWeights = 0;
};
