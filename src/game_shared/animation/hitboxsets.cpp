/*
 * Answers count, name and number questions about a model's hitbox sets straight from its header. A
 * null model counts as having no sets, and when two sets share a name the lower number wins.
 */
#include "game_shared/animation/hitboxsets.h"

#include "game_shared/studio/studioheader.h"
#include "qstdlib/strtools.h"

int GetHitboxSetCount(const StudioHeader_t *pStudioHdr)
{
	return pStudioHdr ? pStudioHdr->m_nHitboxSets : 0;
}

int FindHitboxSet(const StudioHeader_t *pStudioHdr, const char *pszName)
{
	if (!pStudioHdr || !pszName)
		return -1;
	for (int s = 0; s < pStudioHdr->m_nHitboxSets; ++s)
	{
		if (Q_stricmp(pStudioHdr->HitboxSet(s).Name(), pszName) == 0)
			return s;
	}
	return -1;
}

const char *GetHitboxSetName(const StudioHeader_t *pStudioHdr, int nSet)
{
	if (!pStudioHdr || nSet < 0 || nSet >= pStudioHdr->m_nHitboxSets)
		return "";
	return pStudioHdr->HitboxSet(nSet).Name();
}
