#include "dlls/ai/navigation/ai_localnavigator.h"

#include "dlls/ai/ai_basenpc.h"

// The local navigator keeps no saved state of its own yet.
DATADESC_BEGIN_ROOT(CAI_LocalNavigator)
DATADESC_END(CAI_LocalNavigator)

void CAI_LocalNavigator::Init(IAI_MovementSink *pUpstream)
{
	SetMovementSinkTarget(pUpstream);
	m_pMoveProbe = GetOuter() ? GetOuter()->GetMoveProbe() : nullptr;
}
