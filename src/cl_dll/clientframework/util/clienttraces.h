// Traces the client makes against its own entities: a filter that passes over
// up to two entities and asks the others whether they collide, the standard
// filter of a moving entity, the filter that also keeps the engine's standard
// rules, line and box traces through the engine's client trace service, and
// the client entity a trace stopped on; and whether traces are drawn.
#pragma once

#include "interfaces/itracefilter.h"
#include "ostrum1/mathlib/tracerecords.h"

class C_BaseEntity;
class Vector;

class CClientTraceFilterSkip : public ITraceFilter
{
public:
	CClientTraceFilterSkip(const C_BaseEntity *pSkip, const C_BaseEntity *pSkip2, int collisionGroup)
		: m_pSkip(pSkip), m_pSkip2(pSkip2), m_nCollisionGroup(collisionGroup)
	{
	}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }

private:
	const C_BaseEntity *m_pSkip;
	const C_BaseEntity *m_pSkip2;
	int m_nCollisionGroup;
};

// The standard filter of a moving entity: passes over the entity, what it owns
// and what owns it; asks every other entity, then the rules, whether it
// collides with the group.
class CClientTraceFilterSimple final : public ITraceFilter
{
public:
	CClientTraceFilterSimple(const C_BaseEntity *pPass, int collisionGroup)
		: m_pPass(pPass), m_nCollisionGroup(collisionGroup)
	{
	}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }

private:
	const C_BaseEntity *m_pPass;
	int m_nCollisionGroup;
};

// The standard filter of a moving entity behind the engine's standard rules for
// a mask: an entity that is not a brush model solid as a brush or through its
// physics object stops the trace only when the mask has CONTENTS_CREATURE; a
// moving pusher only when the mask has CONTENTS_MOVEABLE.
class CClientTraceFilterStandard final : public ITraceFilter
{
public:
	CClientTraceFilterStandard(const C_BaseEntity *pPass, int collisionGroup) : m_Simple(pPass, collisionGroup) {}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }

private:
	CClientTraceFilterSimple m_Simple;
};

// Without the engine's trace service the trace reaches its end and hits nothing.
void ClientTraceLine(const Vector &start, const Vector &end, unsigned int contentsMask, ITraceFilter *pFilter,
					 traceresult_t &trace);
void ClientTraceHull(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
					 unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t &trace);
// The engine's contents at the point; 0 without the service.
int ClientPointContents(const Vector &point);
// The contents of the entity's own brushes at the point, solid or not; 0
// without the service.
int ClientEntityPointContents(C_BaseEntity &entity, const Vector &point);
// Whether traces are drawn as they are made: the engine's "r_visualizetraces"
// is non-zero.
bool VisualizeTraces();
// The client entity the trace stopped on; null when none.
C_BaseEntity *TraceHitEntity(const traceresult_t &trace);
