// CLevel: a level made ready for the engine from its file: the world's brushes,
// one inline model "*1", "*2", ... per brush entity, and the entity text the game
// reads, in which each brush entity's "model" key names its inline model. The
// brushes of "func_water_volume" entities are part of the world instead, and
// "prop_static" entities are the level's static props: models placed for good
// that the game never sees as entities.
#pragma once

#include "engine/level/brushmodel.h"
#include "engine/level/mapfile.h"

#include <memory>
#include <string>
#include <vector>

// The brushes of one brush entity, kept around the entity's "origin".
struct InlineModel_t
{
	std::string m_Name;
	int m_nEntity;
	Vector m_vecOrigin;
	CBrushModel m_Brushes;
};

// A studio model the level places for good: drawn and collided with as part of
// the world. "solid" "0" makes it one that nothing collides with.
struct StaticProp_t
{
	std::string m_ModelName;
	Vector m_vecOrigin;
	QAngle m_angRotation;
	bool m_bSolid;
	// The line of the prop's entity in the level file.
	int m_nLine;
};

// Whether entities of the class are the level's static props ("prop_static",
// in any case), which the level keeps and the game never sees.
bool IsStaticPropClass(const char *pszClassName);

class CLevel
{
public:
	// Builds the level "name" from a parsed file; null with the line and reason
	// of the first fault when the file's entities do not make a level.
	static std::unique_ptr<CLevel> Build(const std::string &name, CMapFile &&file, int &errorLine,
										 std::string &error);

	// "demo" for maps/demo.map.
	const std::string &Name() const { return m_Name; }
	// The world's model name, "maps/demo.map".
	const std::string &WorldModelName() const { return m_WorldModelName; }
	const CBrushModel &World() const { return m_World; }
	const std::vector<InlineModel_t> &InlineModels() const { return m_InlineModels; }
	const std::vector<MapEntity_t> &Entities() const { return m_Entities; }
	const std::vector<StaticProp_t> &StaticProps() const { return m_StaticProps; }
	// Plain key/value blocks, one per entity, as the game's level loader reads them;
	// each block's '{' and each key stand on their line of the level file.
	const std::string &EntityText() const { return m_EntityText; }

private:
	CLevel() = default;
	bool CheckEntities(int &errorLine, std::string &error) const;
	static bool CheckWaterVolume(const MapEntity_t &entity, int &errorLine, std::string &error);
	bool BuildStaticProps(int &errorLine, std::string &error);
	bool BuildModels(int &errorLine, std::string &error);
	void BuildEntityText();

	std::string m_Name;
	std::string m_WorldModelName;
	std::vector<MapEntity_t> m_Entities;
	CBrushModel m_World;
	std::vector<InlineModel_t> m_InlineModels;
	std::vector<StaticProp_t> m_StaticProps;
	std::string m_EntityText;
};
