/*
 * Reads and changes single choices inside a packed body value. BodyPartOf turns a group number
 * into its body part or null, which gives the functions their answer for a bad group, and
 * BodyPartChoice extracts that part's digit.
 */
#include "game_shared/animation/bodygroups.h"

#include "game_shared/studio/studioheader.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

namespace
{
// The body part of a group inside the model, null otherwise.
const StudioBodyPart_t *BodyPartOf(const StudioHeader_t *pStudioHdr, int nGroup)
{
	if (!pStudioHdr || nGroup < 0 || nGroup >= pStudioHdr->m_nBodyParts)
		return nullptr;
	return &pStudioHdr->BodyPart(nGroup);
}

// The part's choice in the body value; a part without a usable base counts as
// of one model.
int BodyPartChoice(const StudioBodyPart_t &part, int nBody)
{
	if (part.m_nModels <= 1 || part.m_nBase <= 0)
		return 0;
	// With base 2 and 3 models, body 5 gives 5 / 2 = 2, and 2 mod 3 = 2.
	return (nBody / part.m_nBase) % part.m_nModels;
}
} // namespace

void SetBodygroup(const StudioHeader_t *pStudioHdr, int &nBody, int nGroup, int nValue)
{
	const StudioBodyPart_t *pPart = BodyPartOf(pStudioHdr, nGroup);
	if (!pPart || nValue < 0 || nValue >= pPart->m_nModels || pPart->m_nBase <= 0)
		return;
	// Adds only the difference between new and old choice, which leaves the other parts' digits
	// alone: body 5 with base 2 and choice 2, set to 1, becomes 5 + 2 * (1 - 2) = 3. The product
	// is formed in long long because it can exceed an int.
	const long long body = nBody + static_cast<long long>(pPart->m_nBase) * (nValue - BodyPartChoice(*pPart, nBody));
	nBody = ClampToInt(body);
}

int GetBodygroup(const StudioHeader_t *pStudioHdr, int nBody, int nGroup)
{
	const StudioBodyPart_t *pPart = BodyPartOf(pStudioHdr, nGroup);
	return pPart ? BodyPartChoice(*pPart, nBody) : 0;
}

const char *GetBodygroupName(const StudioHeader_t *pStudioHdr, int nGroup)
{
	const StudioBodyPart_t *pPart = BodyPartOf(pStudioHdr, nGroup);
	return pPart ? pPart->Name() : "";
}

int FindBodygroupByName(const StudioHeader_t *pStudioHdr, const char *pszName)
{
	if (!pStudioHdr || !pszName)
		return -1;
	for (int g = 0; g < pStudioHdr->m_nBodyParts; ++g)
	{
		if (Q_stricmp(pStudioHdr->BodyPart(g).Name(), pszName) == 0)
			return g;
	}
	return -1;
}

int GetBodygroupValueCount(const StudioHeader_t *pStudioHdr, int nGroup)
{
	const StudioBodyPart_t *pPart = BodyPartOf(pStudioHdr, nGroup);
	return pPart ? pPart->m_nModels : 0;
}

int CountBodygroups(const StudioHeader_t *pStudioHdr)
{
	return pStudioHdr ? pStudioHdr->m_nBodyParts : 0;
}
