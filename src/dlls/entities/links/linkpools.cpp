// The pools of touch and ground links.
#include "dlls/entities/links/groundlink.h"
#include "game_shared/links/linkpool.h"
#include "dlls/entities/links/touchlink.h"

namespace
{
// Each side of a touching pair holds its own link, so 512 links cover at most 256 mutual pairs.
CLinkPool<touchlink_t> g_EdictTouchLinks(512, "g_EdictTouchLinks", "AllocTouchLink: failed to allocate touchlink_t.\n");
CLinkPool<groundlink_t> g_EntityGroundLinks(2048, "g_EntityGroundLinks",
											"AllocGroundLink: failed to allocate groundlink_t.!!!\n");
} // namespace

touchlink_t *AllocTouchLink()
{
	return g_EdictTouchLinks.Alloc();
}

void FreeTouchLink(touchlink_t *pLink)
{
	g_EdictTouchLinks.Free(pLink);
}

int TouchLinksInUse()
{
	return g_EdictTouchLinks.InUse();
}

groundlink_t *AllocGroundLink()
{
	return g_EntityGroundLinks.Alloc();
}

// The link must already be out of its circle, as UnlinkAndFree ensures, or its neighbours would
// still point at it.
void FreeGroundLink(groundlink_t *pLink)
{
	g_EntityGroundLinks.Free(pLink);
}

int GroundLinksInUse()
{
	return g_EntityGroundLinks.InUse();
}
