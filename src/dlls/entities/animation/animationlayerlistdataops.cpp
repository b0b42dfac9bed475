/*
 * Saves and restores a vector of animation layers as one custom field. Writing, testing for
 * emptiness and clearing go to the generic vector operations, while reading is done here so that a
 * bad save can be refused as a whole. The reader must therefore follow the layout the generic
 * writer produces, a count and then one embedded record per layer.
 */
#include "dlls/entities/animation/animationlayerlistdataops.h"

#include "dlls/entities/animation/animationlayer.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlvector.h"

namespace
{
using LayerList_t = CUtlVector<CAnimationLayer>;

class CAnimationLayerListDataOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		ListOps()->Save(fieldInfo, pSave);
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		LayerList_t &layers = *static_cast<LayerList_t *>(fieldInfo.m_pField);
		// Emptied before the count is read, so a refused count cannot leave old layers behind.
		layers.RemoveAll();
		const int count = pRestore->ReadInt();
		if (count < 0)
		{
			Warning("Layer list: bad layer count %d; no layers restored\n", count);
			return;
		}
		for (int i = 0; i < count; ++i)
		{
			const int index = layers.AddToTail();
			// Gives the new slot its reset values first, for fields the read does not fill.
			layers[index].Init();
			if (!pRestore->ReadAll(&layers[index], &ElementMap()))
			{
				Warning("Layer list: the save holds %d of %d layers; no layers restored\n", i, count);
				// Drops the layers already read as well as the slot just added.
				layers.RemoveAll();
				return;
			}
		}
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { return ListOps()->IsEmpty(fieldInfo); }
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { ListOps()->MakeEmpty(fieldInfo); }

private:
	static ISaveRestoreOps *ListOps() { return GetUtlVectorDataOps<LayerList_t, FIELD_EMBEDDED>(); }
	// The one-entry map each layer is written with, as the generic list writes it.
	static const datadescmap_t &ElementMap()
	{
		// Both objects are static because the map keeps a pointer to the entry, which must live as
		// long as the map does.
		static const fielddesc_t s_Entry = [] {
			fielddesc_t entry{};
			entry.m_nFieldType = FIELD_EMBEDDED;
			entry.m_pszFieldName = "elems";
			entry.m_nCount = 1;
			entry.m_nFlags = FIELDFLAG_SAVE;
			entry.m_nSizeInBytes = static_cast<int>(sizeof(CAnimationLayer));
			entry.m_pEmbeddedMap = &CAnimationLayer::m_DataMap;
			return entry;
		}();
		static const datadescmap_t s_Map{const_cast<fielddesc_t *>(&s_Entry), 1, "uv", nullptr};
		return s_Map;
	}
};
} // namespace

ISaveRestoreOps *GetAnimationLayerListDataOps()
{
	// One shared object without state of its own serves each caller; it must not be deleted.
	static CAnimationLayerListDataOps s_Ops;
	return &s_Ops;
}
