// Touch links: made or refreshed when the engine reports two entities touching
// or a move hits something, ended by the untouch check when a move no longer
// refreshed them.
#include "dlls/entities/links/touchlink.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/links/entitylinklist.h"
#include "dlls/entities/listservices/entitytouchmanager.h"
#include "dlls/entities/util/util.h"
#include "game_shared/links/touchlinking.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
traceresult_t g_TouchTrace;

// While links are made or walked, touch callbacks that remove an entity at once
// only queue it, so that no entity or link still to be used is freed under it.
class CDeferDeletes
{
public:
	CDeferDeletes() { UTIL_BeginDeferDeletes(); }
	~CDeferDeletes() { UTIL_EndDeferDeletes(); }
	CDeferDeletes(const CDeferDeletes &) = delete;
	CDeferDeletes &operator=(const CDeferDeletes &) = delete;
};

// How the server keeps its touch links, for the shared touch-link bookkeeping.
struct CServerTouchLinks
{
	using Entity = CBaseEntity;
	using Link = touchlink_t;
	static constexpr int STARTED = TOUCHLINK_STARTED;
	static constexpr int EVENT_DRIVEN = TOUCHSTAMP_EVENT_DRIVEN;

	static Link *ListOf(const Entity *pEntity) { return LinkListOf<Link>(pEntity, TOUCHLINK); }
	static Link *AddLink(Entity *pEntity) { return AddToLinkList<Link>(pEntity, TOUCHLINK, AllocTouchLink); }
	static void FreeLink(Link *pLink) { FreeTouchLink(pLink); }
	static void FreeListWhenEmpty(Entity *pEntity) { FreeLinkListWhenEmpty<Link>(pEntity, TOUCHLINK); }
	static void FreeList(Entity *pEntity) { pEntity->FreeDataObject(TOUCHLINK); }
	// The server's links hold a handle, which no longer resolves once the other
	// entity is gone.
	static Entity *Touched(const Link &link) { return link.hTouched.Get(); }
	static void SetTouched(Link &link, Entity *pOther) { link.hTouched = pOther; }
	static int Stamp(const Entity &entity) { return entity.touchStamp; }
	static traceresult_t &TouchTrace() { return g_TouchTrace; }
};
} // namespace

const traceresult_t &CurrentTouchTrace()
{
	return g_TouchTrace;
}

void NotifyTouchLinkRemoved(CBaseEntity *pEntity, touchlink_t *pLink)
{
	if (pLink)
		EndTouchLink<CServerTouchLinks>(pEntity, pLink);
}

void UnlinkToucher(CBaseEntity *pEntity, CBaseEntity *pOther)
{
	RemoveFromTouchList<CServerTouchLinks>(pEntity, pOther);
}

void CBaseEntity::PhysicsLinkTouching(CBaseEntity *pOther, const traceresult_t &trace)
{
	CDeferDeletes deferDeletes;
	LinkTouchingPair<CServerTouchLinks>(this, pOther, trace);
}

void CBaseEntity::PhysicsLinkTouchingFromEvent(CBaseEntity *pOther, const traceresult_t &trace)
{
	CDeferDeletes deferDeletes;
	LinkTouchingPairFromEvent<CServerTouchLinks>(this, pOther, trace);
}

void CBaseEntity::PhysicsMutualTouch(CBaseEntity *pOther, const traceresult_t &trace)
{
	if (!pOther || (GetFlags() & FL_BEING_KILLED) || (pOther->GetFlags() & FL_BEING_KILLED))
		return;
	PhysicsLinkTouching(pOther, trace);
}

touchlink_t *CBaseEntity::PhysicsAddTouchLink(CBaseEntity *pOther)
{
	return LinkTouching<CServerTouchLinks>(this, pOther);
}

void CBaseEntity::PhysicsBeginTouch(CBaseEntity *pOther)
{
	DeliverStartTouch(this, pOther);
}

void CBaseEntity::PhysicsDeliverTouch(CBaseEntity *pOther)
{
	DeliverTouch(this, pOther);
}

void CBaseEntity::QueueUntouchCheck(bool check)
{
	if (!check)
	{
		RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
		return;
	}
	touchStamp = NextTouchStamp<CServerTouchLinks>(touchStamp);
	if (IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED))
		return;
	AddEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
	EntityTouch_Add(this);
}

void CBaseEntity::PhysicsRecheckUntouch()
{
	CDeferDeletes deferDeletes;
	CheckTouchLinks<CServerTouchLinks>(this);
	QueueUntouchCheck(false);
}

// The entities it leaves keep the heads of the lists this empties.
void CBaseEntity::PhysicsClearTouchList(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	CDeferDeletes deferDeletes;
	CKeepEmptiedTouchLists<CServerTouchLinks> keepEmptied;
	ClearTouchLinks<CServerTouchLinks>(pEntity);
	pEntity->touchStamp = 0;
}
