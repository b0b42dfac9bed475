#include "dlls/ai/ai_tacticalservices.h"

#include "dlls/ai/ai_basenpc.h"

// The tactical services keep no saved state of their own yet.
DATADESC_BEGIN_ROOT(CAI_TacticalServices)
DATADESC_END(CAI_TacticalServices)

void CAI_TacticalServices::Init(CAI_Network *pNetwork)
{
	m_pNetwork = pNetwork;
	m_pPathfinder = GetOuter() ? GetOuter()->GetPathfinder() : nullptr;
}
