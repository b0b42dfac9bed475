// The trace filters the server hands to the engine's traces: the shared rules
// every filter starts from (StandardFilterRules, PassServerEntityFilter) and one
// class per way of choosing what a trace may stop on. Filters live on the
// caller's stack for one trace and own nothing they point to.
#pragma once

#include "interfaces/itracefilter.h"

#include <vector>

class CBaseEntity;
class IHandleEntity;

// The entity of a handle met by a trace; null for a static prop or no handle.
CBaseEntity *UTIL_EntityFromHandle(IHandleEntity *pHandleEntity);
// Whether a static prop rather than an entity.
bool UTIL_IsStaticProp(IHandleEntity *pHandleEntity);
// What every filter asks first: kind of model and solid type against the
// characters bit, render mode against the see-through bit, pushers against the
// moveable bit.
bool StandardFilterRules(IHandleEntity *pHandleEntity, int contentsMask);
// False for the pass entity itself, its owner and what it owns; true without one.
bool PassServerEntityFilter(IHandleEntity *pTouch, IHandleEntity *pPass);
// Whether root tops the entity's move-parent chain, or that of its live owner.
bool UTIL_EntityHasMatchingRootParent(CBaseEntity *pRootParent, CBaseEntity *pEntity);

class CTraceFilter : public ITraceFilter
{
public:
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }
};

// The standard rules, the pass entity's own family skipped, then the entity's and
// the game rules' collision tests for the filter's collision group.
class CTraceFilterSimple : public CTraceFilter
{
public:
	CTraceFilterSimple(const IHandleEntity *pPassEntity, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	virtual void SetPassEntity(const IHandleEntity *pPassEntity) { m_pPassEntity = pPassEntity; }
	const IHandleEntity *GetPassEntity() const { return m_pPassEntity; }
	int GetCollisionGroup() const { return m_nCollisionGroup; }

private:
	const IHandleEntity *m_pPassEntity;
	int m_nCollisionGroup;
};

class CTraceFilterSkipTwoEntities : public CTraceFilterSimple
{
public:
	CTraceFilterSkipTwoEntities(const IHandleEntity *pPassEntity, const IHandleEntity *pPassEntity2,
								int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	const IHandleEntity *m_pPassEntity2;
};

// Skips entities that do not block sight.
class CTraceFilterLOS : public CTraceFilterSimple
{
public:
	CTraceFilterLOS(const IHandleEntity *pPassEntity, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
};

class CTraceFilterNoNPCsOrPlayer : public CTraceFilterSimple
{
public:
	CTraceFilterNoNPCsOrPlayer(const IHandleEntity *pPassEntity, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
};

// For sweeping an entity: skips its whole hierarchy and what that owns, and the
// entities it forms an excluded collision pair with.
class CTraceFilterEntity : public CTraceFilterSimple
{
public:
	CTraceFilterEntity(CBaseEntity *pEntity, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	CBaseEntity *m_pRootParent;
	CBaseEntity *m_pEntity;
	bool m_bCheckCollisionPairs;
};

class CTraceFilterEntityIgnoreOther : public CTraceFilterEntity
{
public:
	CTraceFilterEntityIgnoreOther(CBaseEntity *pEntity, const IHandleEntity *pIgnore, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	const IHandleEntity *m_pIgnoreOther;
};

// The simple rule with a list of entities to skip, searched in order.
class CTraceFilterSimpleList : public CTraceFilterSimple
{
public:
	explicit CTraceFilterSimpleList(int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	void AddEntityToIgnore(IHandleEntity *pEntity);

private:
	std::vector<IHandleEntity *> m_PassEntities;
};

// The standard rules and the pass entity's family only: no collision tests.
class CTracePassFilter : public CTraceFilter
{
public:
	explicit CTracePassFilter(IHandleEntity *pPassEntity) : m_pPassEntity(pPassEntity) {}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	IHandleEntity *m_pPassEntity;
};

// Hits only entities whose volume carries contents (water and the like).
class CWaterTraceFilter : public CTraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
};
