/*
 * Lists the moving-and-shooting flag so that saved games carry it.
 */
#include "dlls/ai/ai_moveandshootoverlay.h"

DATADESC_BEGIN_ROOT(CAI_MoveAndShootOverlay)
	DATADESC_MEMBER(m_bMovingAndShooting, FIELD_BOOLEAN),
DATADESC_END(CAI_MoveAndShootOverlay)
