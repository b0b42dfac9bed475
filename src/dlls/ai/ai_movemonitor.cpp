/*
 * Lists the mark's position, tolerance and reset time for saved games.
 */
#include "dlls/ai/ai_movemonitor.h"

DATADESC_BEGIN_ROOT(CAI_MoveMonitor)
	DATADESC_MEMBER(m_vMark, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flMarkTolerance, FIELD_FLOAT),
	DATADESC_MEMBER(m_flTime, FIELD_TIME),
DATADESC_END(CAI_MoveMonitor)
