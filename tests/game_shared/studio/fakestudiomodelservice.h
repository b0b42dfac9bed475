// CFakeStudioModelService: a model service over images built in a test. Models
// are registered under file names and handles; the composite model of a root is
// built the way the host builds it, and animation blocks are served from
// memory. Installed for its lifetime.
#pragma once

#include "game_shared/studio/studiocomposite.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelservice.h"
#include "studioimagebuilder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFakeStudioModelService final : public IStudioModelService
{
public:
	CFakeStudioModelService() { SetStudioModelService(this); }
	~CFakeStudioModelService() override { SetStudioModelService(nullptr); }

	// Registers a model under a file name; returns its header, which lives as long as the service.
	StudioHeader_t *AddModel(const std::string &fileName, CStudioImage image)
	{
		m_Images.push_back(std::make_unique<CStudioImage>(std::move(image)));
		const auto hModel = static_cast<StudioModelHandle_t>(m_Images.size() - 1);
		m_Handles[fileName] = hModel;
		return &m_Images.back()->Header();
	}
	StudioModelHandle_t HandleOf(const std::string &fileName) const { return m_Handles.at(fileName); }
	std::size_t ImageSize(const StudioHeader_t *pHeader) const
	{
		for (const auto &pImage : m_Images)
		{
			if (pImage->Data() == pHeader)
				return pImage->Size();
		}
		return 0;
	}

	// Builds the composite model of a registered model that includes others.
	StudioComposite_t &BuildComposite(const std::string &fileName)
	{
		const StudioModelHandle_t hModel = HandleOf(fileName);
		StudioHeader_t *pHeader = MemberHeader(hModel);
		auto &pComposite = m_Composites[pHeader];
		pComposite = std::make_unique<StudioComposite_t>();
		pComposite->m_Groups.AddToTail();
		pComposite->m_Groups[0].m_hModel = hModel;
		pComposite->AppendModel(0, pHeader);
		return *pComposite;
	}

	void SetAnimationBlock(int nBlock, std::vector<unsigned char> data) { m_Blocks[nBlock] = std::move(data); }

	StudioHeader_t *MemberHeader(StudioModelHandle_t hModel) override
	{
		return hModel < m_Images.size() ? &m_Images[hModel]->Header() : nullptr;
	}
	StudioHeader_t *FindIncludedModel(const StudioHeader_t *, const char *pszFileName, StudioModelHandle_t &hModel) override
	{
		auto it = m_Handles.find(pszFileName);
		if (it == m_Handles.end())
			return nullptr;
		hModel = it->second;
		return MemberHeader(hModel);
	}
	const StudioComposite_t *CompositeModel(const StudioHeader_t *pHeader) override
	{
		auto it = m_Composites.find(pHeader);
		return it == m_Composites.end() ? nullptr : it->second.get();
	}
	const unsigned char *AnimationBlockData(const StudioHeader_t *, int nBlock) override
	{
		auto it = m_Blocks.find(nBlock);
		return it == m_Blocks.end() ? nullptr : it->second.data();
	}
	int AutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList) override
	{
		const StudioComposite_t *pComposite = CompositeModel(pHeader);
		*ppList = pComposite ? pComposite->m_AutoplaySequences.Base() : nullptr;
		return pComposite ? pComposite->m_AutoplaySequences.Count() : 0;
	}

private:
	std::vector<std::unique_ptr<CStudioImage>> m_Images;
	std::map<std::string, StudioModelHandle_t> m_Handles;
	std::map<const StudioHeader_t *, std::unique_ptr<StudioComposite_t>> m_Composites;
	std::map<int, std::vector<unsigned char>> m_Blocks;
};
