/*
 * Finds a sequence's weights and bone map once, at construction, so the per-bone lookups need no
 * further search of the model.
 */
#include "game_shared/studio/studiosequencebones.h"

#include "game_shared/studio/studiocomposite.h"

CStudioSequenceBones::CStudioSequenceBones(const StudioHeader_t &model, int nSequence)
	: m_Sequence(model.SequenceDesc(nSequence))
{
	if (m_Sequence.m_nBoneWeightOffset)
	{
		m_pWeights = StudioOffset<float>(&m_Sequence, m_Sequence.m_nBoneWeightOffset);
		m_nWeights = m_Sequence.Header().m_nBones;
	}
	const StudioComposite_t *pComposite = model.Composite();
	if (!pComposite || !pComposite->m_Sequences.IsValidIndex(nSequence))
		return;
	const int nGroup = pComposite->m_Sequences[nSequence].m_nGroup;
	// Only the address is kept, so the composite must outlive this object.
	if (pComposite->m_Groups.IsValidIndex(nGroup))
		m_pBoneMap = &pComposite->m_Groups[nGroup].m_BoneMap;
}
