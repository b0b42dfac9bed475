/*
 * Lists the sight distance in the data description of CAI_Senses.
 */
#include "dlls/ai/ai_senses.h"

DATADESC_BEGIN_ROOT(CAI_Senses)
	DATADESC_MEMBER(m_flLookDist, FIELD_FLOAT),
DATADESC_END(CAI_Senses)
