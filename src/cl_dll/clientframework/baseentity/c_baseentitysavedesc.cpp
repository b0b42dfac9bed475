// The client entity's save description "C_BaseEntity": what the client's save
// game keeps of every entity.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

BEGIN_DATADESC_NO_BASE(C_BaseEntity)
	DEFINE_FIELD(m_ModelName, FIELD_STRING),
	DEFINE_FIELD(m_vecAbsOrigin, FIELD_POSITION_VECTOR),
	DEFINE_FIELD(m_angAbsRotation, FIELD_VECTOR),
	DEFINE_ARRAY(m_rgflCoordinateFrame, FIELD_FLOAT, 12),
	DEFINE_FIELD(m_fFlags, FIELD_INTEGER),
END_DATADESC(C_BaseEntity)
