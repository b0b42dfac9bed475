// The NPC's hold on a hint: which hint it holds and its release.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hint.h"

CAI_Hint *CAI_BaseNPC::GetHintNode() const
{
	return static_cast<CAI_Hint *>(m_pHintNode.Get());
}

void CAI_BaseNPC::SetHintNode(CAI_Hint *pHint)
{
	m_pHintNode = pHint;
}

void CAI_BaseNPC::ClearHintNode(float flDelay)
{
	if (CAI_Hint *pHint = GetHintNode(); pHint && pHint->IsLockedBy(this))
		pHint->Unlock(flDelay);
	m_pHintNode = nullptr;
}
