/*
 * Registers the console commands that run, check and print levels, models and entity classes. Each
 * command checks its argument count, printing its usage when there are too few, then works through
 * the host level or a loader and reports back through the caller's hooks. Only "map" replaces the
 * running level; the check commands work on data they load for themselves. What depends on the
 * server library gets its class catalogue through a hook and does without it, or says so, when
 * there is none.
 */
#include "engine/level/levelcommands.h"

#include "engine/console/hostconsole.h"
#include "engine/level/brushflags.h"
#include "engine/level/classreference.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/level/meaningcheck.h"
#include "engine/level/modelcheck.h"
#include "engine/level/physicscheck.h"
#include "engine/level/vectortext.h"
#include "interfaces/ientityclasscatalog.h"
#include "ostrum0/dbg.h"

#include <set>
#include <string>

namespace
{
std::string DescribeBox(const Vector &mins, const Vector &maxs)
{
	std::string text(1, '(');
	text += FormatVectorText(mins);
	text += ") - (";
	text += FormatVectorText(maxs);
	text += ')';
	return text;
}

// "classname" plus the entity's name when it has one.
std::string DescribeEntity(const MapEntity_t &entity)
{
	const char *pszName = entity.ValueForKey("targetname");
	// Needs an entity with a "classname", as a std::string cannot be made from null. CLevel::Build
	// refuses a level where one is missing.
	std::string text = entity.ValueForKey("classname");
	return pszName ? text + " \"" + pszName + "\"" : text;
}

void PrintBrush(const MapBrush_t &brush)
{
	// The set names each surface once, in alphabetical order, however many faces share it. Bevel
	// sides are left out.
	std::set<std::string> surfaces;
	for (const BrushSide_t &side : brush.m_Brush.Sides())
	{
		if (!side.m_bBevel)
			surfaces.insert(side.m_pszSurfaceName);
	}
	std::string surfaceList;
	for (const std::string &surface : surfaces)
		surfaceList += (surfaceList.empty() ? "\"" : ", \"") + surface + "\"";
	// The flags are those of the first side alone, and the brush must have at least one side.
	std::string flags = DescribeSurfaceFlags(brush.m_Brush.Sides().front().m_nSurfaceFlags);
	Msg("  line %d: %s, %d faces, %s, surface %s%s%s\n", brush.m_nLine,
		DescribeContents(brush.m_Brush.Contents()).c_str(), brush.m_Brush.FaceCount(),
		DescribeBox(brush.m_Brush.Mins(), brush.m_Brush.Maxs()).c_str(), surfaceList.c_str(),
		flags.empty() ? "" : ", flags ", flags.c_str());
}

// Reads entity 0 as the world, which holds for a level that CLevel::Build has returned. The
// world's brush count and list take in that entity's brushes only, while its bounds come from the
// built world model, which includes the brushes of water volumes.
void PrintLevel(const CLevel &level)
{
	const std::vector<MapEntity_t> &entities = level.Entities();
	Msg("%s: %zu world brushes, %zu brush models, %zu entities\n", level.WorldModelName().c_str(),
		entities[0].m_Brushes.size(), level.InlineModels().size(), entities.size());

	Msg("World %s:\n", DescribeBox(level.World().Mins(), level.World().Maxs()).c_str());
	for (const MapBrush_t &brush : entities[0].m_Brushes)
		PrintBrush(brush);

	Msg("Brush models:\n");
	for (const InlineModel_t &model : level.InlineModels())
	{
		const MapEntity_t &entity = entities[model.m_nEntity];
		size_t brushCount = model.m_Brushes.Brushes().size();
		Msg(" %s: %s (line %d), %zu brush%s, %s around (%s)\n", model.m_Name.c_str(), DescribeEntity(entity).c_str(),
			entity.m_nLine, brushCount, brushCount == 1 ? "" : "es",
			DescribeBox(model.m_Brushes.Mins(), model.m_Brushes.Maxs()).c_str(),
			FormatVectorText(model.m_vecOrigin).c_str());
		for (const MapBrush_t &brush : entity.m_Brushes)
			PrintBrush(brush);
	}

	Msg("Entities:\n");
	size_t nextModel = 0;
	for (size_t i = 0; i < entities.size(); ++i)
	{
		const char *pszModel = entities[i].ValueForKey("model");
		std::string model;
		// The inline models are in entity order, so the cursor only moves forward. An entity with
		// an inline model is shown with that name even when the file gives another "model"; the
		// rest show the file's value.
		if (nextModel < level.InlineModels().size() && level.InlineModels()[nextModel].m_nEntity == static_cast<int>(i))
			model = ", model " + level.InlineModels()[nextModel++].m_Name;
		else if (pszModel)
			model = std::string(", model ") + pszModel;
		Msg("  %zu: %s (line %d)%s\n", i, DescribeEntity(entities[i]).c_str(), entities[i].m_nLine, model.c_str());
	}
}

// Gives null both when the hook is empty and when the hook has no catalogue to give, so callers
// have one case to test.
const IEntityClassCatalog *ClassCatalog(const LevelCommandHooks &hooks)
{
	return hooks.m_ClassCatalog ? hooks.m_ClassCatalog() : nullptr;
}

// The faults of the level's meaning; 0 without the server library to read it against.
int CheckMeaning(const CLevel &level, const LevelCommandHooks &hooks)
{
	const IEntityClassCatalog *pCatalog = ClassCatalog(hooks);
	return pCatalog ? ReportMeaningFaults(level, *pCatalog) : 0;
}

void RunMap(const CCommandArgs &args, const LevelCommandHooks &hooks)
{
	if (args.ArgC() < 2)
	{
		Msg("map <level>: load maps/<level>.map and make it the running level\n");
		return;
	}
	// Asked before the file is read, so a refused command costs no load and prints no faults.
	if (!HostLevel().AllowsReplacement("map"))
		return;
	std::unique_ptr<CLevel> pLevel = HostLevel().Read(args.Arg(1));
	if (!pLevel)
		return;
	// The count is not used: faults in the meaning are reported, and the level runs all the same.
	CheckMeaning(*pLevel, hooks);
	// Lives until the function returns, so it spans the ending hook, the replacement and the
	// running hook.
	const CLevelStartScope start;
	// Called only once the new level has loaded, and before SetLevel, so the old level is still
	// the running one while the host ends it.
	if (hooks.m_OnLevelEnding)
		hooks.m_OnLevelEnding();
	HostLevel().SetLevel(std::move(pLevel));
	// pLevel was moved from above, so the level is reached through the host from here on.
	Msg("Level %s is running\n", HostLevel().Level()->WorldModelName().c_str());
	// The server runs the level under the name it was read by ("demo" for "demo.map"),
	// as a load or a level change names it.
	if (hooks.m_OnLevelRunning)
		hooks.m_OnLevelRunning(HostLevel().Level()->Name());
}

void RunMapCheck(const CCommandArgs &args, const LevelCommandHooks &hooks)
{
	if (args.ArgC() < 2)
	{
		Msg("map_check <level>: load maps/<level>.map, print its brushes, brush models and entities and check what "
			"its entities say\n");
		return;
	}
	std::string error;
	// Loads into a level of its own that is freed on return; the running level is not touched.
	std::unique_ptr<CLevel> pLevel = LoadLevelFile(HostLevel().FileSystem(), args.Arg(1), error);
	if (!pLevel)
	{
		Warning("%s\n", error.c_str());
		if (hooks.m_OnBrokenCheck)
			hooks.m_OnBrokenCheck();
		return;
	}
	PrintLevel(*pLevel);
	// Without the class catalogue the meaning cannot be read. That is said in a message and does
	// not count as a broken level.
	if (!ClassCatalog(hooks))
		Msg("The server library is not loaded: the entities' classes, keys, targets and outputs are not checked\n");
	else if (CheckMeaning(*pLevel, hooks) > 0 && hooks.m_OnBrokenCheck)
		hooks.m_OnBrokenCheck();
}

void RunClassReference(const LevelCommandHooks &hooks)
{
	const IEntityClassCatalog *pCatalog = ClassCatalog(hooks);
	if (!pCatalog)
	{
		Warning("class_reference: the server library is not loaded\n");
		return;
	}
	const std::string text = ClassReferenceText(*pCatalog);
	// One line at a time: a line's print has a bounded length.
	for (size_t start = 0; start < text.size();)
	{
		// On a last line without a newline find gives npos. The length is then far too large,
		// which substr cuts to the end of the text, and start moves to the end to stop the loop.
		// For "a\nb" it prints a, then b.
		const size_t end = text.find('\n', start);
		Msg("%s\n", text.substr(start, end - start).c_str());
		start = end == std::string::npos ? text.size() : end + 1;
	}
}

void RunModelCheck(const CCommandArgs &args, const LevelCommandHooks &hooks)
{
	if (args.ArgC() < 2)
	{
		Msg("model_check <model>: load a studio model (models/NAME.mdl) and print its records\n");
		return;
	}
	// The hook runs only when the check fails, and an empty hook is passed over.
	if (!CheckStudioModel(HostLevel().FileSystem(), args.Arg(1)) && hooks.m_OnBrokenCheck)
		hooks.m_OnBrokenCheck();
}
void RunPhysicsCheck(const CCommandArgs &args, const LevelCommandHooks &hooks)
{
	if (args.ArgC() < 3)
	{
		Msg("physics_check <level> <ticks> [<save tick>]: step the physics of maps/<level>.map alone and print where "
			"its objects rest; with a save tick, save and restore the physics there\n");
		return;
	}
	// A factory that is missing is handed on as null, so CheckLevelPhysics has to deal with that
	// case.
	const InterfaceFactory factory = hooks.m_PhysicsFactory ? hooks.m_PhysicsFactory() : nullptr;
	// An empty text stands for no save tick. The tick counts are passed on as typed, without being
	// parsed here.
	const std::string saveTick = args.ArgC() > 3 ? args.Arg(3) : "";
	if (!CheckLevelPhysics(HostLevel().FileSystem(), factory, args.Arg(1), args.Arg(2), saveTick) &&
		hooks.m_OnBrokenCheck)
		hooks.m_OnBrokenCheck();
}
} // namespace

// Each command's function keeps its own copy of the hooks, so the caller's object may go away
// after this call. Whatever the hooks themselves refer to must last as long as the commands can be
// run.
void RegisterLevelCommands(CHostConsole &console, LevelCommandHooks hooks)
{
	console.RegisterCommand("map",
							"Load maps/NAME.map, print what map_check finds wrong in its entities, and make it the "
							"running level.",
							[hooks](const CCommandArgs &args) { RunMap(args, hooks); });
	console.RegisterCommand("map_check",
							"Load maps/NAME.map, print its brushes, brush models and entities, and report as "
							"maps/NAME.map:LINE: each unknown class, missing target or output receiver, input the "
							"receiver has not and key value not of its type; a fault makes the host's exit code 1.",
							[hooks](const CCommandArgs &args) { RunMapCheck(args, hooks); });
	console.RegisterCommand("model_check", "Load a studio model and print its bones, sequences, attachments and more.",
							[hooks](const CCommandArgs &args) { RunModelCheck(args, hooks); });
	console.RegisterCommand("physics_check",
							"Step the physics of maps/NAME.map alone for TICKS ticks (saved and restored at SAVE_TICK "
							"when given) and print it.",
							[hooks](const CCommandArgs &args) { RunPhysicsCheck(args, hooks); });
	console.RegisterCommand("class_reference",
							"Print every entity class of the game by family with its keys (and their types), inputs "
							"and outputs, as markdown: the class reference of docs/levels.md.",
							[hooks](const CCommandArgs &) { RunClassReference(hooks); });
}
