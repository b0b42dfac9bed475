// The pools of the client's touch and ground links.
#include "cl_dll/clientframework/simulation/clientlinks.h"

#include "game_shared/links/linkpool.h"

namespace
{
// A touching pair takes two links, one for each entity's list, so 512 links cover 256 mutual
// touches. The list heads are data objects of the entities and take nothing from this pool.
CLinkPool<clienttouchlink_t> g_EdictTouchLinks(512, "g_EdictTouchLinks",
											   "AllocTouchLink: failed to allocate touchlink_t.\n");
CLinkPool<clientgroundlink_t> g_EntityGroundLinks(2048, "g_EntityGroundLinks",
												  "AllocGroundLink: failed to allocate groundlink_t.!!!\n");
} // namespace

clienttouchlink_t *AllocTouchLink()
{
	return g_EdictTouchLinks.Alloc();
}

void FreeTouchLink(clienttouchlink_t *pLink)
{
	// The link goes back to the touch pool, so it must have come from AllocTouchLink.
	g_EdictTouchLinks.Free(pLink);
}

int TouchLinksInUse()
{
	return g_EdictTouchLinks.InUse();
}

clientgroundlink_t *AllocGroundLink()
{
	return g_EntityGroundLinks.Alloc();
}

void FreeGroundLink(clientgroundlink_t *pLink)
{
	g_EntityGroundLinks.Free(pLink);
}

int GroundLinksInUse()
{
	return g_EntityGroundLinks.InUse();
}
