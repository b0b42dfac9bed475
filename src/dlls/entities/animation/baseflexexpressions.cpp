// The flex entity's expression files: the per-actor map from a file's local
// controllers to the model's, and the adding of a named setting (a plain one,
// or the setting a weighted random group leads to) to the controller values.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/entities/animation/flexscenefilemanager.h"
#include "game_shared/studio/expressionfile.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

namespace
{
// Each entry's chance proportional to its weight; entries of weight 0 before
// the first positive weight are passed over by any later positive one.
int PickFlexGroupEntry(const CExpressionFileView &file, const ExpressionSetting &group)
{
	const ExpressionGroupEntry *pEntries = file.Entries(group);
	int sum = 0;
	int chosen = 0;
	for (int i = 0; i < group.m_nCount; ++i)
	{
		sum += pEntries[i].m_nWeight;
		if (sum == 0 || RandomInt(0, sum - 1) < pEntries[i].m_nWeight)
			chosen = i;
	}
	return chosen;
}

// Follows the picked entries of groups to the first setting that is not a
// group, or to the group where the chain stops (an entry picked outside the
// group, an entry naming no setting of the file, or as many steps as the file
// has settings). The picks are written into the file, so a file whose records
// overlap may have changed an entry since it was checked.
ExpressionSetting *ResolveFlexGroupChain(const CExpressionFileView &file, ExpressionSetting *pSetting)
{
	for (int step = 0; step < file.SettingCount() && pSetting->IsGroup(); ++step)
	{
		if (pSetting->m_nPicked < 0 || pSetting->m_nPicked >= pSetting->m_nCount)
			break;
		ExpressionSetting *pNext = file.Setting(file.Entries(*pSetting)[pSetting->m_nPicked].m_nSetting);
		if (!pNext)
			break;
		pSetting = pNext;
	}
	return pSetting;
}
} // namespace

void *CBaseFlex::FindSceneFile(const char *pszName)
{
	return FlexSceneFileManager().FindSceneFile(this, pszName);
}

void CBaseFlex::EnsureControllerMap(void *pFile)
{
	if (!pFile || m_ControllerMaps.count(pFile) != 0)
		return;
	const CExpressionFileView file(pFile);
	FlexControllerMap map;
	map.m_pFile = pFile;
	map.m_nLocalControllers = file.ControllerCount();
	map.m_GlobalControllers.resize(static_cast<size_t>(map.m_nLocalControllers));
	for (int i = 0; i < map.m_nLocalControllers; ++i)
		map.m_GlobalControllers[static_cast<size_t>(i)] = FindFlexController(file.ControllerName(i));
	m_ControllerMaps.emplace(pFile, std::move(map));
}

void EnsureControllerMap(CBaseFlex *pActor, void *pFile)
{
	if (pActor)
		pActor->EnsureControllerMap(pFile);
}

int CBaseFlex::FlexControllerLocalToGlobal(void *pFile, int local)
{
	if (!pFile)
		return -1;
	auto it = m_ControllerMaps.find(pFile);
	if (it == m_ControllerMaps.end())
	{
		Warning("Unable to find mapping for flexcontroller %i, settings %p on %i/%s\n", local, pFile, entindex(),
				GetClassname());
		EnsureControllerMap(pFile);
		it = m_ControllerMaps.find(pFile);
		if (it == m_ControllerMaps.end())
			Error("CBaseFlex::FlexControllerLocalToGlobal failed!\n");
	}
	const FlexControllerMap &map = it->second;
	if (local < 0 || local >= map.m_nLocalControllers)
		return -1;
	return map.m_GlobalControllers[static_cast<size_t>(local)];
}

void CBaseFlex::AddFlexSetting(const char *pszName, float scale, void *pFile, void *pOverrideFile,
							   bool bNewExpression)
{
	if (!pFile)
		return;
	const CExpressionFileView file(pFile);
	ExpressionSetting *pSetting = file.Setting(file.FindSetting(pszName));
	if (!pSetting)
		return;
	if (bNewExpression && pSetting->IsGroup())
		pSetting->m_nPicked = PickFlexGroupEntry(file, *pSetting);
	pSetting = ResolveFlexGroupChain(file, pSetting);

	void *pFileInUse = pFile;
	if (pOverrideFile)
	{
		const CExpressionFileView overrides(pOverrideFile);
		if (ExpressionSetting *pOverride = overrides.Setting(overrides.FindSetting(pSetting->Name())))
		{
			pSetting = pOverride;
			pFileInUse = pOverrideFile;
		}
	}
	const CExpressionFileView inUse(pFileInUse);
	pSetting = ResolveFlexGroupChain(inUse, pSetting);
	if (pSetting->IsGroup())
		return;
	const ExpressionWeight *pWeights = inUse.Weights(*pSetting);
	for (int i = 0; i < pSetting->m_nCount; ++i)
	{
		const int controller = FlexControllerLocalToGlobal(pFileInUse, pWeights[i].m_nController);
		SetFlexWeight(controller, GetFlexWeight(controller) + scale * pWeights[i].m_flWeight);
	}
}
