// Level files: reading any bytes as a level must give a level or one message,
// and a level that results must read back and answer traces and contents. The
// same text compiled as a model description must give a model or one reason.
// A level also goes through the meaning check, against a small table of classes.
#include "engine/level/levelloader.h"
#include "engine/level/mapfile.h"
#include "engine/level/meaningcheck.h"
#include "interfaces/ientityclasscatalog.h"
#include "modelcompiler/modelcompile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
struct FuzzClass_t
{
	const char *m_pszName;
	std::vector<EntityClassMember_t> m_Members[3];
};

// Enough classes for every kind of fault: keys of each type, inputs with and
// without a parameter, outputs.
class CFuzzClassCatalog final : public IEntityClassCatalog
{
public:
	CFuzzClassCatalog()
		: m_Classes{{
			  {"func_door",
			   {{{"speed", "float", "CBaseDoor"}, {"origin", "vector", "CBaseEntity"}, {"spawnflags", "integer", "CBaseEntity"}},
				{{"Open", "void", "CBaseDoor"}, {"SetSpeed", "float", "CBaseDoor"}},
				{{"OnOpen", "void", "CBaseDoor"}}}},
			  {"info_player_start", {{{"angles", "vector", "CBaseEntity"}}, {}, {}}},
			  {"logic_relay",
			   {{{"targetname", "string", "CBaseEntity"}, {"rendercolor", "color", "CBaseEntity"}},
				{{"Trigger", "void", "CLogicRelay"}},
				{{"OnTrigger", "void", "CLogicRelay"}}}},
			  {"worldspawn", {{{"message", "string", "CWorld"}}, {}, {}}},
		  }}
	{
	}

	int ClassCount() const override { return static_cast<int>(m_Classes.size()); }
	const char *ClassName(int index) const override { return m_Classes[static_cast<size_t>(index)].m_pszName; }
	bool HasClass(const char *pszClassName) const override { return Find(pszClassName) != nullptr; }
	int MemberCount(const char *pszClassName, EntityClassMemberKind_t kind) const override
	{
		const FuzzClass_t *pClass = Find(pszClassName);
		return pClass ? static_cast<int>(pClass->m_Members[kind].size()) : 0;
	}
	EntityClassMember_t Member(const char *pszClassName, EntityClassMemberKind_t kind, int index) const override
	{
		return Find(pszClassName)->m_Members[kind][static_cast<size_t>(index)];
	}

private:
	const FuzzClass_t *Find(const char *pszClassName) const
	{
		for (const FuzzClass_t &entry : m_Classes)
		{
			if (pszClassName && strcasecmp(entry.m_pszName, pszClassName) == 0)
				return &entry;
		}
		return nullptr;
	}

	std::array<FuzzClass_t, 4> m_Classes;
};

// The entities the game receives: all but the water volumes, which join the world.
size_t GameEntityCount(const CLevel &level)
{
	size_t count = 0;
	for (const MapEntity_t &entity : level.Entities())
	{
		const char *pszClass = entity.ValueForKey("classname");
		if (!pszClass || strcasecmp(pszClass, "func_water_volume") != 0)
			++count;
	}
	return count;
}

void ExerciseLevel(const CLevel &level)
{
	CMapFile again;
	if (!again.Parse(level.EntityText()) || again.Entities().size() != GameEntityCount(level))
		__builtin_trap();

	const CBrushModel &world = level.World();
	Vector center = (world.Mins() + world.Maxs()) * 0.5f;
	world.PointContents(center);
	BrushRay_t line{world.Mins() - Vector(1, 1, 1), world.Maxs() - world.Mins() + Vector(2, 2, 2), Vector(0, 0, 0), true};
	BrushTrace_t trace;
	world.ClipRay(line, 0xFFFFFFFF, trace);
	BrushRay_t box{center + Vector(0, 0, 64), Vector(0, 0, -128), Vector(16, 16, 36), false};
	BrushTrace_t boxTrace;
	world.ClipRay(box, 0xFFFFFFFF, boxTrace);
	for (const InlineModel_t &model : level.InlineModels())
		model.m_Brushes.PointContents(Vector(0, 0, 0));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("fuzz", text, error);
	if (pLevel)
	{
		ExerciseLevel(*pLevel);
		static const CFuzzClassCatalog catalog;
		if (ReportMeaningFaults(*pLevel, catalog) < 0)
			__builtin_trap();
	}
	else if (error.empty())
		__builtin_trap();

	std::vector<unsigned char> model;
	std::string reason;
	if (!CompileModelDescription(text, "fuzz.txt", model, reason) && reason.empty())
		__builtin_trap();
	return 0;
}
