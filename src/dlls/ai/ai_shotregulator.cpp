/*
 * Lists both pacing values in the data description of CAI_ShotRegulator.
 */
#include "dlls/ai/ai_shotregulator.h"

DATADESC_BEGIN_ROOT(CAI_ShotRegulator)
	DATADESC_MEMBER(m_flNextShotTime, FIELD_TIME),
	DATADESC_MEMBER(m_nBurstShotsRemaining, FIELD_INTEGER),
DATADESC_END(CAI_ShotRegulator)
