// The client entity's save description "C_BaseEntity": what the client's save
// game keeps of every entity.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

DATADESC_BEGIN_ROOT(C_BaseEntity)
	DATADESC_MEMBER(m_ModelName, FIELD_STRING),
	DATADESC_MEMBER(m_vecAbsOrigin, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_angAbsRotation, FIELD_VECTOR),
	DATADESC_ARRAY(m_rgflCoordinateFrame, FIELD_FLOAT, 12),
	DATADESC_MEMBER(m_fFlags, FIELD_INTEGER),
DATADESC_END(C_BaseEntity)
