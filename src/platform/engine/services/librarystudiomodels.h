// CLibraryStudioModels: one game library's copies of the running level's studio
// models. Each model is copied from the host's loaded file on first use: its
// image, which the library reads in place and may write, and its animation
// blocks; composite models are built over these copies with the shared model
// code. A model's handle is its index in the model table, and the host writes
// it into the copy's composite and animation block cache fields; what one
// library writes into its copies never reaches another library's.
#pragma once

#include "game_shared/studio/studiocomposite.h"
#include "game_shared/studio/studiomodelservice.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CStudioModelData;
struct modeldata_t;

class CLibraryStudioModels final : public IStudioModelService
{
public:
	// The library's name, used in messages ("server", "client").
	explicit CLibraryStudioModels(const char *pszLibrary) : m_pszLibrary(pszLibrary) {}
	CLibraryStudioModels(const CLibraryStudioModels &) = delete;
	CLibraryStudioModels &operator=(const CLibraryStudioModels &) = delete;

	// The library's copy of a studio model's header, null (with a warning once
	// per model) for a model that could not be loaded, and null for other kinds.
	StudioHeader_t *Header(const modeldata_t *pModel);
	// The size of that copy in bytes; 0 without one.
	std::size_t ImageSize(const modeldata_t *pModel);
	// Forgets every copy (the library's level ended).
	void Clear();

	StudioHeader_t *MemberHeader(StudioModelHandle_t hModel) override;
	// The included file is entered in the model table like any precached model.
	StudioHeader_t *FindIncludedModel(const StudioHeader_t *pHeader, const char *pszFileName,
									 StudioModelHandle_t &hModel) override;
	const StudioComposite_t *CompositeModel(const StudioHeader_t *pHeader) override;
	const unsigned char *AnimationBlockData(const StudioHeader_t *pHeader, int nBlock) override;
	int AutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList) override;

private:
	struct ModelCopy_t
	{
		// The host's loaded file this copy was made from; null for a model that was not loaded.
		std::shared_ptr<const CStudioModelData> m_pSource;
		std::vector<unsigned char> m_Image;
		std::vector<unsigned char> m_AnimBlocks;
		std::unique_ptr<StudioComposite_t> m_pComposite;
		bool m_bCompositeBuilt = false;
		// The model's own autoplay sequences, for a model without includes.
		std::vector<unsigned short> m_OwnAutoplay;
	};

	// The copy of the table's model at the index, made on first use and made
	// anew when the table's entry holds another file; null without an image.
	ModelCopy_t *CopyOf(int modelIndex);
	ModelCopy_t *CopyOf(int modelIndex, const modeldata_t &model);
	ModelCopy_t *CopyOfHeader(const StudioHeader_t *pHeader);
	ModelCopy_t &MakeCopy(int modelIndex, const modeldata_t &model);
	void Forget(int modelIndex);
	void BuildComposite(int modelIndex, ModelCopy_t &copy);

	const char *m_pszLibrary;
	// The copies by model table index; null where none was made.
	std::vector<std::unique_ptr<ModelCopy_t>> m_Copies;
	std::map<const StudioHeader_t *, int> m_IndexByHeader;
};
