// CModelInfoStudioService: the model service the studio model code of a game
// library reads through, answered by the engine's model information for that
// library, which hands it the library's own copies of the models. Each library
// installs one at start-up over the model information it obtained, and removes
// it at shutdown.
#pragma once

#include "game_shared/studio/studiomodelservice.h"

class IQModelInfoServer;

class CModelInfoStudioService final : public IStudioModelService
{
public:
	explicit CModelInfoStudioService(IQModelInfoServer *pModelInfo) : m_pModelInfo(pModelInfo) {}

	StudioHeader_t *MemberHeader(StudioModelHandle_t hModel) override;
	StudioHeader_t *FindIncludedModel(const StudioHeader_t *pHeader, const char *pszFileName,
									 StudioModelHandle_t &hModel) override;
	const StudioComposite_t *CompositeModel(const StudioHeader_t *pHeader) override;
	const unsigned char *AnimationBlockData(const StudioHeader_t *pHeader, int nBlock) override;
	int AutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList) override;

private:
	IQModelInfoServer *m_pModelInfo;
};

// Installs the library's model service over its model information (null
// removes it, so that models read as stand-alone again).
void InstallModelInfoStudioService(IQModelInfoServer *pModelInfo);
