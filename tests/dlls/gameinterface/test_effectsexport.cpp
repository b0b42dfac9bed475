// The effect entities' registrations as the built server library offers them
// to the engine: the effects service through its version string, the network
// classes of the effect entities, each with its send table, and their console
// variables (with their defaults before any configuration runs) and commands.
#include "gamecopytest.h"
#include "support/testsupport.h"

#include "interfaces/iservergamedll.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendprop.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Pairs a classname written into the test level with what the host's dump must say about it. A
// null network class turns the check around: the classname must then be absent from the dump.
struct MapClassRow
{
	// Used twice: WriteLevel writes it as the "classname" key, and the last test looks it up as
	// the third word of an "Entity" line.
	const char *m_pszMapClass;
	// The network class and table it is sent through; null for server-only.
	const char *m_pszNetworkClass;
	// Null exactly where the network class is null. It is read only after that pointer was tested,
	// since appending a null pointer to a std::string is undefined.
	const char *m_pszTable;
};

// Drives both the level and the check of its dump, so a new row adds an entity and its expectation
// together. Several classnames may share one network class, as "beam", "env_beam" and "env_laser"
// share CBeam.
const MapClassRow MAP_CLASSES[] = {
	{"info_target", "CBaseEntity", "DT_BaseEntity"},
	{"beam", "CBeam", "DT_Beam"},
	{"light_dynamic", "CDynamicLight", "DT_DynamicLight"},
	{"env_bubbles", "CBaseEntity", "DT_BaseEntity"},
	{"env_tracer", "CBaseEntity", "DT_BaseEntity"},
	{"gibshooter", "CBaseEntity", "DT_BaseEntity"},
	{"env_shooter", "CBaseEntity", "DT_BaseEntity"},
	{"env_rotorshooter", "CBaseEntity", "DT_BaseEntity"},
	{"test_effect", "CBaseEntity", "DT_BaseEntity"},
	{"env_blood", "CBaseEntity", "DT_BaseEntity"},
	{"env_funnel", "CBaseEntity", "DT_BaseEntity"},
	{"env_beverage", "CBaseEntity", "DT_BaseEntity"},
	{"item_sodacan", "CBaseAnimating", "DT_BaseAnimating"},
	{"func_precipitation", "CPrecipitation", "DT_Precipitation"},
	{"env_wind", "CEnvWind", "DT_EnvWind"},
	{"env_embers", "CEmbers", "DT_Embers"},
	{"env_physwire", "CBaseEntity", "DT_BaseEntity"},
	{"env_muzzleflash", "CBaseEntity", "DT_BaseEntity"},
	{"env_splash", "CBaseEntity", "DT_BaseEntity"},
	{"env_gunfire", "CBaseEntity", "DT_BaseEntity"},
	{"env_quadraticbeam", "CEnvQuadraticBeam", "DT_QuadraticBeam"},
	{"entity_blocker", "CBaseEntity", "DT_BaseEntity"},
	{"env_entity_dissolver", "CEntityDissolve", "DT_EntityDissolve"},
	{"entityflame", "CEntityFlame", "DT_EntityFlame"},
	{"env_entity_igniter", "CEntityFlame", "DT_EntityFlame"},
	{"env_particle_trail", "CEntityParticleTrail", "DT_EntityParticleTrail"},
	{"env_effectscript", "CBaseAnimating", "DT_BaseAnimating"},
	{"env_particlescript", "CEnvParticleScript", "DT_EnvParticleScript"},
	{"env_player_surface_trigger", "CBaseEntity", "DT_BaseEntity"},
	{"env_screenoverlay", "CEnvScreenOverlay", "DT_EnvScreenOverlay"},
	{"env_texturetoggle", "CBaseEntity", "DT_BaseEntity"},
	{"env_terrainmorph", "CBaseEntity", "DT_BaseEntity"},
	{"tectonic", "CBaseEntity", "DT_BaseEntity"},
	{"env_zoom", "CBaseEntity", "DT_BaseEntity"},
	{"env_beam", "CBeam", "DT_Beam"},
	{"env_fade", nullptr, nullptr},
	{"env_hudhint", "CBaseEntity", "DT_BaseEntity"},
	{"env_laser", "CBeam", "DT_Beam"},
	{"env_message", "CBaseEntity", "DT_BaseEntity"},
	{"env_credits", "CBaseEntity", "DT_BaseEntity"},
	{"env_microphone", "CBaseEntity", "DT_BaseEntity"},
	{"env_shake", "CBaseEntity", "DT_BaseEntity"},
	{"env_spark", "CBaseEntity", "DT_BaseEntity"},
	{"spark_shower", "CBaseEntity", "DT_BaseEntity"},
	{"env_explosion", "CBaseEntity", "DT_BaseEntity"},
	{"env_fire", "CBaseEntity", "DT_BaseEntity"},
	{"env_firesource", "CBaseEntity", "DT_BaseEntity"},
	{"env_firesensor", "CBaseEntity", "DT_BaseEntity"},
	{"_firesmoke", "CFireSmoke", "DT_FireSmoke"},
	{"env_fog_controller", nullptr, nullptr},
	{"env_lightglow", "CLightGlow", "DT_LightGlow"},
	{"light", "CBaseEntity", "DT_BaseEntity"},
	{"light_spot", "CBaseEntity", "DT_BaseEntity"},
	{"light_glspot", "CBaseEntity", "DT_BaseEntity"},
	{"light_environment", "CBaseEntity", "DT_BaseEntity"},
	{"material_modify_control", "CMaterialModifyControl", "DT_MaterialModifyControl"},
	{"point_message", "CBaseEntity", "DT_BaseEntity"},
	{"env_particlelight", nullptr, nullptr},
	{"point_camera", "CPointCamera", "DT_PointCamera"},
	{"point_spotlight", "CBaseEntity", "DT_BaseEntity"},
	{"move_rope", "CRopeKeyframe", "DT_RopeKeyframe"},
	{"keyframe_rope", "CRopeKeyframe", "DT_RopeKeyframe"},
	{"shadow_control", "CShadowControl", "DT_ShadowControl"},
	{"sky_camera", nullptr, nullptr},
	{"ambient_generic", "CBaseEntity", "DT_BaseEntity"},
};

// A level holding one named entity of every class above.
class EffectClassLevelTest : public GameCopyTest
{
protected:
	// Has to run before the host is told to load "effect_classes", as it creates that map file in
	// the test's game directory.
	void WriteLevel()
	{
		// The stream closes when the method returns, which flushes the file before the host opens
		// it.
		std::ofstream level(m_GameDir.Path() / "maps" / "effect_classes.map");
		// One floor slab whose top is at z = 0; the entities go at z = 64, above it and clear of
		// the brush.
		level << "{\n\"classname\" \"worldspawn\"\n"
				 "{\nbox ( -512 -512 -16 ) ( 512 512 0 )\nsurface \"stone/floor\"\n}\n}\n";
		// Numbers the targetnames in row order: the first row is "e0", the second "e1", so no two
		// entities share a name.
		int n = 0;
		for (const MapClassRow &row : MAP_CLASSES)
			level << "{\n\"classname\" \"" << row.m_pszMapClass << "\"\n\"targetname\" \"e" << n++
				  << "\"\n\"origin\" \"0 0 64\"\n}\n";
	}
};
} // namespace

// Looks at the library directly, with no host process: it loads the binary, asks for interfaces by
// version string and walks the list of registered network classes.
TEST(EffectsExportTest, TheServerLibraryOffersTheEffectsServiceAndTheEffectNetworkClasses)
{
	// Kept in scope for the whole test, because the interface and the class list used below come
	// out of this library.
	testsupport::CLoadedLibrary server("server.so");
	// Only the presence of the interface matters here; nothing is called through it, so void is
	// enough as its type.
	EXPECT_NE(server.Get<void>("IEffects001"), nullptr);
	EXPECT_NE(server.Get<void>("PluginHelpersCheck001"), nullptr);

	auto *pServer = server.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
	ASSERT_NE(pServer, nullptr);
	std::map<std::string, std::string> tables;
	// The registrations form a linked list through m_pNext that ends at null.
	for (ClassTableRegistration *pClass = pServer->GetAllServerClasses(); pClass; pClass = pClass->m_pNext)
	{
		// A class without a table or a table name is recorded as an empty string. Building a
		// std::string from null would be undefined, while an empty one shows up below as an
		// ordinary mismatch.
		const SendPropTable *pTable = pClass->m_pTable;
		tables[pClass->m_pNetworkName] = pTable && pTable->m_pszName ? pTable->m_pszName : "";
	}
	// These must be present with exactly these tables; classes registered beyond them do not fail
	// the test.
	const std::map<std::string, std::string> expected = {
		{"CBeam", "DT_Beam"},
		{"CDynamicLight", "DT_DynamicLight"},
		{"CPrecipitation", "DT_Precipitation"},
		{"CEnvWind", "DT_EnvWind"},
		{"CEmbers", "DT_Embers"},
		{"CEnvQuadraticBeam", "DT_QuadraticBeam"},
		{"CEntityDissolve", "DT_EntityDissolve"},
		{"CEntityParticleTrail", "DT_EntityParticleTrail"},
		{"CEnvParticleScript", "DT_EnvParticleScript"},
		{"CEnvScreenOverlay", "DT_EnvScreenOverlay"},
		{"CFireSmoke", "DT_FireSmoke"},
		{"CLightGlow", "DT_LightGlow"},
		{"CMaterialModifyControl", "DT_MaterialModifyControl"},
		{"CPointCamera", "DT_PointCamera"},
		{"CRopeKeyframe", "DT_RopeKeyframe"},
		{"CShadowControl", "DT_ShadowControl"},
	};
	for (const auto &[networkClass, table] : expected)
	{
		// Presence is asserted before the lookup because operator[] would insert an empty entry
		// for a missing class and blur the message.
		ASSERT_TRUE(tables.count(networkClass)) << networkClass;
		EXPECT_EQ(tables[networkClass], table) << networkClass;
	}
	for (const char *pszServerOnly : {"CEnvFade", "CFogController", "CParticleLight", "CSkyCamera"})
		EXPECT_FALSE(tables.count(pszServerOnly)) << pszServerOnly << " is never sent";
}

// Starts the host without a level, lets the console print each variable and command, then searches
// the output for the expected text.
TEST(EffectsExportTest, TheEffectVariablesAndCommandsComeWithTheirDefaultsFlagsAndHelp)
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game"};
	const std::vector<std::string> variables = {
		"fire_maxabsorb", "fire_absorbrate", "fire_extscale", "fire_extabsorb", "fire_heatscale",
		"fire_incomingheatscale", "fire_dmgscale", "fire_dmgbase", "fire_growthrate", "fire_dmginterval"};
	// A variable's bare name, given as a command, prints its value and its default.
	for (const std::string &name : variables)
		argv.push_back("+" + name);
	// Command and argument travel as a single argv element here, for example "+find shake". Naming
	// a command bare would run it instead of describing it.
	for (const char *pszCommand : {"bloodspray", "test_entity_blocker", "report_touchlinks", "report_simthinklist",
								   "fadeout", "fadein", "creditsdone", "shake"})
		argv.push_back(std::string("+find ") + pszCommand);
	argv.push_back("+quit");
	const testsupport::ProcessResult result = testsupport::RunProcess(argv);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	// Each text is searched for on its own, so print order is free. Value and default are both
	// pinned, and so are the flags: "(command)" followed directly by a newline fails to match a
	// command that prints "cheat" there.
	for (const char *pszLines : {
			 "\"fire_maxabsorb\" = \"50\" (default \"50\")\n",
			 "\"fire_absorbrate\" = \"3\" (default \"3\")\n",
			 "\"fire_extscale\" = \"12\" (default \"12\")\n",
			 "\"fire_extabsorb\" = \"5\" (default \"5\")\n",
			 "\"fire_heatscale\" = \"1.0\" (default \"1.0\")\n",
			 "\"fire_incomingheatscale\" = \"0.1\" (default \"0.1\")\n",
			 "\"fire_dmgscale\" = \"0.1\" (default \"0.1\")\n",
			 "\"fire_dmgbase\" = \"1\" (default \"1\")\n",
			 "\"fire_growthrate\" = \"1.0\" (default \"1.0\")\n",
			 "\"fire_dmginterval\" = \"1.0\" (default \"1.0\")\n",
			 "\"bloodspray\" (command) cheat\n - blood\n",
			 "\"test_entity_blocker\" (command) cheat\n - Test command that drops an entity blocker out in front of "
			 "the player.\n",
			 "\"report_touchlinks\" (command)\n - Lists all touchlinks\n",
			 "\"report_simthinklist\" (command)\n - Lists all simulating/thinking entities\n",
			 "\"fadeout\" (command) cheat\n - fadeout {time r g b}: Fades the screen to black or to the specified "
			 "color over the given number of seconds.\n",
			 "\"fadein\" (command) cheat\n - fadein {time r g b}: Fades the screen in from black or from the "
			 "specified color over the given number of seconds.\n",
			 "\"creditsdone\" (command)\n",
			 "\"shake\" (command) cheat\n - Shake the screen.\n",
		 })
		EXPECT_NE(result.m_Output.find(pszLines), std::string::npos) << pszLines << result.m_Output;
}

TEST_F(EffectClassLevelTest, EveryEffectClassOfALevelIsMadeByTheLibraryAndSentThroughItsNetworkClass)
{
	WriteLevel();
	std::string commands = "+map effect_classes -ticks 2";
	// Dumps indices 1 to 127, well above the 65 rows, which leaves room for other entities. Raise
	// the bound if the table grows near it.
	for (int index = 1; index < 128; ++index)
		commands += " +dump_entity " + std::to_string(index);
	Run(commands + " +quit");
	// Covers every row, including classes that have no line in the dump.
	EXPECT_EQ(m_Output.find("Attempted to create unknown entity type"), std::string::npos) << m_Output;
	// "Entity INDEX CLASSNAME (NETWORK CLASS, TABLE): ..." for every networked entity.
	std::map<std::string, std::string> sentAs;
	std::istringstream lines(m_Output);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		std::string entity, index, mapClass, network, table;
		// For "Entity 5 beam (CBeam, DT_Beam): ..." the words give network "(CBeam," and table
		// "DT_Beam):". Dropping the first bracket and cutting at the closing one stores "CBeam,
		// DT_Beam" under "beam". Lines of another shape are skipped, and front() is reached only
		// after a successful read, so network is not empty.
		if (words >> entity >> index >> mapClass >> network >> table && entity == "Entity" && network.front() == '(')
			sentAs[mapClass] = network.substr(1) + " " + table.substr(0, table.find(')'));
	}
	for (const MapClassRow &row : MAP_CLASSES)
	{
		SCOPED_TRACE(row.m_pszMapClass);
		if (!row.m_pszNetworkClass)
		{
			EXPECT_EQ(sentAs.count(row.m_pszMapClass), 0u) << "a server-only entity is never sent";
		}
		else if (sentAs.count(row.m_pszMapClass))
		{
			// Compared only for classnames that were dumped; the unknown-type check above speaks
			// for the others. The text is joined with ", " to match the stored form.
			EXPECT_EQ(sentAs[row.m_pszMapClass], std::string(row.m_pszNetworkClass) + ", " + row.m_pszTable);
		}
	}
}
