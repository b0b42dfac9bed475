// Loading a level's detail objects from its game lumps.
#include "cl_dll/view/detailobjectsystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"


namespace
{
// The lump's bytes copied into the buffer; false when there are none or the
// copy fails.
bool CopyDetailLump(IQEngineClient &engine, int nId, std::vector<unsigned char> &buffer)
{
	const int nSize = engine.GameLumpSize(nId);
	if (nSize <= 0)
		return false;
	// LevelInitPreEntity passes the same buffer for both lumps, so a second copy overwrites the
	// first.
	buffer.resize(static_cast<size_t>(nSize));
	return engine.CopyGameLump(nId, buffer.data(), nSize);
}
// Whether a material the model draws with is lit per vertex, which detail
// props (lit by their own records) must not be.
bool UsesVertexLitMaterials(IQModelInfoClient &modelInfo, const modeldata_t *pModel)
{
	static constexpr char VERTEX_LIT_SHADER_PREFIX[] = "VertexLit";
	const int nMaterials = modelInfo.GetDrawnMaterialCount(pModel);
	for (int i = 0; i < nMaterials; ++i)
	{
		const IQMaterial *pMaterial = modelInfo.GetDrawnMaterial(pModel, i);
		const char *pszShader = pMaterial ? pMaterial->GetShaderName() : nullptr;
		// The length leaves out the terminator, so any shader whose name begins with the prefix
		// matches, in upper or lower case. A missing material or shader name counts as no match.
		if (pszShader && Q_strnicmp(pszShader, VERTEX_LIT_SHADER_PREFIX, sizeof(VERTEX_LIT_SHADER_PREFIX) - 1) == 0)
			return true;
	}
	return false;
}

// The model of the name and its index; null and -1 when it is not loaded.
const modeldata_t *FindDetailModel(const char *pszName, int &nModelIndex)
{
	nModelIndex = g_pModelInfo ? g_pModelInfo->GetModelIndex(pszName) : -1;
	// An index of 0 or more can only have come from g_pModelInfo, so the pointer is not null here.
	const modeldata_t *pModel = nModelIndex >= 0 ? g_pModelInfo->GetModel(nModelIndex) : nullptr;
	// An index without a model is reset, which keeps the two results in step.
	if (!pModel)
		nModelIndex = -1;
	return pModel;
}
} // namespace

void CDetailObjectSystem::LevelInitPreEntity()
{
	// Both materials are set up before the early returns, so they are there even on a level
	// without detail objects.
	m_DetailSpriteMaterial.Init("detail/detailsprites", "Other textures");
	m_DetailWireframeMaterial.Init("debug/debugspritewireframe", "Other textures");
	IQEngineClient *pEngine = g_pEngineClient;
	if (!pEngine || pEngine->GameLumpSize(DETAIL_PROP_LUMP_ID) <= 0)
		return;
	const int nVersion = pEngine->GameLumpVersion(DETAIL_PROP_LUMP_ID);
	// Only older versions are refused here. A newer one passes, but ReadDetailPropLump takes just
	// its model names, so it yields no objects.
	if (nVersion < DETAIL_PROP_LUMP_VERSION)
	{
		Warning("Map uses old detail prop file format.. ignoring detail props\n");
		return;
	}
	if (!CopyDetailLump(*pEngine, DETAIL_PROP_LUMP_ID, m_LumpBuffer))
		return;
	DetailPropLump_t lump;
	// The result is not needed: a cut lump has already warned, and what was read before the cut is
	// still used. The objects come last, so a cut in an earlier table leaves none.
	ReadDetailPropLump(m_LumpBuffer.data(), static_cast<int>(m_LumpBuffer.size()), nVersion, lump);
	std::vector<DetailLightStyleRecord_t> styles;
	// The buffer can be reused because lump holds its own copies. Without this second lump styles
	// stays empty, and IsRecordUsable then skips every record that asks for extra styles.
	if (CopyDetailLump(*pEngine, DETAIL_LIGHTING_LUMP_ID, m_LumpBuffer))
		ReadDetailLightStyleLump(m_LumpBuffer.data(), static_cast<int>(m_LumpBuffer.size()), styles);
	LoadDetailObjects(lump, styles, ClientLeafSystem().LeafCount());
}

void CDetailObjectSystem::LoadDetailObjects(const DetailPropLump_t &lump,
											const std::vector<DetailLightStyleRecord_t> &styles, int nLeafCount)
{
	ClearDetailObjects();
	// The dictionaries and styles are filled before the loop, since IsRecordUsable checks each
	// record against them.
	LoadDetailModelDictionary(lump.m_ModelNames);
	m_DetailSprites = lump.m_Sprites;
	m_DetailLighting = styles;
	const int nSpriteCount = static_cast<int>(m_DetailSprites.size());
	// Consecutive objects of one leaf form a run, handed to the leaf system as first index and
	// count. Records in leaves 3, 3, 7 give leaf 3 the run (0, 2) and leaf 7 the run (2, 1). A
	// leaf whose records are not together gets one call for each group.
	int nRunLeaf = -1;
	int nRunFirst = 0;
	const int nRecords = static_cast<int>(lump.m_Objects.size());
	for (int nRecord = 0; nRecord < nRecords; ++nRecord)
	{
		const DetailObjectRecord_t &record = lump.m_Objects[nRecord];
		// The limit counts the objects kept, not the records read; skipped records do not use it
		// up.
		if (static_cast<int>(m_DetailObjects.size()) >= MAX_DETAIL_OBJECTS)
		{
			DevWarning("Detail objects: more than %d; the last %d are ignored\n", MAX_DETAIL_OBJECTS,
					   nRecords - nRecord);
			break;
		}
		if (!IsRecordUsable(record, nRecord, nSpriteCount, nLeafCount))
			continue;
		// Taken from the objects rather than from nRecord: a skipped record leaves no gap, so a
		// run stays contiguous.
		const int nIndex = static_cast<int>(m_DetailObjects.size());
		if (record.m_nLeaf != nRunLeaf)
		{
			// nIndex is one past the old run's last object, which makes the difference its count.
			// The first run has no predecessor, hence the test.
			if (nRunLeaf >= 0)
				ClientLeafSystem().SetDetailObjectsInLeaf(nRunLeaf, nRunFirst, nIndex - nRunFirst);
			nRunLeaf = record.m_nLeaf;
			nRunFirst = nIndex;
		}
		AddDetailObject(record);
	}
	// The loop closes a run only when the leaf changes, so the last one is closed here. With no
	// usable record nRunLeaf is still -1.
	if (nRunLeaf >= 0)
		ClientLeafSystem().SetDetailObjectsInLeaf(nRunLeaf, nRunFirst,
												  static_cast<int>(m_DetailObjects.size()) - nRunFirst);
}

void CDetailObjectSystem::LoadDetailModelDictionary(const std::vector<std::string> &names)
{
	for (const std::string &name : names)
	{
		int nModelIndex = -1;
		const modeldata_t *pModel = FindDetailModel(name.c_str(), nModelIndex);
		if (pModel && UsesVertexLitMaterials(*g_pModelInfo, pModel))
		{
			Warning("Detail prop model %s is using vertex-lit materials!\nIt must use unlit materials!\n",
					name.c_str());
			// The error model stands in for the vertex-lit one. If it is not loaded either, the
			// entry becomes null and the warning below names the original model.
			pModel = FindDetailModel("models/error.mdl", nModelIndex);
		}
		if (!pModel)
			DevWarning("Detail prop model %s is not loaded; its detail props are not drawn\n", name.c_str());
		// Every name adds an entry, even a null one, because the records refer to models by their
		// position in this table.
		m_DetailModels.push_back(pModel);
		m_DetailModelIndices.push_back(nModelIndex);
	}
}

bool CDetailObjectSystem::IsRecordUsable(const DetailObjectRecord_t &record, int nRecord, int nSpriteCount,
										 int nLeafCount) const
{
	const bool bSprite = record.m_nType != DETAIL_TYPE_MODEL;
	const int nDictionarySize = bSprite ? nSpriteCount : static_cast<int>(m_DetailModels.size());
	// The index is unsigned, so only the upper end needs a check.
	if (record.m_nDictIndex >= nDictionarySize)
	{
		DevWarning("Detail object %d: %s %d lies outside the %d-entry dictionary; skipped\n", nRecord,
				   bSprite ? "sprite" : "model", record.m_nDictIndex, nDictionarySize);
		return false;
	}
	// Summed in 64 bits, as a first style near the top of the int range plus up to 255 would
	// overflow. First 10 and count 3 end at 13, which fits 13 records exactly. With a count of 0
	// the first style is not looked at.
	const long long nStyleEnd = static_cast<long long>(record.m_nFirstStyle) + record.m_nStyleCount;
	if (record.m_nStyleCount > 0 &&
		(record.m_nFirstStyle < 0 || nStyleEnd > static_cast<long long>(m_DetailLighting.size())))
	{
		DevWarning("Detail object %d: light styles %d .. %lld lie outside the %d records; skipped\n", nRecord,
				   record.m_nFirstStyle, nStyleEnd - 1, static_cast<int>(m_DetailLighting.size()));
		return false;
	}
	if (record.m_nLeaf >= nLeafCount)
	{
		DevWarning("Detail object %d: leaf %d lies outside the level's %d leaves; skipped\n", nRecord,
				   record.m_nLeaf, nLeafCount);
		return false;
	}
	return true;
}

void CDetailObjectSystem::AddDetailObject(const DetailObjectRecord_t &record)
{
	// Read before the append, so it is the new object's own index; sprites at even indices are
	// mirrored, which varies the look of neighbours.
	const int nIndex = static_cast<int>(m_DetailObjects.size());
	CDetailModel &object = m_DetailObjects.emplace_back();
	// The dictionary index is used unchecked here; IsRecordUsable must have accepted the record
	// first.
	if (record.m_nType == DETAIL_TYPE_MODEL)
		object.InitModel(record, m_DetailModels[record.m_nDictIndex], m_DetailModelIndices[record.m_nDictIndex]);
	else
		object.InitSprite(record, nIndex % 2 == 0);
}
