/*
 * Walks a collision text block by block and turns its "break" blocks into piece descriptions,
 * appended to the caller's list. ReadBreakBlocks only looks up the model's text and name, then
 * hands over to ReadBreakBlocksFromText.
 */
#include "game_shared/physics/propdata/breakblocks.h"

#include "game_shared/physics/propdata/propdataservices.h"
#include "interfaces/iqphysicscollision.h"

#include <strings.h>

void ReadBreakBlocksFromText(std::vector<BreakModelDesc_t> &list, const char *pszText, const char *pszName,
							 float flDefaultBurstScale, int nDefaultCollisionGroup)
{
	if (!physcollision || !pszText || !*pszText)
		return;
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(pszText, pszName);
	// One handler serves all blocks; it holds the caller's defaults, which a block's own keys may
	// replace.
	CBreakParser breakParser(flDefaultBurstScale, nDefaultCollisionGroup);
	while (!pParser->IsFinished())
	{
		if (strcasecmp(pParser->GetCurrentBlockName(), "break"))
		{
			pParser->SkipBlock();
			continue;
		}
		// A new description for each block, so a failed read leaves nothing in the list.
		BreakModelDesc_t desc;
		if (pParser->ReadCustom(&desc, &breakParser))
			list.push_back(std::move(desc));
	}
	physcollision->DestroyKeyParser(pParser);
}

void ReadBreakBlocks(std::vector<BreakModelDesc_t> &list, int modelIndex, float flDefaultBurstScale,
					 int nDefaultCollisionGroup)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	if (!pModel)
		return;
	ReadBreakBlocksFromText(list, g_pModelInfo->GetCollisionText(pModel), g_pModelInfo->GetModelName(pModel),
							flDefaultBurstScale, nDefaultCollisionGroup);
}
