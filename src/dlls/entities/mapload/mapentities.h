// The level loader: creates each entity of the level's entity text by its
// "classname", hands it its keys, and spawns parents before children.
#pragma once

class CBaseEntity;
class QAngle;
class Vector;

// The most entities one level's spawn list holds.
constexpr int NUM_ENTITIES_IN_SPAWN_LIST = 4096;

struct HierarchicalSpawn_t
{
	CBaseEntity *m_pEntity;
	int m_nDepth;
};

// What the loader asks of a point template among the level's entities: it is
// spawned after every other entity is created, collects the entities it names,
// keeps the level text of those still waiting to spawn and may have them removed.
class IMapEntityTemplate
{
public:
	virtual void CollectTemplateEntities() = 0;
	virtual int GetNumCollectedEntities() const = 0;
	virtual CBaseEntity *GetCollectedEntity(int index) const = 0;
	// Keeps the entity's block of level text, "{" to "}".
	virtual void CaptureTemplate(CBaseEntity *pEntity, const char *pszMapData, int length) = 0;
	// Whether the captured entities leave the level.
	virtual bool RemovesTemplateEntities() const = 0;
	virtual void FinishCapture() = 0;

protected:
	~IMapEntityTemplate() = default;
};

// Creates, keys and spawns every entity of the text; activates them when asked.
void MapEntity_ParseAllEntities(const char *pszMapData, bool activate = false);
// Creates the entity of the block after an opening brace and gives it its keys;
// returns where its keys end. *ppEntity is null when nothing was created. A
// block of the level's text gives its line, which a message about it names.
const char *MapEntity_ParseEntity(CBaseEntity **ppEntity, const char *pszEntData, int line = 0);
// Creates the block's class without an edict, precaches it and deletes it.
void MapEntity_PrecacheEntity(const char *pszEntData);
// Orders the list parents first (depth, then class priority), attaches parents,
// spawns every entry and, when asked, activates them.
void MapEntity_SpawnHierarchicalList(int count, HierarchicalSpawn_t *pSpawnList, bool activate);
// The unit direction of a level editor's yaw and pitch: yaw -1 is straight up,
// -2 straight down; a zero yaw or pitch takes the angles' own.
void UTIL_DirectionFromMapAngles(const QAngle &angles, float yaw, float pitch, Vector &direction);
