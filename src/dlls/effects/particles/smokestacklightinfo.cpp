/*
 * Lists the light's fields for saving, its position marked as a world position.
 */
#include "dlls/effects/particles/smokestacklightinfo.h"

DATADESC_BEGIN_ROOT(CSmokeStackLightInfo)
	DATADESC_MEMBER(m_vPos, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vColor, FIELD_VECTOR),
	DATADESC_MEMBER(m_flIntensity, FIELD_FLOAT),
DATADESC_END(CSmokeStackLightInfo)
