// Ground links: every entity lists the entities standing on it, so that they
// lose FL_GROUNDED when they step off.
#include "dlls/entities/links/groundlink.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/links/entitylinklist.h"

namespace
{
groundlink_t *GroundListOf(const CBaseEntity *pEntity)
{
	return LinkListOf<groundlink_t>(pEntity, GROUNDLINK);
}

// A listed entity's link holds its own handle, so comparing handles finds it
// without resolving every link on the way: a ground with many standing on it
// (the world) is searched at the cost of integer compares. New links go first
// and the search starts from the oldest: entities that step every tick unlink
// in the order they linked, each found at once.
groundlink_t *FindGroundLink(groundlink_t *pHead, const CBaseEntity *pStanding)
{
	const CEntityHandleBase handle = pStanding ? pStanding->GetRefEHandle() : CEntityHandleBase();
	if (!handle.IsValid())
		return FindInCircleFromTail(pHead,
									[pStanding](const groundlink_t &link) { return link.entity.Get() == pStanding; });
	return FindInCircleFromTail(
		pHead, [&handle](const groundlink_t &link) { return static_cast<const CEntityHandleBase &>(link.entity) == handle; });
}

// A new link to the standing entity first in the ground's list, not looked for
// first; null when none can be made.
groundlink_t *AppendGroundLink(CBaseEntity *pGround, CBaseEntity *pStanding)
{
	groundlink_t *pLink = AddToLinkList<groundlink_t>(pGround, GROUNDLINK, AllocGroundLink);
	if (!pLink)
		return nullptr;
	pLink->entity = pStanding;
	if (pStanding && !pGround->IsMarkedForDeletion() && !pStanding->IsMarkedForDeletion())
		pStanding->AddFlag(FL_GROUNDED);
	return pLink;
}

void UnlinkAndFree(groundlink_t *pLink)
{
	UnlinkFromCircle(pLink);
	FreeGroundLink(pLink);
}

void FreeGroundListWhenEmpty(CBaseEntity *pEntity)
{
	FreeLinkListWhenEmpty<groundlink_t>(pEntity, GROUNDLINK);
}
} // namespace

void NotifyGroundLinkRemoved(CBaseEntity *pStanding, CBaseEntity *pGround)
{
	groundlink_t *pHead = pGround ? GroundListOf(pGround) : nullptr;
	if (!pHead)
		return;
	if (groundlink_t *pLink = FindGroundLink(pHead, pStanding))
	{
		if (CBaseEntity *pEntity = pLink->entity.Get())
			pEntity->RemoveFlag(FL_GROUNDED);
		UnlinkAndFree(pLink);
	}
	FreeGroundListWhenEmpty(pGround);
}

void CBaseEntity::SetGroundEntity(CBaseEntity *pGround)
{
	CBaseEntity *pOld = m_hGroundEntity.Get();
	if (pOld == pGround)
		return;
	NetworkVarChanged_m_hGroundEntity();
	m_hGroundEntity = pGround;

	if (pOld)
		NotifyGroundLinkRemoved(this, pOld);
	if (pGround)
	{
		// Only this setter lists an entity on its ground, and it has just left
		// its old one: it stands in no list, so none is searched.
		if (pGround != this)
			AppendGroundLink(pGround, this);
		AddFlag(FL_GROUNDED);
	}
	else
	{
		RemoveFlag(FL_GROUNDED);
	}
}

groundlink_t *CBaseEntity::LinkGroundOccupant(CBaseEntity *pStanding)
{
	if (pStanding == this)
		return nullptr;
	groundlink_t *pHead = GroundListOf(this);
	if (groundlink_t *pLink = pHead ? FindGroundLink(pHead, pStanding) : nullptr)
		return pLink;
	return AppendGroundLink(this, pStanding);
}

void CBaseEntity::PhysicsClearGroundList(CBaseEntity *pEntity)
{
	groundlink_t *pHead = pEntity ? GroundListOf(pEntity) : nullptr;
	if (!pHead)
		return;
	ForEachInCircle(pHead, UnlinkAndFree);
	pEntity->FreeDataObject(GROUNDLINK);
}
