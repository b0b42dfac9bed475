/*
 * Passes the studio model code's requests on to the engine's model information and holds the
 * single service object this library registers. The model information is referenced, not owned, so
 * it must stay alive until the service is replaced or removed.
 */
#include "game_shared/modelinfostudioservice.h"

#include "interfaces/iqmodelinfoserver.h"

#include <optional>

namespace
{
// Empty until installation, since the service can only be built from a model information pointer.
std::optional<CModelInfoStudioService> s_ModelInfoStudioService;
} // namespace

StudioHeader_t *CModelInfoStudioService::MemberHeader(StudioModelHandle_t hModel)
{
	return m_pModelInfo->GetMemberStudioHeader(hModel);
}

StudioHeader_t *CModelInfoStudioService::FindIncludedModel(const StudioHeader_t *pHeader, const char *pszFileName,
														  StudioModelHandle_t &hModel)
{
	return m_pModelInfo->FindIncludedStudioModel(pHeader, pszFileName, hModel);
}

const StudioComposite_t *CModelInfoStudioService::CompositeModel(const StudioHeader_t *pHeader)
{
	return m_pModelInfo->GetStudioComposite(pHeader);
}

const unsigned char *CModelInfoStudioService::AnimationBlockData(const StudioHeader_t *pHeader, int nBlock)
{
	return m_pModelInfo->GetAnimationBlockData(pHeader, nBlock);
}

int CModelInfoStudioService::AutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList)
{
	return m_pModelInfo->GetAutoplaySequenceList(pHeader, ppList);
}

void InstallModelInfoStudioService(IQModelInfoServer *pModelInfo)
{
	// Unregistering comes before the reset, so the registered pointer does not outlive the object;
	// a repeated install thereby replaces the old service.
	SetStudioModelService(nullptr);
	s_ModelInfoStudioService.reset();
	if (!pModelInfo)
		return;
	s_ModelInfoStudioService.emplace(pModelInfo);
	SetStudioModelService(&*s_ModelInfoStudioService);
}
