/*
 * Turns the entities of a parsed level file into a CLevel, or gives the line and reason of the
 * fault that stops it. Build takes the entities over, checks them, sorts their brushes into the
 * world and the inline models, collects the static props and writes the game's entity text last.
 * The order matters: the later steps rely on a first entity that is the world, and the text needs
 * the inline models' names and the world's bounds. Water volumes and static props are left out of
 * that text.
 */
#include "engine/level/level.h"

#include "engine/level/vectortext.h"
#include "interfaces/contents.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr const char *WORLD_CLASS = "worldspawn";
constexpr const char *WATER_VOLUME_CLASS = "func_water_volume";
constexpr const char *STATIC_PROP_CLASS = "prop_static";

// Compares without regard to case; an entity with no "classname" is of no class.
bool IsClass(const MapEntity_t &entity, const char *pszClassName)
{
	const char *pszClass = entity.ValueForKey("classname");
	return pszClass && Q_stricmp(pszClass, pszClassName) == 0;
}

bool IsWorld(const MapEntity_t &entity)
{
	return IsClass(entity, WORLD_CLASS);
}

// A water volume's brushes join the world's collision; the game never sees the entity.
bool IsWaterVolume(const MapEntity_t &entity)
{
	return IsClass(entity, WATER_VOLUME_CLASS);
}

// A static prop is the level's, not the game's: the game never sees the entity.
bool IsStaticPropEntity(const MapEntity_t &entity)
{
	const char *pszClass = entity.ValueForKey("classname");
	return pszClass && IsStaticPropClass(pszClass);
}

// The key's three numbers, left as they are when the key is missing.
bool ReadStaticPropVector(const MapEntity_t &entity, const char *pszKey, Vector &value, std::string &error)
{
	const char *pszValue = entity.ValueForKey(pszKey);
	if (!pszValue || ParseVectorText(pszValue, value))
		return true;
	error = std::string("\"") + pszKey + "\" \"" + pszValue + "\" is not three numbers";
	return false;
}

std::string PairText(const std::string &key, const std::string &value)
{
	return "\"" + key + "\" \"" + value + "\"";
}

// The game's entity text written with each entity's '{' and each key on the
// line the level file has them, so that a line the game names in a message is
// the file's line.
class CLineKeptText
{
public:
	// Puts the piece on the line, or after the last piece when that is past it.
	void Put(int line, const std::string &piece)
	{
		if (m_nLine < line)
		{
			m_Text.append(static_cast<size_t>(line - m_nLine), '\n');
			m_nLine = line;
		}
		else if (!m_Text.empty() && m_Text.back() != '\n')
			m_Text += ' ';
		m_Text += piece;
		// A piece may itself hold newlines, inside a quoted value for instance; uncounted, they
		// would push all later pieces below their lines.
		m_nLine += static_cast<int>(std::count(piece.begin(), piece.end(), '\n'));
	}
	// Puts the piece after the last one.
	void Put(const std::string &piece) { Put(0, piece); }
	// Moves the text out, so the object is not to be written to afterwards.
	std::string Take() { return std::move(m_Text) + "\n"; }

private:
	std::string m_Text;
	int m_nLine = 1;
};
} // namespace

bool IsStaticPropClass(const char *pszClassName)
{
	return Q_stricmp(pszClassName, STATIC_PROP_CLASS) == 0;
}

std::unique_ptr<CLevel> CLevel::Build(const std::string &name, CMapFile &&file, int &errorLine, std::string &error)
{
	std::unique_ptr<CLevel> pLevel(new CLevel());
	pLevel->m_Name = name;
	pLevel->m_WorldModelName = "maps/" + name + ".map";
	pLevel->m_Entities = file.TakeEntities();
	// The chain stops at the first step that fails, which leaves that step's line and reason in
	// place. The half-built level is freed on the return.
	if (!pLevel->CheckEntities(errorLine, error) || !pLevel->BuildModels(errorLine, error) ||
		!pLevel->BuildStaticProps(errorLine, error))
		return nullptr;
	pLevel->BuildEntityText();
	return pLevel;
}

bool CLevel::CheckEntities(int &errorLine, std::string &error) const
{
	if (m_Entities.empty())
	{
		errorLine = 1;
		error = "the level has no entities; the first must be the world (\"worldspawn\")";
		return false;
	}
	for (size_t i = 0; i < m_Entities.size(); ++i)
	{
		const MapEntity_t &entity = m_Entities[i];
		// Set before the checks so that each fault below carries the entity's line. It is
		// therefore written even when the level passes, and means something only on failure.
		errorLine = entity.m_nLine;
		const char *pszClass = entity.ValueForKey("classname");
		if (!pszClass)
		{
			error = "the entity has no \"classname\"";
			return false;
		}
		if (i == 0 && !IsWorld(entity))
		{
			error = std::string("the first entity must be the world (\"worldspawn\"), found \"") + pszClass + "\"";
			return false;
		}
		if (i > 0 && IsWorld(entity))
		{
			error = "a level has one \"worldspawn\"; the first is at line " + std::to_string(m_Entities[0].m_nLine);
			return false;
		}
		const char *pszModel = entity.ValueForKey("model");
		// Names such as "*1" are given out by BuildModels to entities with brushes. An entity
		// without brushes that names one would reach the game pointing at another entity's model,
		// or at none.
		if (i > 0 && entity.m_Brushes.empty() && pszModel && pszModel[0] == '*')
		{
			error = std::string("\"model\" \"") + pszModel + "\" names a brush model, but the entity has no brushes";
			return false;
		}
		if (IsWaterVolume(entity) && !CheckWaterVolume(entity, errorLine, error))
			return false;
	}
	return true;
}

// Sets errorLine only for a fault in a single brush; a volume without brushes keeps the entity's
// line the caller has set.
bool CLevel::CheckWaterVolume(const MapEntity_t &entity, int &errorLine, std::string &error)
{
	if (entity.m_Brushes.empty())
	{
		error = std::string("\"") + WATER_VOLUME_CLASS + "\" has no brushes";
		return false;
	}
	for (const MapBrush_t &brush : entity.m_Brushes)
	{
		// Contents are bit flags, so a brush may have others besides water.
		if (!(brush.m_Brush.Contents() & CONTENTS_WATER))
		{
			errorLine = brush.m_nLine;
			error = std::string("a brush of \"") + WATER_VOLUME_CLASS + "\" needs \"contents water\"";
			return false;
		}
	}
	return true;
}

bool CLevel::BuildModels(int &errorLine, std::string &error)
{
	std::vector<CBrush> worldBrushes;
	for (const MapEntity_t &entity : m_Entities)
	{
		// The first entity is the world, which CheckEntities has made sure of. The brushes are
		// copied, so the entities keep their own for later readers.
		if (&entity != &m_Entities[0] && !IsWaterVolume(entity))
			continue;
		for (const MapBrush_t &brush : entity.m_Brushes)
			worldBrushes.push_back(brush.m_Brush);
	}
	m_World = CBrushModel(std::move(worldBrushes));

	for (size_t i = 1; i < m_Entities.size(); ++i)
	{
		const MapEntity_t &entity = m_Entities[i];
		// Water volumes have already given their brushes to the world. A static prop with brushes
		// is skipped here and refused by BuildStaticProps, which runs next.
		if (entity.m_Brushes.empty() || IsWaterVolume(entity) || IsStaticPropEntity(entity))
			continue;
		Vector origin(0.0f, 0.0f, 0.0f);
		const char *pszOrigin = entity.ValueForKey("origin");
		if (pszOrigin && !ParseVectorText(pszOrigin, origin))
		{
			errorLine = entity.m_nLine;
			error = std::string("\"origin\" \"") + pszOrigin + "\" is not three numbers";
			return false;
		}
		std::vector<CBrush> brushes;
		for (const MapBrush_t &brush : entity.m_Brushes)
		{
			brushes.push_back(brush.m_Brush);
			brushes.back().Translate(origin);
		}
		InlineModel_t model;
		// Names count the models, not the entities. If only entities 2 and 4 have brushes of their
		// own, they get "*1" and "*2". The list stays in rising order of m_nEntity, which
		// BuildEntityText depends on.
		model.m_Name = std::string(1, '*');
		model.m_Name += std::to_string(m_InlineModels.size() + 1);
		model.m_nEntity = static_cast<int>(i);
		model.m_vecOrigin = origin;
		model.m_Brushes = CBrushModel(std::move(brushes));
		m_InlineModels.push_back(std::move(model));
	}
	return true;
}

// Each "prop_static" needs a studio model; "origin" and "angles" are three
// numbers each (0 0 0 when left out).
bool CLevel::BuildStaticProps(int &errorLine, std::string &error)
{
	for (const MapEntity_t &entity : m_Entities)
	{
		if (!IsStaticPropEntity(entity))
			continue;
		errorLine = entity.m_nLine;
		const char *pszModel = entity.ValueForKey("model");
		// A static prop is no brush entity, so a name starting with '*' is refused along with a
		// missing or empty one.
		if (!pszModel || !pszModel[0] || pszModel[0] == '*')
		{
			error = std::string("\"") + STATIC_PROP_CLASS + "\" needs the \"model\" of a studio model";
			return false;
		}
		if (!entity.m_Brushes.empty())
		{
			error = std::string("\"") + STATIC_PROP_CLASS + "\" takes no brushes";
			return false;
		}
		Vector origin(0.0f, 0.0f, 0.0f);
		Vector angles(0.0f, 0.0f, 0.0f);
		if (!ReadStaticPropVector(entity, "origin", origin, error) ||
			!ReadStaticPropVector(entity, "angles", angles, error))
			return false;
		const char *pszSolid = entity.ValueForKey("solid");
		// A prop is solid unless told otherwise. Text that atoi reads as no number counts as 0 and
		// makes it not solid.
		const bool bSolid = !pszSolid || atoi(pszSolid) != 0;
		m_StaticProps.push_back({pszModel, origin, QAngle(angles.x, angles.y, angles.z), bSolid, entity.m_nLine});
	}
	return true;
}

// The world gets the bounds of its brushes as "world_mins" and "world_maxs"
// unless the file gives them; each brush entity's "model" names its inline model.
void CLevel::BuildEntityText()
{
	CLineKeptText text;
	// The inline models are in entity order, so one cursor moving forward finds each entity's
	// model without a search.
	size_t nextModel = 0;
	for (size_t i = 0; i < m_Entities.size(); ++i)
	{
		const MapEntity_t &entity = m_Entities[i];
		if (IsWaterVolume(entity) || IsStaticPropEntity(entity))
			continue;
		const InlineModel_t *pModel = nullptr;
		if (nextModel < m_InlineModels.size() && m_InlineModels[nextModel].m_nEntity == static_cast<int>(i))
			pModel = &m_InlineModels[nextModel++];

		text.Put(entity.m_nLine, "{");
		bool modelWritten = false;
		for (const MapKeyValue_t &pair : entity.m_KeyValues)
		{
			// The first "model" key is written with the inline model's name in place of the file's
			// value, on its own line; any repeats are dropped so that the entity has one model.
			if (pModel && pair.m_Key == "model")
			{
				if (!modelWritten)
					text.Put(pair.m_nLine, PairText("model", pModel->m_Name));
				modelWritten = true;
				continue;
			}
			text.Put(pair.m_nLine, PairText(pair.m_Key, pair.m_Value));
		}
		// Keys that the file does not have go on the line of the last piece, which leaves the line
		// of every later key unchanged.
		if (pModel && !modelWritten)
			text.Put(PairText("model", pModel->m_Name));
		// Bounds given in the file were written with the other keys above and win over the
		// computed ones.
		if (i == 0 && !entity.ValueForKey("world_mins"))
			text.Put(PairText("world_mins", FormatVectorText(m_World.Mins())));
		if (i == 0 && !entity.ValueForKey("world_maxs"))
			text.Put(PairText("world_maxs", FormatVectorText(m_World.Maxs())));
		text.Put("}");
	}
	m_EntityText = text.Take();
}
