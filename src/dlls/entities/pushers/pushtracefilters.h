// The trace filters of a push: the speculative sweep of a pushed entity, the
// final check of its pushed position, and the test against the pushers only.
#pragma once

#include "dlls/entities/util/tracefilters.h"

#include <vector>

// Skips the pushed entity's own hierarchy (and what it owns) and bodies the
// physics step moves.
class CTraceFilterPushMove : public CTraceFilterSimple
{
public:
	CTraceFilterPushMove(CBaseEntity *pEntity, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	CBaseEntity *m_pRootParent;
};

// Skips only bodies the physics step moves.
class CTraceFilterPushFinal : public CTraceFilterSimple
{
public:
	CTraceFilterPushFinal(CBaseEntity *pEntity, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
};

// Hits only the listed entities.
class CTraceFilterAgainstEntityList : public ITraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_ENTITIES_ONLY; }
	void AddEntityToHit(IHandleEntity *pEntity) { m_EntityList.push_back(pEntity); }

private:
	std::vector<IHandleEntity *> m_EntityList;
};
