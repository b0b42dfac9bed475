/*
 * Carries the detail objects from level to level and answers queries about single ones. Init
 * records the console's fade settings once, and LevelInitPostEntity works from those records, so
 * what one level's controller lowered does not reach the next. Shutdown drops the objects before
 * entities go and the sprite materials after. For light, an object's range of style records goes
 * to ComputeDetailLighting with a callback that reads the current style values.
 */
#include "cl_dll/view/detailobjectsystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/c_envdetailcontroller.h"
#include "cl_dll/view/detaillighting.h"
#include "cl_dll/view/detailobjectconvars.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>

namespace
{
constexpr int DETAIL_MODEL_DICTIONARY_ROOM = 32;
constexpr int DETAIL_OBJECT_ROOM = 1024;
constexpr int DETAIL_SPRITE_DICTIONARY_ROOM = 32;
} // namespace

CDetailObjectSystem::CDetailObjectSystem()
{
	m_DetailModels.reserve(DETAIL_MODEL_DICTIONARY_ROOM);
	m_DetailModelIndices.reserve(DETAIL_MODEL_DICTIONARY_ROOM);
	m_DetailObjects.reserve(DETAIL_OBJECT_ROOM);
	m_DetailSprites.reserve(DETAIL_SPRITE_DICTIONARY_ROOM);
	m_SortedSprites.reserve(DETAIL_SPRITE_BATCH_QUADS);
}

bool CDetailObjectSystem::Init()
{
	m_flDefaultDetailFade = cl_detailfade.GetFloat();
	m_flDefaultDetailDist = cl_detaildist.GetFloat();
	return true;
}

void CDetailObjectSystem::LevelInitPostEntity()
{
	CreateLevelDetailController(g_pEngineClient ? g_pEngineClient->GetLevelEntityText() : "");
	const C_EnvDetailController *pController = GetDetailController();
	if (!pController)
	{
		cl_detailfade.SetValue(m_flDefaultDetailFade);
		cl_detaildist.SetValue(m_flDefaultDetailDist);
		return;
	}
	// The controller can lower a default but not raise it: with a default fade of 400, a start
	// distance of 250 gives 250 and one of 600 leaves 400.
	cl_detailfade.SetValue(std::min(m_flDefaultDetailFade, pController->m_flFadeStartDist));
	cl_detaildist.SetValue(std::min(m_flDefaultDetailDist, pController->m_flFadeEndDist));
}

void CDetailObjectSystem::LevelShutdownPreEntity()
{
	ClearDetailObjects();
	ReleaseLevelDetailController();
}

void CDetailObjectSystem::LevelShutdownPostEntity()
{
	m_DetailSpriteMaterial.Shutdown();
	m_DetailWireframeMaterial.Shutdown();
}

void CDetailObjectSystem::ClearDetailObjects()
{
	m_DetailObjects.clear();
	m_DetailModels.clear();
	m_DetailModelIndices.clear();
	m_DetailSprites.clear();
	m_DetailLighting.clear();
	// The sprite cache holds indices into m_DetailObjects, so it must go together with the
	// objects.
	BeginTranslucentDetailRendering();
}

IClientRenderable *CDetailObjectSystem::GetDetailModel(int nIndex)
{
	if (nIndex < 0 || nIndex >= static_cast<int>(m_DetailObjects.size()) || m_DetailObjects[nIndex].IsSprite())
		return nullptr;
	// Points into the vector's storage, so it holds only until the objects are cleared or the
	// vector reallocates.
	return &m_DetailObjects[nIndex];
}

void CDetailObjectSystem::GetDetailObjectLighting(const CDetailModel &object, float *pColor) const
{
	if (mat_fullbright.GetInt() == 1)
	{
		pColor[0] = pColor[1] = pColor[2] = 1.0f;
		return;
	}
	IQEngineClient *pEngine = g_pEngineClient;
	const auto styleValue = [pEngine](int nStyle) { return pEngine ? pEngine->LightStyleValue(nStyle) : 1.0f; };
	const int nFirst = object.GetFirstStyle();
	// The range must fit as a whole: first style 6 with a count of 3 needs 9 records, so with 8
	// loaded a null pointer is passed instead.
	const bool bStylesInside =
		nFirst >= 0 && nFirst + object.GetStyleCount() <= static_cast<int>(m_DetailLighting.size());
	const DetailLightStyleRecord_t *pStyles = bStylesInside ? m_DetailLighting.data() + nFirst : nullptr;
	const Vector colour = ComputeDetailLighting(object.GetLighting(), pStyles, object.GetStyleCount(), styleValue);
	pColor[0] = colour.x;
	pColor[1] = colour.y;
	pColor[2] = colour.z;
}

CDetailObjectSystem &DetailObjectSystem()
{
	static CDetailObjectSystem s_System;
	return s_System;
}
