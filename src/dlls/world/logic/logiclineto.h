// CLogicLineToEntity ("logic_lineto"): reports continuously, on "Line", the
// vector from a source entity to a target entity.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CLogicLineToEntity : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicLineToEntity, CLogicalEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Activate() override;
	void Think() override;
	// An end with an origin: an entity with an edict, or the line entity itself.
	bool HasOrigin(CBaseEntity *pEntity);

	COutputVec3 m_Line;
	string_t m_SourceName = STRING_NONE;
	EHANDLE m_StartEntity;
	EHANDLE m_EndEntity;
};
