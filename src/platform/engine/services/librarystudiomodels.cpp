/*
 * Gives one game library its own writable copies of the host's studio models. Lookups by table
 * entry, handle or header go through CopyOf, which checks that a copy still comes from the file
 * the table holds and has MakeCopy build it otherwise. m_Copies owns the copies and
 * m_IndexByHeader finds them by the address of their image, so the two must change together.
 * Composites are built on first request and dropped when a copy is forgotten.
 */
#include "engine/services/librarystudiomodels.h"

#include "engine/level/hostlevel.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum0/dbg.h"

#include <cstddef>

namespace
{
// Installs a model service for the lifetime of the object and puts back the one before.
class CLibraryStudioServiceScope
{
public:
	// The service in place is saved before the body replaces it, so scopes can nest. The
	// destructor restores it even when the scope is left by an exception.
	explicit CLibraryStudioServiceScope(IStudioModelService *pService) : m_pPrevious(StudioModelService())
	{
		SetStudioModelService(pService);
	}
	~CLibraryStudioServiceScope() { SetStudioModelService(m_pPrevious); }
	CLibraryStudioServiceScope(const CLibraryStudioServiceScope &) = delete;
	CLibraryStudioServiceScope &operator=(const CLibraryStudioServiceScope &) = delete;

private:
	IStudioModelService *m_pPrevious;
};

StudioHeader_t *LibraryCopyHeader(std::vector<unsigned char> &image)
{
	// The header is the start of the image itself, so the pointer lasts as long as the image's
	// storage. An empty image stands for a model that was not loaded.
	return image.empty() ? nullptr : reinterpret_cast<StudioHeader_t *>(image.data());
}
} // namespace

StudioHeader_t *CLibraryStudioModels::Header(const modeldata_t *pModel)
{
	if (!pModel || pModel->m_nType != MODELKIND_STUDIO)
		return nullptr;
	// An entry the running table does not hold has no copy.
	if (HostLevel().Models().Get(pModel->m_nIndex) != pModel)
		return nullptr;
	ModelCopy_t *pCopy = CopyOf(pModel->m_nIndex, *pModel);
	return pCopy ? LibraryCopyHeader(pCopy->m_Image) : nullptr;
}

std::size_t CLibraryStudioModels::ImageSize(const modeldata_t *pModel)
{
	// Header runs first because it makes or renews the copy; only after it succeeds is the entry
	// in m_Copies sure to exist.
	return Header(pModel) ? m_Copies[pModel->m_nIndex]->m_Image.size() : 0;
}

void CLibraryStudioModels::Clear()
{
	// Frees the images, so headers, composites and lists handed out earlier must not be used after
	// this.
	m_Copies.clear();
	m_IndexByHeader.clear();
}

CLibraryStudioModels::ModelCopy_t *CLibraryStudioModels::CopyOf(int modelIndex)
{
	const modeldata_t *pModel = HostLevel().Models().Get(modelIndex);
	if (!pModel || pModel->m_nType != MODELKIND_STUDIO)
		return nullptr;
	return CopyOf(modelIndex, *pModel);
}

CLibraryStudioModels::ModelCopy_t *CLibraryStudioModels::CopyOf(int modelIndex, const modeldata_t &model)
{
	// The copy shares ownership of its source, so the old file's address cannot be reused while it
	// is compared with the table's. A model that failed to load keeps an entry with a null source
	// and no image: it is not warned about again, and is remade once the table holds a file.
	ModelCopy_t *pCopy = modelIndex < static_cast<int>(m_Copies.size()) ? m_Copies[modelIndex].get() : nullptr;
	// A copy made from another file (the table was filled anew) is replaced.
	if (pCopy && pCopy->m_pSource != model.m_pStudio)
	{
		Forget(modelIndex);
		pCopy = nullptr;
	}
	if (!pCopy)
		pCopy = &MakeCopy(modelIndex, model);
	return pCopy->m_Image.empty() ? nullptr : pCopy;
}

CLibraryStudioModels::ModelCopy_t *CLibraryStudioModels::CopyOfHeader(const StudioHeader_t *pHeader)
{
	// Just the address is looked up here; the header is not read.
	auto found = m_IndexByHeader.find(pHeader);
	return found == m_IndexByHeader.end() ? nullptr : CopyOf(found->second);
}

CLibraryStudioModels::ModelCopy_t &CLibraryStudioModels::MakeCopy(int modelIndex, const modeldata_t &model)
{
	// Growing the vector moves the owning pointers but not the copies, so headers already handed
	// out stay valid.
	if (modelIndex >= static_cast<int>(m_Copies.size()))
		m_Copies.resize(modelIndex + 1);
	m_Copies[modelIndex] = std::make_unique<ModelCopy_t>();
	ModelCopy_t &copy = *m_Copies[modelIndex];
	copy.m_pSource = model.m_pStudio;
	if (!copy.m_pSource)
	{
		Warning("Model %s: no image for the %s: the model was not loaded\n", model.m_Name.c_str(), m_pszLibrary);
		return copy;
	}
	copy.m_Image = copy.m_pSource->Image();
	copy.m_AnimBlocks = copy.m_pSource->AnimBlocks();
	StudioHeader_t *pHeader = LibraryCopyHeader(copy.m_Image);
	// Both fields receive the table index, the number MemberHeader takes as a handle and turns
	// back into a header.
	pHeader->m_hCompositeCache = static_cast<StudioModelHandle_t>(modelIndex);
	pHeader->m_hAnimBlockCache = static_cast<StudioModelHandle_t>(modelIndex);
	// The image must not be resized from here on: its address is now the key in the map.
	m_IndexByHeader[pHeader] = modelIndex;
	// Sequence numbers are stored as unsigned short, so the last one looked at is 65534.
	for (int s = 0; s < pHeader->m_nSequences && s < 0xFFFF; ++s)
	{
		if (pHeader->OwnSequenceDesc(s).m_nFlags & STUDIO_SEQ_AUTOPLAY)
			copy.m_OwnAutoplay.push_back(static_cast<unsigned short>(s));
	}
	return copy;
}

void CLibraryStudioModels::Forget(int modelIndex)
{
	if (modelIndex >= static_cast<int>(m_Copies.size()) || !m_Copies[modelIndex])
		return;
	// The map entry goes first, since its key is the address of the image that the reset below
	// frees.
	if (StudioHeader_t *pHeader = LibraryCopyHeader(m_Copies[modelIndex]->m_Image))
		m_IndexByHeader.erase(pHeader);
	m_Copies[modelIndex].reset();
	// Composites name their members by table index: after a change of the table none can be trusted.
	for (const std::unique_ptr<ModelCopy_t> &pCopy : m_Copies)
	{
		if (!pCopy)
			continue;
		pCopy->m_pComposite.reset();
		pCopy->m_bCompositeBuilt = false;
	}
}

StudioHeader_t *CLibraryStudioModels::MemberHeader(StudioModelHandle_t hModel)
{
	if (hModel >= static_cast<StudioModelHandle_t>(CModelRegistry::MAX_MODELS))
		return nullptr;
	ModelCopy_t *pCopy = CopyOf(static_cast<int>(hModel));
	return pCopy ? LibraryCopyHeader(pCopy->m_Image) : nullptr;
}

StudioHeader_t *CLibraryStudioModels::FindIncludedModel(const StudioHeader_t *pHeader, const char *pszFileName,
													   StudioModelHandle_t &hModel)
{
	if (!CopyOfHeader(pHeader) || !pszFileName || !pszFileName[0])
		return nullptr;
	// An index of 0 or less counts as no model; hModel is written only on success.
	const int modelIndex = HostLevel().Models().Precache(pszFileName);
	ModelCopy_t *pCopy = modelIndex > 0 ? CopyOf(modelIndex) : nullptr;
	if (!pCopy)
		return nullptr;
	hModel = static_cast<StudioModelHandle_t>(modelIndex);
	return LibraryCopyHeader(pCopy->m_Image);
}

const StudioComposite_t *CLibraryStudioModels::CompositeModel(const StudioHeader_t *pHeader)
{
	ModelCopy_t *pCopy = CopyOfHeader(pHeader);
	// The include count comes from the host's file, not from the copy, which the library may have
	// changed.
	if (!pCopy || !pCopy->m_pSource->Header().m_nIncludes)
		return nullptr;
	if (!pCopy->m_bCompositeBuilt)
		BuildComposite(m_IndexByHeader.at(pHeader), *pCopy);
	return pCopy->m_pComposite.get();
}

void CLibraryStudioModels::BuildComposite(int modelIndex, ModelCopy_t &copy)
{
	// Set before the build so that a request for this same composite meanwhile gets null and does
	// not start a second build.
	copy.m_bCompositeBuilt = true;
	auto pComposite = std::make_unique<StudioComposite_t>();
	// Group 0 is the model itself; its handle must be in place before AppendModel works on that
	// group.
	pComposite->m_Groups.AddToTail();
	pComposite->m_Groups[0].m_hModel = static_cast<StudioModelHandle_t>(modelIndex);
	{
		// The shared building code reads the members through this library's copies.
		CLibraryStudioServiceScope scope(this);
		pComposite->AppendModel(0, LibraryCopyHeader(copy.m_Image));
	}
	// A member copy made anew while this was built (its file changed) clears
	// every composite's mark; this one read the new member, so it stands.
	copy.m_bCompositeBuilt = true;
	copy.m_pComposite = std::move(pComposite);
}

const unsigned char *CLibraryStudioModels::AnimationBlockData(const StudioHeader_t *pHeader, int nBlock)
{
	ModelCopy_t *pCopy = CopyOfHeader(pHeader);
	if (!pCopy || !pCopy->m_pSource->AnimationBlockData(nBlock))
		return nullptr;
	// The host's own header says where the block lies: the library's copy may have been written.
	const std::ptrdiff_t start = pCopy->m_pSource->AnimationBlockData(nBlock) - pCopy->m_pSource->AnimBlocks().data();
	// Both block buffers have the same layout, so the offset carries over: a block 4096 bytes into
	// the host's data is 4096 bytes into the copy's.
	return pCopy->m_AnimBlocks.data() + start;
}

int CLibraryStudioModels::AutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList)
{
	if (!ppList)
		return 0;
	*ppList = nullptr;
	ModelCopy_t *pCopy = CopyOfHeader(pHeader);
	if (!pCopy)
		return 0;
	// A composite's list takes the place of the model's own. Either list belongs to the copy and
	// lasts no longer than it.
	if (const StudioComposite_t *pComposite = CompositeModel(pHeader))
	{
		*ppList = pComposite->m_AutoplaySequences.Base();
		return pComposite->m_AutoplaySequences.Count();
	}
	*ppList = pCopy->m_OwnAutoplay.data();
	return static_cast<int>(pCopy->m_OwnAutoplay.size());
}
