/*
 * Looks models up through the engine's model information and works out how many frames an effect
 * can choose from. The frame count depends on the model's kind and is at least 1, so callers can
 * draw a random frame from 0 to count - 1.
 */
#include "cl_dll/clienteffects/tempents/tempentmodels.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "game_shared/studio/studioheader.h"

#include <algorithm>
#include <climits>

const modeldata_t *TempEntModelOfIndex(int nModelIndex)
{
	return nModelIndex != 0 && g_pModelInfo ? g_pModelInfo->GetModel(nModelIndex) : nullptr;
}

const modeldata_t *TempEntModelOfName(const char *pszName)
{
	if (!g_pModelInfo)
		return nullptr;
	const int nIndex = g_pModelInfo->GetModelIndex(pszName);
	// Index 0 and negative indices both count as not found.
	return nIndex > 0 ? g_pModelInfo->GetModel(nIndex) : nullptr;
}

namespace
{
int StudioBodyCombinations(const modeldata_t *pModel)
{
	const StudioHeader_t *pHeader = g_pModelInfo->GetStudioModelHeader(pModel);
	if (!pHeader)
		return 1;
	// The product of the model counts of all body parts: parts with 2, 3 and 0 models give 2 * 3 *
	// 1 = 6. The wide type holds each product before it is capped at INT_MAX, so the cast below
	// cannot overflow.
	long long nFrames = 1;
	for (int part = 0; part < pHeader->m_nBodyParts; ++part)
		nFrames = std::min<long long>(nFrames * std::max(pHeader->BodyPart(part).m_nModels, 1), INT_MAX);
	return static_cast<int>(nFrames);
}
} // namespace

int TempEntModelFrameCount(const modeldata_t *pModel)
{
	switch (ClientModelType(pModel))
	{
	case MODELKIND_SPRITE:
	{
		const CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(pModel);
		return pSprite ? std::max(pSprite->GetFrameCount(), 1) : 1;
	}
	case MODELKIND_STUDIO:
		return StudioBodyCombinations(pModel);
	default:
		return 1;
	}
}
