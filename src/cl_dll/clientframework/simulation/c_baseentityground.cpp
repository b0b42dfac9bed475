// Client ground links: every entity lists the entities standing on it, so that
// they lose the on-ground flag when they step off or it goes.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/clientlinks.h"
#include "cl_dll/clientframework/simulation/linklists.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"

namespace
{
clientgroundlink_t *GroundListOf(const C_BaseEntity *pEntity)
{
	return LinkListOf<clientgroundlink_t>(pEntity, GROUNDLINK);
}

// A link holds the standing entity's handle, so comparing handles finds it
// without resolving every link on the way.
clientgroundlink_t *FindGroundLink(clientgroundlink_t *pHead, const C_BaseEntity *pStanding)
{
	const CEntityHandleBase &handle = pStanding->GetRefEHandle();
	return FindInCircle(pHead, [&handle](const clientgroundlink_t &link) {
		return static_cast<const CEntityHandleBase &>(link.entity) == handle;
	});
}

// Unlinks and frees a link; the standing entity, when it still exists, is no
// longer on the ground.
void DropGroundLink(clientgroundlink_t *pLink)
{
	if (C_BaseEntity *pStanding = pLink->entity.Get())
		pStanding->m_fFlags &= ~FL_GROUNDED;
	UnlinkFromCircle(pLink);
	FreeGroundLink(pLink);
}

// Drops the links of standing entities that have gone: an entity's removal
// clears its ground handle without reaching this list, and a going entity's own
// handle no longer resolves, so such links are found this way.
void DropGoneStandingLinks(clientgroundlink_t *pHead)
{
	ForEachInCircle(pHead, [](clientgroundlink_t *pLink) {
		if (!pLink->entity.Get())
			DropGroundLink(pLink);
	});
}
} // namespace

void C_BaseEntity::SetGroundEntity(C_BaseEntity *pGround)
{
	C_BaseEntity *pOld = m_hGroundEntity.Get();
	if (pOld == pGround)
		return;
	m_hGroundEntity = pGround;
	if (pOld)
		pOld->RemoveFromGroundList(this);
	if (pGround)
	{
		pGround->AddToGroundList(this);
		m_fFlags |= FL_GROUNDED;
	}
	else
	{
		m_fFlags &= ~FL_GROUNDED;
	}
}

void C_BaseEntity::AddToGroundList(C_BaseEntity *pStanding)
{
	if (!pStanding || pStanding == this)
		return;
	clientgroundlink_t *pHead = GroundListOf(this);
	if (pHead)
	{
		DropGoneStandingLinks(pHead);
		if (FindGroundLink(pHead, pStanding))
			return;
	}
	clientgroundlink_t *pLink = AddToLinkList<clientgroundlink_t>(this, GROUNDLINK, AllocGroundLink);
	if (!pLink)
		return;
	pLink->entity = pStanding;
	if (!IsMarkedForDeletion() && !pStanding->IsMarkedForDeletion())
		pStanding->m_fFlags |= FL_GROUNDED;
}

void C_BaseEntity::RemoveFromGroundList(C_BaseEntity *pStanding)
{
	clientgroundlink_t *pHead = GroundListOf(this);
	if (!pHead || !pStanding)
		return;
	if (clientgroundlink_t *pLink = FindGroundLink(pHead, pStanding))
		DropGroundLink(pLink);
	DropGoneStandingLinks(pHead);
	DestroyLinkListWhenEmpty<clientgroundlink_t>(this, GROUNDLINK);
}

void C_BaseEntity::RemoveGroundList()
{
	clientgroundlink_t *pHead = GroundListOf(this);
	if (!pHead)
		return;
	ForEachInCircle(pHead, DropGroundLink);
	DestroyDataObject(GROUNDLINK);
}

bool C_BaseEntity::HasNPCOnTop()
{
	clientgroundlink_t *pHead = GroundListOf(this);
	if (!pHead)
		return false;
	return FindInCircle(pHead, [](const clientgroundlink_t &link) {
			   C_BaseEntity *pStanding = link.entity.Get();
			   return pStanding && pStanding->IsNPC();
		   }) != nullptr;
}

C_BaseEntity::CSimulationLinksOwner::~CSimulationLinksOwner()
{
	m_pEntity->RemoveAllTouches();
	if (C_BaseEntity *pGround = m_pEntity->m_hGroundEntity.Get())
		pGround->RemoveFromGroundList(m_pEntity);
	m_pEntity->m_hGroundEntity = nullptr;
	m_pEntity->RemoveGroundList();
	m_pEntity->DestroyAllDataObjects();
}
