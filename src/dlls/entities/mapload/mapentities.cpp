#include "dlls/entities/mapload/mapentities.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/asciicase.h"
#include "dlls/entities/util/editorlink.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/templates/templateregistry.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct ClassPriority_t
{
	const char *m_pszClassName;
	int m_nPriority;
};

constexpr ClassPriority_t CLASS_PRIORITIES[] = {
	{"func_wall", 10},
	{"scripted_sequence", 9},
	{"phys_hinge", 8},
	{"phys_ballsocket", 8},
	{"phys_slideconstraint", 8},
	{"phys_constraint", 8},
	{"phys_pulleyconstraint", 8},
	{"phys_lengthconstraint", 8},
	{"phys_ragdollconstraint", 8},
	{"info_mass_center", 8},
	{"prop_physics", 7},
};

int ClassPriority(const CBaseEntity *pEntity)
{
	const char *pszClassName = pEntity->GetClassname();
	int first = AsciiToLower(*pszClassName);
	for (const ClassPriority_t &entry : CLASS_PRIORITIES)
	{
		if (entry.m_pszClassName[0] == first && Q_stricmp(pszClassName, entry.m_pszClassName) == 0)
			return entry.m_nPriority;
	}
	return -1;
}

// " (maps/NAME.map:LINE)" of the running level, for a message about its text;
// "" without a line or a level name. The engine gives the level's text with
// each entity and key on its line of the level file.
std::string LevelLocation(int line)
{
	const char *pszMapName = g_pFrameState ? g_pFrameState->m_pszMapName : nullptr;
	if (line <= 0 || !pszMapName || !*pszMapName)
		return "";
	return std::string(" (maps/") + pszMapName + ".map:" + std::to_string(line) + ")";
}

// Counts lines forward through the level text; positions only ever grow.
class CLineCounter
{
public:
	explicit CLineCounter(const char *pszText) : m_pszPos(pszText) {}
	int LineOf(const char *pszPos)
	{
		for (; m_pszPos < pszPos && *m_pszPos; ++m_pszPos)
			m_nLine += *m_pszPos == '\n' ? 1 : 0;
		return m_nLine;
	}

private:
	const char *m_pszPos;
	int m_nLine = 1;
};

// Parent lookups of one spawn list. Plain names are found through an index of
// the first entity of each pooled name (pooled names are equal exactly when their
// texts are equal ignoring case); wildcards and procedural names are searched.
class CParentFinder
{
public:
	CBaseEntity *Find(string_t parentName)
	{
		if (parentName == STRING_NONE)
			return nullptr;
		const char *pszName = STRING(parentName);
		if (pszName[0] == '!' || strchr(pszName, '*'))
			return gEntList.FindEntityByName(nullptr, pszName);
		if (!m_bIndexed)
			BuildIndex();
		auto it = m_FirstByName.find(pszName);
		return it == m_FirstByName.end() ? nullptr : it->second;
	}

	// Depth 1 without a parent; 1 + the parent's depth otherwise. A loop of
	// parent names counts as no parent where it closes.
	int Depth(CBaseEntity *pEntity)
	{
		auto known = m_Depths.find(pEntity);
		if (known != m_Depths.end())
			return known->second > 0 ? known->second : 1;
		std::vector<CBaseEntity *> chain;
		CBaseEntity *pCurrent = pEntity;
		int baseDepth = 0;
		while (pCurrent)
		{
			auto it = m_Depths.find(pCurrent);
			if (it != m_Depths.end())
			{
				baseDepth = it->second > 0 ? it->second : 0;
				break;
			}
			m_Depths[pCurrent] = 0;
			chain.push_back(pCurrent);
			pCurrent = Find(pCurrent->GetParentName());
		}
		for (auto it = chain.rbegin(); it != chain.rend(); ++it)
			m_Depths[*it] = ++baseDepth;
		return m_Depths[pEntity];
	}

private:
	void BuildIndex()
	{
		m_bIndexed = true;
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		{
			if (pEntity->GetEntityName() != STRING_NONE)
				m_FirstByName.emplace(STRING(pEntity->GetEntityName()), pEntity);
		}
	}

	bool m_bIndexed = false;
	std::unordered_map<const char *, CBaseEntity *> m_FirstByName;
	std::unordered_map<CBaseEntity *, int> m_Depths;
};

void ComputeSpawnDepths(int count, HierarchicalSpawn_t *pSpawnList, CParentFinder &finder)
{
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = pSpawnList[i].m_pEntity;
		if (!pEntity || pEntity->IsDormant())
			pSpawnList[i].m_nDepth = 1;
		else
			pSpawnList[i].m_nDepth = finder.Depth(pEntity);
	}
}

void SortSpawnList(int count, HierarchicalSpawn_t *pSpawnList)
{
	std::vector<int> priorities(static_cast<size_t>(count));
	std::vector<int> order(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i)
	{
		order[i] = i;
		priorities[i] = pSpawnList[i].m_pEntity ? ClassPriority(pSpawnList[i].m_pEntity) : -1;
	}
	std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
		if (pSpawnList[a].m_nDepth != pSpawnList[b].m_nDepth)
			return pSpawnList[a].m_nDepth < pSpawnList[b].m_nDepth;
		return priorities[a] > priorities[b];
	});
	std::vector<HierarchicalSpawn_t> sorted(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i)
		sorted[i] = pSpawnList[order[i]];
	std::copy(sorted.begin(), sorted.end(), pSpawnList);
}

void AttachParents(int count, HierarchicalSpawn_t *pSpawnList, CParentFinder &finder)
{
	for (int i = count - 1; i >= 0; --i)
	{
		CBaseEntity *pEntity = pSpawnList[i].m_pEntity;
		if (!pEntity)
			continue;
		CBaseEntity *pParent = finder.Find(pEntity->GetParentName());
		if (pParent && pParent->edict())
			pEntity->SetParent(pParent, -1);
	}
}

// A failed entity and those removed with it stay in the delete list: others may
// still point at them until the frame (or the level load) frees the list.
void SpawnList(int count, HierarchicalSpawn_t *pSpawnList)
{
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = pSpawnList[i].m_pEntity;
		if (!pEntity || DispatchSpawn(pEntity) >= 0)
			continue;
		for (int j = i + 1; j < count; ++j)
		{
			if (pSpawnList[j].m_pEntity && pSpawnList[j].m_pEntity->IsMarkedForDeletion())
				pSpawnList[j].m_pEntity = nullptr;
		}
		pSpawnList[i].m_pEntity = nullptr;
	}
}

void ActivateList(int count, const HierarchicalSpawn_t *pSpawnList)
{
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = pSpawnList[i].m_pEntity;
		if (pEntity && !pEntity->IsMarkedForDeletion())
		{
			CScopedCacheLock lock;
			pEntity->Activate();
		}
	}
}

// An entity block read pair by pair, as the entity reads it: where its text
// ends (past the brace closing its pairs; null when the text ends first) and
// whether a token was longer than a token buffer. A value is never a brace
// that opens or closes a block, whatever its text.
struct BlockScan_t
{
	const char *m_pszEnd;
	bool m_bOverlongToken;
};

BlockScan_t ScanBlock(const char *pszBlock)
{
	CEntityMapData data(pszBlock);
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	for (bool bMore = data.GetFirstKey(key, value); bMore; bMore = data.GetNextKey(key, value))
	{
	}
	return {MapEntity_SkipToEnd(data.CurrentBufferPosition()), data.HadOverlongToken()};
}

// Deletes an entity the loader refuses and clears its queue.
void DropEntity(CBaseEntity *pEntity)
{
	UTIL_Remove(pEntity);
	gEntList.CleanupDeleteList();
}

// Where an entity's block of level text lies, its opening brace included.
struct BlockText_t
{
	const char *m_pszStart;
	int m_nLength;
};

// The block that begins just before pszBlock (its '{') and ends at pszEnd
// (the whole rest of the text when null).
BlockText_t BlockTextOf(const char *pszBlock, const char *pszEnd)
{
	const char *pszStart = pszBlock - 1;
	const size_t length = pszEnd ? static_cast<size_t>(pszEnd - pszStart) : strlen(pszStart);
	return {pszStart, static_cast<int>(length)};
}

// Spawns each point template, then has it capture the entities it names that
// are still waiting in the spawn list, removing those it takes out of the level.
void CaptureTemplates(const std::vector<CBaseEntity *> &templates, HierarchicalSpawn_t *pSpawnList,
					  const std::vector<BlockText_t> &blocks)
{
	std::unordered_map<CBaseEntity *, size_t> waiting;
	for (size_t i = 0; i < blocks.size(); ++i)
		waiting.emplace(pSpawnList[i].m_pEntity, i);
	for (CBaseEntity *pEntity : templates)
	{
		if (DispatchSpawn(pEntity) < 0)
		{
			DropEntity(pEntity);
			continue;
		}
		auto *pTemplate = dynamic_cast<IMapEntityTemplate *>(pEntity);
		pTemplate->CollectTemplateEntities();
		for (int i = 0; i < pTemplate->GetNumCollectedEntities(); ++i)
		{
			CBaseEntity *pCaptured = pTemplate->GetCollectedEntity(i);
			auto found = pCaptured ? waiting.find(pCaptured) : waiting.end();
			if (found == waiting.end())
				continue;
			const BlockText_t &block = blocks[found->second];
			pTemplate->CaptureTemplate(pCaptured, block.m_pszStart, block.m_nLength);
			if (!pTemplate->RemovesTemplateEntities())
				continue;
			pSpawnList[found->second].m_pEntity = nullptr;
			waiting.erase(found);
			DropEntity(pCaptured);
		}
		pTemplate->FinishCapture();
	}
}
} // namespace

const char *MapEntity_ParseEntity(CBaseEntity **ppEntity, const char *pszEntData, int line)
{
	*ppEntity = nullptr;
	CEntityMapData entityData(pszEntData);
	char className[MAPKEY_MAXLENGTH];
	if (!entityData.ExtractValue("classname", className))
		return nullptr;

	TakePendingEdict();
	IServerNetworkable *pNetworkable = EntityFactoryDictionary()->Create(className);
	if (!pNetworkable)
	{
		Warning("Can't init %s%s\n", className, LevelLocation(line).c_str());
		return pszEntData;
	}
	CBaseEntity *pEntity = pNetworkable->GetBaseEntity();
	pEntity->ParseMapData(&entityData);
	*ppEntity = pEntity;
	return entityData.CurrentBufferPosition();
}

void MapEntity_PrecacheEntity(const char *pszEntData)
{
	CEntityMapData entityData(pszEntData);
	char className[MAPKEY_MAXLENGTH];
	if (!entityData.ExtractValue("classname", className))
	{
		Warning("MapEntity_PrecacheEntity: classname missing from entity\n");
		return;
	}
	CBaseEntity *pEntity = CreateEntityByName(className);
	if (!pEntity)
		return;
	pEntity->ParseMapData(&entityData);
	pEntity->Precache();
	UTIL_RemoveImmediate(pEntity);
}

void MapEntity_SpawnHierarchicalList(int count, HierarchicalSpawn_t *pSpawnList, bool activate)
{
	CParentFinder finder;
	ComputeSpawnDepths(count, pSpawnList, finder);
	SortSpawnList(count, pSpawnList);
	if (g_pEngineServer && g_pEngineServer->IsInEditMode())
	{
		for (int i = 0; i < count; ++i)
		{
			if (pSpawnList[i].m_pEntity)
				EditorLink_RecordSpawnPosition(pSpawnList[i].m_pEntity);
		}
	}
	AttachParents(count, pSpawnList, finder);
	SpawnList(count, pSpawnList);
	if (activate)
		ActivateList(count, pSpawnList);
}

void UTIL_DirectionFromMapAngles(const QAngle &angles, float yaw, float pitch, Vector &direction)
{
	if (yaw == -1.0f)
	{
		direction = Vector(0, 0, 1);
		return;
	}
	if (yaw == -2.0f)
	{
		direction = Vector(0, 0, -1);
		return;
	}
	constexpr float DEGREES_TO_RADIANS = 3.14159265358979323846f / 180.0f;
	float yawRadians = (yaw == 0.0f ? angles.y : yaw) * DEGREES_TO_RADIANS;
	float pitchRadians = (pitch == 0.0f ? angles.x : pitch) * DEGREES_TO_RADIANS;
	direction = Vector(std::cos(yawRadians) * std::cos(pitchRadians), std::sin(yawRadians) * std::cos(pitchRadians),
					   std::sin(pitchRadians));
}

void MapEntity_ParseAllEntities(const char *pszMapData, bool activate)
{
	auto spawnList = std::make_unique<HierarchicalSpawn_t[]>(NUM_ENTITIES_IN_SPAWN_LIST);
	int count = 0;
	std::vector<BlockText_t> blocks;
	std::vector<CBaseEntity *> templates;
	CLineCounter lines(pszMapData);
	char token[MAPKEY_MAXLENGTH];
	bool reportedStray = false;

	const char *pszPos = pszMapData;
	while ((pszPos = MapEntity_ParseToken(pszPos, token)) != nullptr)
	{
		if (token[0] != '{')
		{
			const int strayLine = lines.LineOf(pszPos);
			if (!reportedStray)
				Warning("MapEntity_ParseAllEntities: found %s when expecting { (line %d); skipped%s\n", token,
						strayLine, LevelLocation(strayLine).c_str());
			reportedStray = true;
			continue;
		}
		reportedStray = false;
		const char *pszBlock = pszPos;
		int line = lines.LineOf(pszBlock);

		const BlockScan_t scan = ScanBlock(pszBlock);
		CEntityMapData blockData(pszBlock);
		char className[MAPKEY_MAXLENGTH];
		if (!blockData.ExtractValue("classname", className))
		{
			Warning("classname missing from entity at line %d; skipped%s\n", line, LevelLocation(line).c_str());
			pszPos = scan.m_pszEnd;
			continue;
		}

		if (scan.m_bOverlongToken)
		{
			Warning("Entity %s at line %d holds a text longer than %d characters; skipped%s\n", className, line,
					MAPKEY_MAXLENGTH - 1, LevelLocation(line).c_str());
			pszPos = scan.m_pszEnd;
			continue;
		}

		CBaseEntity *pEntity = nullptr;
		MapEntity_ParseEntity(&pEntity, pszBlock, line);
		if (pEntity && pEntity->IsTemplate())
		{
			const BlockText_t block = BlockTextOf(pszBlock, scan.m_pszEnd);
			RegisterTemplateEntity(pEntity, block.m_pszStart, block.m_nLength);
			DropEntity(pEntity);
		}
		else if (pEntity && dynamic_cast<CWorld *>(pEntity))
		{
			pEntity->m_iParent = STRING_NONE;
			DispatchSpawn(pEntity);
		}
		else if (pEntity && count >= NUM_ENTITIES_IN_SPAWN_LIST)
		{
			Warning("Entity %s at line %d is beyond the level's %d entities; skipped%s\n", className, line,
					NUM_ENTITIES_IN_SPAWN_LIST, LevelLocation(line).c_str());
			DropEntity(pEntity);
		}
		else if (pEntity && dynamic_cast<IMapEntityTemplate *>(pEntity))
		{
			templates.push_back(pEntity);
		}
		else if (pEntity)
		{
			spawnList[count++] = HierarchicalSpawn_t{pEntity, 0};
			blocks.push_back(BlockTextOf(pszBlock, scan.m_pszEnd));
		}
		pszPos = scan.m_pszEnd;
	}

	CaptureTemplates(templates, spawnList.get(), blocks);
	MapEntity_SpawnHierarchicalList(count, spawnList.get(), activate);
	// No frame runs while a level loads: the entities that failed go now.
	gEntList.CleanupDeleteList();
}
