// CModelInfoTable: the model-information answers every game library gets, from
// the running level's model table, with studio model images from the library's
// own copies. The server's and the client's model information derive from it,
// one object each, so that each library is answered from its own copies.
#pragma once

#include "engine/level/hostlevel.h"
#include "engine/services/librarystudiomodels.h"
#include "engine/services/materialsystem.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"

template <class TInterface>
class CModelInfoTable : public TInterface
{
public:
	const modeldata_t *GetModel(int modelIndex) override { return HostLevel().Models().Get(modelIndex); }
	int GetModelIndex(const char *pszName) const override { return HostLevel().Models().FindIndex(pszName); }
	const char *GetModelName(const modeldata_t *pModel) const override
	{
		return pModel ? pModel->m_Name.c_str() : "?";
	}
	int GetModelType(const modeldata_t *pModel) const override { return pModel ? pModel->m_nType : MODELKIND_NONE; }
	void GetModelBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override
	{
		mins = pModel ? pModel->m_vecMins : Vector(0.0f, 0.0f, 0.0f);
		maxs = pModel ? pModel->m_vecMaxs : Vector(0.0f, 0.0f, 0.0f);
	}
	int GetDrawnMaterialCount(const modeldata_t *pModel) const override
	{
		return pModel ? static_cast<int>(pModel->m_DrawnSurfaces.size()) : 0;
	}
	IQMaterial *GetDrawnMaterial(const modeldata_t *pModel, int n) override
	{
		if (n < 0 || n >= GetDrawnMaterialCount(pModel))
			return nullptr;
		return MaterialSystem().FindMaterial(pModel->m_DrawnSurfaces[n].c_str(), LEVEL_TEXTURE_GROUP);
	}
	int GetAttachmentCount(const modeldata_t *pModel) const override
	{
		return pModel ? static_cast<int>(pModel->m_Attachments.size()) : 0;
	}
	const char *GetAttachmentName(const modeldata_t *pModel, int attachment) const override
	{
		const ModelAttachment_t *pAttachment = FindAttachment(pModel, attachment);
		return pAttachment ? pAttachment->m_Name.c_str() : nullptr;
	}
	bool GetAttachmentLocalMatrix(const modeldata_t *pModel, int attachment, Matrix3x4 &local) const override
	{
		const ModelAttachment_t *pAttachment = FindAttachment(pModel, attachment);
		if (!pAttachment)
			return false;
		local = pAttachment->m_matLocal;
		return true;
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *pModel) override { return m_Studio.Header(pModel); }
	StudioHeader_t *GetMemberStudioHeader(std::uint32_t hModel) override { return m_Studio.MemberHeader(hModel); }
	StudioHeader_t *FindIncludedStudioModel(const StudioHeader_t *pHeader, const char *pszFileName,
											std::uint32_t &hModel) override
	{
		return m_Studio.FindIncludedModel(pHeader, pszFileName, hModel);
	}
	const StudioComposite_t *GetStudioComposite(const StudioHeader_t *pHeader) override
	{
		return m_Studio.CompositeModel(pHeader);
	}
	const unsigned char *GetAnimationBlockData(const StudioHeader_t *pHeader, int nBlock) override
	{
		return m_Studio.AnimationBlockData(pHeader, nBlock);
	}
	int GetAutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList) override
	{
		return m_Studio.AutoplaySequenceList(pHeader, ppList);
	}

	// The host's image of a loaded studio model, null for other models and for
	// one that could not be loaded, so that every question about it answers neutrally.
	const StudioHeader_t *GetStudioHeader(const modeldata_t *pModel) const
	{
		return pModel && pModel->m_pStudio ? &pModel->m_pStudio->Header() : nullptr;
	}
	const char *GetModelKeyValueText(const modeldata_t *pModel) const override
	{
		const StudioHeader_t *pHeader = GetStudioHeader(pModel);
		return pHeader ? pHeader->KeyValueText() : nullptr;
	}
	const char *GetCollisionText(const modeldata_t *pModel) const override
	{
		if (pModel && !pModel->m_BrushCollisionText.empty())
			return pModel->m_BrushCollisionText.c_str();
		if (!pModel || !pModel->m_pStudio || pModel->m_pStudio->CollisionText().empty())
			return nullptr;
		return pModel->m_pStudio->CollisionText().c_str();
	}
	// Forgets the library's copies of the studio models (its level ended).
	void ClearImages() { m_Studio.Clear(); }

protected:
	// The texture group the materials of level geometry are found in.
	static constexpr const char *LEVEL_TEXTURE_GROUP = "Level";

	explicit CModelInfoTable(const char *pszLibrary) : m_Studio(pszLibrary) {}
	~CModelInfoTable() = default;

	CLibraryStudioModels m_Studio;

private:
	static const ModelAttachment_t *FindAttachment(const modeldata_t *pModel, int attachment)
	{
		if (!pModel || attachment < 0 || attachment >= static_cast<int>(pModel->m_Attachments.size()))
			return nullptr;
		return &pModel->m_Attachments[attachment];
	}
};
