// CTraceFilterDoor: what a prop door's swing test stops on. It passes the door
// and its activator, always hits static props, hits an entity only when the
// entity's own collision test and the game rules' group test allow it, and
// lets light moving physics objects through, since the door pushes them away.
#pragma once

#include "dlls/entities/util/tracefilters.h"

class CTraceFilterDoor : public CTraceFilterSimple
{
public:
	CTraceFilterDoor(const IHandleEntity *pDoor, const IHandleEntity *pActivator, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	const IHandleEntity *m_pDoor;
	const IHandleEntity *m_pActivator;
};
