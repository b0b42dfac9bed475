// Client touch links: made or refreshed when a move hits something, ended by the
// untouch check when a move no longer refreshed them, and dropped in both
// directions when an entity goes.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/clientlinks.h"
#include "cl_dll/clientframework/simulation/linklists.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "game_shared/links/touchlinking.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
traceresult_t g_TouchTrace;

// How the client keeps its touch links, for the shared touch-link bookkeeping.
struct CClientTouchLinks
{
	using Entity = C_BaseEntity;
	using Link = clienttouchlink_t;
	static constexpr int STARTED = CLIENT_TOUCHLINK_STARTED;
	static constexpr int EVENT_DRIVEN = CLIENT_TOUCHSTAMP_EVENT_DRIVEN;

	static Link *ListOf(const Entity *pEntity) { return LinkListOf<Link>(pEntity, TOUCHLINK); }
	static Link *AddLink(Entity *pEntity) { return AddToLinkList<Link>(pEntity, TOUCHLINK, AllocTouchLink); }
	static void FreeLink(Link *pLink) { FreeTouchLink(pLink); }
	static void FreeListWhenEmpty(Entity *pEntity) { DestroyLinkListWhenEmpty<Link>(pEntity, TOUCHLINK); }
	static void FreeList(Entity *pEntity) { pEntity->DestroyDataObject(TOUCHLINK); }
	// The links hold a handle, which no longer resolves once the other entity is gone.
	static Entity *Touched(const Link &link) { return link.hTouched.Get(); }
	static void SetTouched(Link &link, Entity *pOther) { link.hTouched = pOther; }
	static int Stamp(const Entity &entity) { return entity.m_nTouchStamp; }
	static traceresult_t &TouchTrace() { return g_TouchTrace; }
};
} // namespace

const traceresult_t &C_BaseEntity::GetTouchTrace()
{
	return g_TouchTrace;
}

void C_BaseEntity::Touch(C_BaseEntity *pOther)
{
	if (m_pfnTouch)
		(this->*m_pfnTouch)(pOther);
}

bool C_BaseEntity::IsTouchingSomething() const
{
	return HasDataObjectType(TOUCHLINK);
}

clienttouchlink_t *C_BaseEntity::MarkTouching(C_BaseEntity *pOther)
{
	return LinkTouching<CClientTouchLinks>(this, pOther);
}

void C_BaseEntity::MarkTouchingPair(C_BaseEntity *pOther, const traceresult_t &trace)
{
	LinkTouchingPair<CClientTouchLinks>(this, pOther, trace);
}

void C_BaseEntity::MarkTouchingPairFromEvent(C_BaseEntity *pOther, const traceresult_t &trace)
{
	LinkTouchingPairFromEvent<CClientTouchLinks>(this, pOther, trace);
}

void C_BaseEntity::DoTouch(C_BaseEntity *pOther)
{
	DeliverTouch(this, pOther);
}

void C_BaseEntity::DoStartTouch(C_BaseEntity *pOther)
{
	DeliverStartTouch(this, pOther);
}

void C_BaseEntity::RemoveToucher(C_BaseEntity *pOther)
{
	RemoveFromTouchList<CClientTouchLinks>(this, pOther);
}

void C_BaseEntity::CheckUntouch()
{
	CheckTouchLinks<CClientTouchLinks>(this);
	RequestUntouchCheck(false);
}

void C_BaseEntity::RequestUntouchCheck(bool bCheck)
{
	if (!bCheck)
	{
		RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
		return;
	}
	m_nTouchStamp = NextTouchStamp<CClientTouchLinks>(m_nTouchStamp);
	AddEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
}

void C_BaseEntity::RemoveAllTouches()
{
	ClearTouchLinks<CClientTouchLinks>(this);
}
