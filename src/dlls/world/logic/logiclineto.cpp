#include "dlls/world/logic/logiclineto.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

namespace
{
constexpr float LINETO_INTERVAL = 0.01f;
constexpr float LINETO_MISSING_END_INTERVAL = 10.0f;

// The first entity of the name when it has an origin (an edict); the line
// entity itself for no name; none, with the warning, when the name finds no
// entity with an origin (the line then stays zero).
CBaseEntity *LineToEnd(CLogicLineToEntity *pLine, string_t name, const char *pszWarning)
{
	if (name == STRING_NONE)
		return pLine;
	CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(name));
	if (pEntity && pEntity->edict())
		return pEntity;
	Warning("%s", pszWarning);
	return nullptr;
}
} // namespace

ENTITY_FACTORY(logic_lineto, CLogicLineToEntity);

DATADESC_BEGIN(CLogicLineToEntity)
	DATADESC_OUTPUT(m_Line, "Line"),
	DATADESC_KEY(m_SourceName, FIELD_STRING, "source"),
	DATADESC_MEMBER(m_StartEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_EndEntity, FIELD_EHANDLE),
DATADESC_END(CLogicLineToEntity)

void CLogicLineToEntity::Spawn()
{
	BaseClass::Spawn();
	SetNextThink(CurrentTime() + LINETO_INTERVAL);
}

void CLogicLineToEntity::Activate()
{
	BaseClass::Activate();
	m_EndEntity = LineToEnd(this, m_target, "logic_lineto - Target not found or target with no origin!\n");
	m_StartEntity = LineToEnd(this, m_SourceName, "logic_lineto - Source not found or source with no origin!\n");
}

bool CLogicLineToEntity::HasOrigin(CBaseEntity *pEntity)
{
	return pEntity && (pEntity == this || pEntity->edict());
}

void CLogicLineToEntity::Think()
{
	CBaseEntity *pStart = m_StartEntity.Get();
	CBaseEntity *pEnd = m_EndEntity.Get();
	if (HasOrigin(pStart) && HasOrigin(pEnd))
	{
		m_Line.Set(pEnd->GetAbsOrigin() - pStart->GetAbsOrigin(), this, this);
		SetNextThink(CurrentTime() + LINETO_INTERVAL);
		return;
	}
	m_Line.Set(Vector(0.0f, 0.0f, 0.0f), this, this);
	SetNextThink(CurrentTime() + LINETO_MISSING_END_INTERVAL);
}
