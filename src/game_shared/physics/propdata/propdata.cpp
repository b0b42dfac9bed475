/*
 * Loads shared prop data at level start and writes it onto breakable entities. ParseModelPropData
 * finds the model's own block and hands it to ApplyPropSection, which first follows the "base"
 * name into the loaded file through ApplyBaseSection, and so on down the chain. The deepest base
 * is written first and each nearer section overrides it, because a missing key falls back to the
 * entity's current value. The loaded tree serves the base lookups, while chunk sets are copied out
 * of it for PickBreakableChunkModel.
 */
#include "game_shared/physics/propdata/propdata.h"

#include "game_shared/physics/propdata/propdataservices.h"
#include "game_shared/physics/propdata/propinteractions.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
constexpr const char *PROPDATA_FILE_NAME = "scripts/propdata.txt";

// The collision box's volume with its thinnest axis counted as 1, over 1024.
int PropDataMaxPieceSize(const Vector &size)
{
	// A box of 64 by 32 by 8 gives 64 * 32 * 1 / 1024 = 2, while 16 by 16 by 4 gives 0.25, floored
	// to 0. The result later serves as the highest chunk index to pick.
	int smallest = 0;
	for (int axis = 1; axis < 3; ++axis)
	{
		if (size[axis] <= size[smallest])
			smallest = axis;
	}
	Vector scaled = size;
	scaled[smallest] = 1.0f;
	return FloatToIntTruncated(std::floor(scaled.x * scaled.y * scaled.z / 1024.0f));
}

void ApplyPropDataHealth(CBaseEntity *pEntity, IBreakableWithPropData *pBreakable, KeyValues *pSection)
{
	pEntity->SetHealth(pSection->GetInt("health", pEntity->GetHealth()));
	pBreakable->SetExplosionDamage(pSection->GetFloat("explosive_damage", pBreakable->GetExplosionDamage()));
	pBreakable->SetExplosionRadius(pSection->GetFloat("explosive_radius", pBreakable->GetExplosionRadius()));
	// The resulting health is tested, not the key, so health the entity already had also opens it
	// to impact damage.
	if (pEntity->GetHealth() != 0)
		PropDataAllowPhysicsDamage(pEntity);
}

void ApplyPropDataFlags(IBreakableWithPropData *pBreakable, KeyValues *pSection)
{
	// Here -1 stands for a missing key and leaves the entity's flag alone, so a section can turn
	// off what its base turned on. Values are cut to whole numbers: 0.5 counts as off.
	const int blocksLOS = FloatToIntTruncated(pSection->GetFloat("blockLOS", -1.0f));
	if (blocksLOS != -1)
		pBreakable->SetBlocksLOSFromPropData(blocksLOS != 0);
	const int walkable = FloatToIntTruncated(pSection->GetFloat("AIWalkable", -1.0f));
	if (walkable != -1)
		pBreakable->SetAIWalkableFromPropData(walkable != 0);
}

void ApplyPropDataDamage(IBreakableWithPropData *pBreakable, KeyValues *pSection)
{
	// The name is pooled because the key-value tree it comes from may be destroyed while the
	// entity still uses it.
	if (KeyValues *pTable = pSection->FindKey("damage_table"))
		pBreakable->SetPhysicsDamageTableName(PropDataPooledName(pTable->GetString()));
	pBreakable->SetPhysicsMode(pSection->GetInt("physicsmode", pBreakable->GetPhysicsMode()));
	pBreakable->SetBulletDamageScale(pSection->GetFloat("dmg.bullets", pBreakable->GetBulletDamageScale()));
	pBreakable->SetClubDamageScale(pSection->GetFloat("dmg.club", pBreakable->GetClubDamageScale()));
	pBreakable->SetExplosiveDamageScale(pSection->GetFloat("dmg.explosive", pBreakable->GetExplosiveDamageScale()));
}

void ApplyPropDataChunks(CBaseEntity *pEntity, IBreakableWithPropData *pBreakable, KeyValues *pSection)
{
	if (KeyValues *pSet = pSection->FindKey("breakable_model"))
		pBreakable->SetBreakModelSet(PropDataPooledName(pSet->GetString()));
	pBreakable->SetBreakSkin(pSection->GetInt("breakable_skin", pBreakable->GetBreakSkin()));
	pBreakable->SetBreakPieceCount(pSection->GetInt("breakable_count", pBreakable->GetBreakPieceCount()));
	// No key sets this; it follows from the entity's collision box, so the box must have its size
	// before prop data is applied.
	pBreakable->SetMaxBreakPieceSize(PropDataMaxPieceSize(pEntity->CollisionProp()->OBBSize()));
}
} // namespace

CPropData::~CPropData()
{
	Shutdown();
}

void CPropData::LevelInitPreEntity()
{
	LoadPropDataFile();
}

void CPropData::Shutdown()
{
	// Clearing the pointer and the flag makes a second call harmless, which matters because both
	// the loader and the destructor call this.
	if (m_pFile)
		m_pFile->Destroy();
	m_pFile = nullptr;
	m_bLoaded = false;
}

void CPropData::LoadPropDataFile()
{
	Shutdown();
	// Shutdown leaves the chunk sets in place, so they are emptied here; otherwise each level
	// would append the same sets again.
	m_ChunkSets.clear();
	auto *pFile = new KeyValues("PropDatafile");
	if (!g_pFileSystem || !pFile->LoadFromFile(g_pFileSystem, PROPDATA_FILE_NAME))
	{
		pFile->Destroy();
		return;
	}
	m_pFile = pFile;
	m_bLoaded = true;
	if (KeyValues *pChunks = FindSection("BreakableModels"))
		ReadChunkSets(pChunks);
}

void CPropData::ReadChunkSets(KeyValues *pBreakableModels)
{
	for (KeyValues *pSet = pBreakableModels->GetFirstSubKey(); pSet; pSet = pSet->GetNextKey())
	{
		ChunkSet_t set{pSet->GetName(), {}};
		for (KeyValues *pModel = pSet->GetFirstSubKey(); pModel; pModel = pModel->GetNextKey())
		{
			// The key's name is the model path; its value is not read. Precaching here readies
			// each model before a prop breaks.
			set.m_Models.emplace_back(pModel->GetName());
			CBaseEntity::PrecacheModel(pModel->GetName());
		}
		m_ChunkSets.push_back(std::move(set));
	}
}

KeyValues *CPropData::FindSection(const char *pszName) const
{
	// The root node is itself the first section and the others are its siblings, so the walk
	// starts at the root and not at its children.
	for (KeyValues *pSection = m_pFile; pSection; pSection = pSection->GetNextKey())
	{
		if (!strcasecmp(pSection->GetName(), pszName))
			return pSection;
	}
	return nullptr;
}

bool CPropData::CanEnterBase(CBaseEntity *pEntity, const char *pszName) const
{
	// If A is based on B and B on A, the chain holds both when A comes up again, and the recursion
	// stops there.
	const bool bLoop = std::any_of(m_BaseChain.begin(), m_BaseChain.end(),
								   [pszName](const std::string &name) { return !strcasecmp(name.c_str(), pszName); });
	if (!bLoop && static_cast<int>(m_BaseChain.size()) < PROPDATA_MAX_BASE_DEPTH)
		return true;
	Warning("%s '%s': the prop data base '%s' %s; its data is not applied.\n", pEntity->GetClassname(),
			STRING(pEntity->GetModelName()), pszName,
			bLoop ? "names a section of its own base chain" : "lies deeper than 16 bases");
	return false;
}

int CPropData::ApplyPropSection(CBaseEntity *pEntity, KeyValues *pSection, KeyValues *pBlockSource)
{
	auto *pBreakable = dynamic_cast<IBreakableWithPropData *>(pEntity);
	if (!pBreakable)
		return PROPDATA_BAD;
	int baseResult = PROPDATA_APPLIED;
	const char *pszBase = pSection->GetString("base", "");
	if (*pszBase)
	{
		baseResult = ApplyBaseSection(pEntity, pszBase);
		// A failed base ends the section before any of its own keys are written, and the failure
		// passes up the whole chain.
		if (baseResult == PROPDATA_NONE || baseResult == PROPDATA_BAD)
			return baseResult;
	}
	ApplyPropDataFlags(pBreakable, pSection);
	ApplyPropDataDamage(pBreakable, pSection);
	// Entities that keep their map health also keep their explosion damage and radius, as all
	// three are set together.
	if (!PropDataKeepsMapHealth(pEntity))
		ApplyPropDataHealth(pEntity, pBreakable, pSection);
	ApplyPropDataChunks(pEntity, pBreakable, pSection);
	ApplyPropInteractions(pBreakable, pBlockSource);
	// Permission to be static is inherited: a section with "allowstatic" 0 cannot withdraw what
	// its base granted.
	if (baseResult == PROPDATA_APPLIED_ALLOW_STATIC || pSection->GetInt("allowstatic", 0) != 0)
		return PROPDATA_APPLIED_ALLOW_STATIC;
	return PROPDATA_APPLIED;
}

int CPropData::ApplyBaseSection(CBaseEntity *pEntity, const char *pszName)
{
	if (!m_bLoaded)
		return PROPDATA_NONE;
	auto *pBreakable = dynamic_cast<IBreakableWithPropData *>(pEntity);
	if (!pBreakable)
		return PROPDATA_BAD;
	KeyValues *pSection = FindSection(pszName);
	if (!pSection)
	{
		Warning("%s '%s' has a base specified as '%s', but there is no matching entry in propdata.txt.\n",
				pEntity->GetClassname(), STRING(pEntity->GetModelName()), pszName);
		return PROPDATA_BAD;
	}
	if (!CanEnterBase(pEntity, pszName))
		return PROPDATA_BAD;
	// Set before the recursion, so the nearest base is recorded: if the model names B and B names
	// C, B stays. A name already present is kept.
	if (pBreakable->GetBasePropDataName() == STRING_NONE)
		pBreakable->SetBasePropDataName(PropDataPooledName(pSection->GetName()));
	// The name stays on the chain only while its section is applied. Every push needs its pop, or
	// later entities would meet false loops.
	m_BaseChain.emplace_back(pszName);
	const int result = ApplyPropSection(pEntity, pSection, pSection->GetFirstSubKey());
	m_BaseChain.pop_back();
	return result;
}

const char *CPropData::PickBreakableChunkModel(const char *pszPrefix, int maxIndex)
{
	if (!m_bLoaded)
		return nullptr;
	const size_t prefixLength = strlen(pszPrefix);
	for (const ChunkSet_t &set : m_ChunkSets)
	{
		// This comparison respects case, unlike the section lookup.
		if (strncmp(set.m_Name.c_str(), pszPrefix, prefixLength))
			continue;
		// The first set named so decides, even when it lists no model.
		if (set.m_Models.empty())
			return nullptr;
		int upper = static_cast<int>(set.m_Models.size()) - 1;
		// With five models, a maxIndex of 2 picks among the first three and one of 9 among all
		// five. Negative values other than -1 give the first model.
		if (maxIndex != -1 && maxIndex < upper)
			upper = std::max(maxIndex, 0);
		// The pointer belongs to the stored set and is valid only until the data file is loaded
		// again.
		return set.m_Models[EngineRandomInt(0, upper)].c_str();
	}
	return nullptr;
}

namespace
{
// Made with the library, so that it hears the first level's start.
CPropData g_PropDataSystem;
} // namespace

CPropData &PropData()
{
	return g_PropDataSystem;
}

int ParseModelPropData(CBaseEntity *pEntity)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(pEntity->GetModelIndex()) : nullptr;
	const char *pszText = pModel ? g_pModelInfo->GetModelKeyValueText(pModel) : nullptr;
	if (!pszText || !*pszText)
		return PROPDATA_NONE;
	auto *pTree = new KeyValues("");
	int result = PROPDATA_NONE;
	if (pTree->LoadFromBuffer(g_pModelInfo->GetModelName(pModel), pszText))
	{
		// The search ends at the first "prop_data" block that gives a result. One that yields
		// PROPDATA_NONE, because its base needs a data file that did not load, lets it go on.
		for (KeyValues *pBlock = pTree; pBlock && result == PROPDATA_NONE; pBlock = pBlock->GetNextKey())
		{
			if (!strcasecmp(pBlock->GetName(), "prop_data"))
				result = PropData().ApplyPropSection(pEntity, pBlock, pTree);
		}
	}
	pTree->Destroy();
	return result;
}
