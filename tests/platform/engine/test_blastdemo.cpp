// Blasts end to end through the host, in one run of the blast sample's command
// line: the grenades sample level pictured the frame after its explosions
// (game/cfg/grenade_pictures.cfg, which also lists the client's particle
// effects and the server's temporary entities), then the blast sample level
// (game/maps/blast_demo.map). Each explosion the client receives plays its
// fireball, smoke and debris at its origin, flashes and sounds once; the
// blasts push their flecks along the open-air direction, straight up; the
// blast under 128 units of water splashes and sounds without bubbles; the
// glass pane breaks into as many shards as its panels hold; the trails puff at
// their rates; the movie explosion's sparks run their 3 s and the fire keeps
// within its cell limit.
#include "support/processstreams.h"
#include "support/renderprobe.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace blastdemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using Point_t = std::array<double, 3>;

constexpr double TICK = 0.015;
// "sv_gravity" 600 scaled to the concussion and contact grenades' 400.
constexpr double GRENADE_GRAVITY = 400.0;
// The line of the host's output where the blast sample level takes over.
const char *const BLAST_LEVEL = "Level maps/blast_demo.map is running";

// The tick a grenade at rest that starts to fall at tick 1 reaches the floor
// from the height (as the grenades' own test has it).
int LandingTick(double height)
{
	return static_cast<int>(std::ceil(std::sqrt(2.0 * height / (GRENADE_GRAVITY * TICK * TICK))));
}

std::vector<std::string> Lines(const std::string &text)
{
	std::vector<std::string> lines;
	std::istringstream stream(text);
	std::string line;
	while (std::getline(stream, line))
		lines.push_back(line);
	return lines;
}

double Distance(const Point_t &a, const Point_t &b)
{
	return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::string PointText(const Point_t &point)
{
	std::ostringstream text;
	text << "(" << point[0] << " " << point[1] << " " << point[2] << ")";
	return text.str();
}

// The origins of the explosions the server sent ("te_log"), in order.
std::vector<Point_t> ExplosionOrigins(const std::string &output)
{
	std::vector<Point_t> origins;
	const std::regex head("^  tick \\d+ (DT_\\w+) \\(class \\d+\\) delay .*");
	// The particle system's origin, one component a line.
	const std::regex component("^    baseclass\\.m_vecOrigin\\[([0-2])\\] = ([-0-9.e]+)$");
	bool bInExplosion = false;
	for (const std::string &line : Lines(output))
	{
		std::smatch match;
		if (std::regex_match(line, match, head))
		{
			bInExplosion = match[1] == "DT_TEExplosion";
			if (bInExplosion)
				origins.push_back({0.0, 0.0, 0.0});
		}
		else if (bInExplosion && std::regex_match(line, match, component))
			origins.back()[std::stoi(match[1])] = std::stod(match[2]);
	}
	return origins;
}

// One particle effect of the particle manager's log ("cl_particle_log 1"):
// its name, where and when it was added, the particles it made and held
// when it left, and those of each material.
struct LoggedEffect_t
{
	std::string m_strName;
	Point_t m_Origin{};
	double m_flAddedTime = 0.0;
	bool m_bLeft = false;
	double m_flLeftTime = 0.0;
	int m_nMade = 0;
	int m_nHeld = 0;
	std::map<std::string, int> m_Materials;

	// The particles made of the materials whose names start with the text.
	int MadeOf(const std::string &prefix) const
	{
		int made = 0;
		for (const auto &[material, count] : m_Materials)
			made += material.rfind(prefix, 0) == 0 ? count : 0;
		return made;
	}
};

std::map<std::string, int> MaterialCounts(const std::string &list)
{
	std::map<std::string, int> counts;
	const std::regex entry("([^ ,:]+) (\\d+)");
	for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
		counts[(*it)[1]] += std::stoi((*it)[2]);
	return counts;
}

std::vector<LoggedEffect_t> LoggedEffects(const std::string &output)
{
	std::map<int, LoggedEffect_t> effects;
	const std::regex added("^particle effect (\\d+) added: \"([^\"]*)\" at \\(([-0-9.e]+) ([-0-9.e]+) "
						   "([-0-9.e]+)\\), time ([-0-9.e]+)$");
	const std::regex left(
		"^particle effect (\\d+) left: .*, time ([-0-9.e]+), (\\d+) particles made, (\\d+) held(.*)$");
	for (const std::string &line : Lines(output))
	{
		std::smatch match;
		if (std::regex_match(line, match, added))
		{
			LoggedEffect_t &effect = effects[std::stoi(match[1])];
			effect = LoggedEffect_t{};
			effect.m_strName = match[2];
			effect.m_Origin = {std::stod(match[3]), std::stod(match[4]), std::stod(match[5])};
			effect.m_flAddedTime = std::stod(match[6]);
		}
		else if (std::regex_match(line, match, left) && effects.count(std::stoi(match[1])))
		{
			LoggedEffect_t &effect = effects[std::stoi(match[1])];
			effect.m_bLeft = true;
			effect.m_flLeftTime = std::stod(match[2]);
			effect.m_nMade = std::stoi(match[3]);
			effect.m_nHeld = std::stoi(match[4]);
			effect.m_Materials = MaterialCounts(match[5]);
		}
	}
	std::vector<LoggedEffect_t> list;
	for (const auto &[serial, effect] : effects)
		list.push_back(effect);
	return list;
}

// The effects of the name added within the distance of the point.
std::vector<LoggedEffect_t> EffectsNear(const std::vector<LoggedEffect_t> &effects, const std::string &name,
										const Point_t &point, double flDistance)
{
	std::vector<LoggedEffect_t> found;
	for (const LoggedEffect_t &effect : effects)
		if (effect.m_strName == name && Distance(effect.m_Origin, point) <= flDistance)
			found.push_back(effect);
	return found;
}

// One line of the sound log: its tick, whether the client played it, its wave.
struct LoggedSound_t
{
	int m_nTick = 0;
	bool m_bClient = false;
	std::string m_strWave;
};

// The sound log split by level: a level's ticks count from its start, so the
// next level's sounds begin where the tick falls back.
std::vector<std::vector<LoggedSound_t>> LoggedSoundsByLevel(const std::string &output)
{
	std::vector<std::vector<LoggedSound_t>> levels(1);
	const std::regex line("^  tick (\\d+) (client )?emit \"([^\"]*)\".*");
	for (const std::string &text : Lines(output))
	{
		std::smatch match;
		if (!std::regex_match(text, match, line))
			continue;
		const LoggedSound_t sound{std::stoi(match[1]), match[2].matched, match[3]};
		if (!levels.back().empty() && sound.m_nTick < levels.back().back().m_nTick)
			levels.emplace_back();
		levels.back().push_back(sound);
	}
	return levels;
}

// The waves of a sound-script entry in the game's sound scripts.
std::vector<std::string> EntryWaves(const std::string &entry)
{
	std::vector<std::string> waves;
	const std::regex wave("^\\s*\"wave\"\\s+\"([^\"]*)\".*");
	for (const char *pszScript : {"ambient", "breakables", "bullets", "doors", "fire", "player", "scenes", "vehicles",
								  "weapons", "world"})
	{
		std::ifstream file(std::string(VANTIRA_GAME_DIR) + "/scripts/game_sounds_" + pszScript + ".txt");
		std::string line;
		int depth = -1;
		while (std::getline(file, line))
		{
			if (depth < 0 && line.rfind("\"" + entry + "\"", 0) == 0)
				depth = 0;
			else if (depth >= 0)
			{
				std::smatch match;
				if (std::regex_match(line, match, wave))
					waves.push_back(match[1]);
				depth += static_cast<int>(std::count(line.begin(), line.end(), '{')) -
						 static_cast<int>(std::count(line.begin(), line.end(), '}'));
				if (depth == 0 && line.find('}') != std::string::npos)
					depth = -1;
			}
		}
	}
	return waves;
}

// The client's sounds of the entry, by its waves.
std::vector<LoggedSound_t> ClientSoundsOf(const std::vector<LoggedSound_t> &sounds, const std::string &entry)
{
	const std::vector<std::string> waves = EntryWaves(entry);
	std::vector<LoggedSound_t> found;
	for (const LoggedSound_t &sound : sounds)
		if (sound.m_bClient && std::find(waves.begin(), waves.end(), sound.m_strWave) != waves.end())
			found.push_back(sound);
	return found;
}

// Every "draw_list" listing of the output, in order.
std::vector<ListedDrawFrame_t> DrawLists(const std::string &output)
{
	std::vector<ListedDrawFrame_t> frames;
	for (size_t at = output.find("draw_list: frame "); at != std::string::npos;
		 at = output.find("draw_list: frame ", at + 1))
	{
		const size_t next = output.find("draw_list: frame ", at + 1);
		frames.push_back(testsupport::ParseDrawList(output.substr(at, next == std::string::npos ? next : next - at)));
	}
	return frames;
}

Point_t CentreOf(const ListedDrawItem_t &item)
{
	return {(item.m_flMins[0] + item.m_flMaxs[0]) * 0.5, (item.m_flMins[1] + item.m_flMaxs[1]) * 0.5,
			(item.m_flMins[2] + item.m_flMaxs[2]) * 0.5};
}

// The meshes of each particle binding the main view drew, binding by binding:
// a binding draws its meshes between two clip items of its own scope.
std::vector<std::vector<ListedDrawItem_t>> BindingsDrawn(const ListedDrawFrame_t &frame)
{
	std::vector<std::vector<ListedDrawItem_t>> bindings;
	const auto views = frame.Views3D();
	if (views.empty())
		return bindings;
	bool bOpen = false;
	for (const ListedDrawItem_t &item : views.front()->m_Items)
	{
		if (item.m_strScope != "CParticleEffectBinding::DrawModel")
			continue;
		if (item.m_strKind == "clip")
		{
			bOpen = !bOpen;
			if (bOpen)
				bindings.emplace_back();
		}
		else if (bOpen)
			bindings.back().push_back(item);
	}
	return bindings;
}

// The flames a particle fire made and holds after burning the seconds when
// every try finds a cell: cell i starts i/15 s in, up to 128 cells, puts out a
// flame at once and one each second after, and a flame lives 2 s.
struct FireBounds_t
{
	int m_nMade = 0;
	int m_nHeld = 0;
};

FireBounds_t FastestFire(double flSeconds)
{
	constexpr double EPSILON = 1e-6;
	FireBounds_t bounds;
	const int cells = std::min(128, 1 + static_cast<int>(std::floor(flSeconds * 15.0 + EPSILON)));
	for (int i = 0; i < cells; ++i)
	{
		const double flAge = flSeconds - i / 15.0;
		const int newest = static_cast<int>(std::floor(flAge + EPSILON));
		const int oldestAlive = std::max(0, static_cast<int>(std::ceil(flAge - 2.0 - EPSILON)));
		bounds.m_nMade += 1 + newest;
		bounds.m_nHeld += newest - oldestAlive + 1;
	}
	return bounds;
}

class BlastDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		// The sample's own command line (the probe names the game directory).
		s_Result = s_pProbe->Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+exec", "grenade_demo.cfg",
								  "+map", "grenade_demo", "+exec", "grenade_pictures.cfg", "+map", "blast_demo",
								  "-ticks", "400", "+screenshot", "blast", "+draw_list", "+sound_log"});
		s_strAll = s_Result.m_Output + s_Result.m_Errors;
		const size_t split = s_Result.m_Output.find(BLAST_LEVEL);
		s_strGrenades = s_Result.m_Output.substr(0, split);
		s_strBlasts = split == std::string::npos ? "" : s_Result.m_Output.substr(split);
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::string s_strAll;
	// The output up to the blast level, and from there on.
	static std::string s_strGrenades;
	static std::string s_strBlasts;
};

std::unique_ptr<testsupport::CRenderProbe> BlastDemoTest::s_pProbe;
testsupport::StreamsResult BlastDemoTest::s_Result;
std::string BlastDemoTest::s_strAll;
std::string BlastDemoTest::s_strGrenades;
std::string BlastDemoTest::s_strBlasts;

// The blast level's grenade lands on the floor of the pool: the server puts
// its blast 0.625 above the floor, which the client finds exactly 128 units
// under the surface.
const Point_t SUNK_BLAST = {0.0, 200.0, 0.625};

TEST_F(BlastDemoTest, RunsCleanly)
{
	ASSERT_EQ(s_pProbe->Failure(), "");
	EXPECT_EQ(s_Result.m_nExitCode, 0) << s_strAll;
	EXPECT_NE(s_Result.m_Output.find(BLAST_LEVEL), std::string::npos) << s_strAll;
	EXPECT_NE(s_Result.m_Output.find("Ran 400 ticks"), std::string::npos) << s_strAll;
	// No complaint, nor a material missing of those the blasts, shards, trails, sparks and fire draw.
	for (const char *pszComplaint :
		 {"no sound-script entry", "unknown entity class", "Unknown command", "Rejecting", "Material effects/",
		  "Material particle/particle_", "Material sun/"})
		EXPECT_EQ(s_strAll.find(pszComplaint), std::string::npos) << pszComplaint << "\n" << s_strAll;
}

TEST_F(BlastDemoTest, PicturesTheGrenadesTheFrameAfterTheirBlasts)
{
	const std::vector<ListedDrawFrame_t> frames = DrawLists(s_Result.m_Output);
	ASSERT_EQ(frames.size(), 3u) << s_Result.m_Output;
	// The concussion grenade and the contact grenade above it go off in the
	// tick the first lands, the far one in the tick it lands.
	EXPECT_EQ(frames[0].m_nTick, LandingTick(16.0) + 1);
	EXPECT_EQ(frames[1].m_nTick, LandingTick(100.0) + 1);
	if (s_Result.m_Output.find("no OpenGL context") != std::string::npos)
		GTEST_SKIP() << "no OpenGL here: no pictures";
	for (const char *pszPicture : {"grenade_first_blasts", "grenade_far_blast", "blast"})
	{
		const std::string written = std::string("screenshot: screenshots/") + pszPicture + ".png 640 x 480";
		EXPECT_NE(s_Result.m_Output.find(written), std::string::npos) << pszPicture << "\n" << s_Result.m_Output;
	}
}

TEST_F(BlastDemoTest, EachExplosionPlaysItsFireballSmokeAndDebrisAtItsOrigin)
{
	const std::vector<Point_t> origins = ExplosionOrigins(s_strGrenades);
	ASSERT_EQ(origins.size(), 3u) << s_strGrenades;
	const std::vector<LoggedEffect_t> effects = LoggedEffects(s_Result.m_Output);
	for (const Point_t &origin : origins)
	{
		// The fireball's emitter holds the smoke (noise spheres), the embers and the fire clouds.
		const std::vector<LoggedEffect_t> fireballs = EffectsNear(effects, "exp_smoke", origin, 1.0);
		ASSERT_EQ(fireballs.size(), 1u) << PointText(origin) << "\n" << s_strGrenades;
		EXPECT_GT(fireballs[0].MadeOf("particle/particle_noisesphere"), 0) << PointText(origin);
		EXPECT_GT(fireballs[0].MadeOf("effects/fire_embers"), 0) << PointText(origin);
		EXPECT_GT(fireballs[0].MadeOf("effects/fire_cloud"), 0) << PointText(origin);
		// The debris: sparks and concrete flecks.
		const std::vector<LoggedEffect_t> sparks = EffectsNear(effects, "CreateDebris 1", origin, 1.0);
		const std::vector<LoggedEffect_t> flecks = EffectsNear(effects, "CreateDebris 2", origin, 1.0);
		ASSERT_EQ(sparks.size(), 1u) << PointText(origin) << "\n" << s_strGrenades;
		ASSERT_EQ(flecks.size(), 1u) << PointText(origin) << "\n" << s_strGrenades;
		EXPECT_GT(sparks[0].m_nMade, 0) << PointText(origin);
		EXPECT_EQ(flecks[0].MadeOf("effects/fleck_cement"), flecks[0].m_nMade) << PointText(origin);
		EXPECT_GT(flecks[0].m_nMade, 0) << PointText(origin);
	}
}

TEST_F(BlastDemoTest, EachExplosionFlashesTowardsItsOrigin)
{
	const std::vector<Point_t> origins = ExplosionOrigins(s_strGrenades);
	const std::vector<ListedDrawFrame_t> frames = DrawLists(s_Result.m_Output);
	ASSERT_EQ(origins.size(), 3u) << s_strGrenades;
	ASSERT_GE(frames.size(), 2u) << s_Result.m_Output;
	// The first two blasts flash in the first picture, the far one in the second.
	const std::vector<std::vector<Point_t>> blastsOfFrame = {{origins[0], origins[1]}, {origins[2]}};
	for (size_t f = 0; f < blastsOfFrame.size(); ++f)
	{
		const auto views = frames[f].Views3D();
		ASSERT_FALSE(views.empty()) << s_Result.m_Output;
		const Point_t eye = {views.front()->m_flOrigin[0], views.front()->m_flOrigin[1],
							 views.front()->m_flOrigin[2]};
		std::vector<Point_t> flashes;
		for (const ListedDrawItem_t &item : views.front()->m_Items)
			if (item.m_strMaterial == "sun/overlay")
				flashes.push_back(CentreOf(item));
		ASSERT_EQ(flashes.size(), blastsOfFrame[f].size()) << "frame of tick " << frames[f].m_nTick;
		// A flash is drawn 100 units from the eye towards its blast.
		for (const Point_t &blast : blastsOfFrame[f])
		{
			const double flLength = Distance(blast, eye);
			const Point_t towards = {eye[0] + (blast[0] - eye[0]) * 100.0 / flLength,
									 eye[1] + (blast[1] - eye[1]) * 100.0 / flLength,
									 eye[2] + (blast[2] - eye[2]) * 100.0 / flLength};
			int nFlashes = 0;
			for (const Point_t &flash : flashes)
				nFlashes += Distance(flash, towards) < 2.0;
			EXPECT_EQ(nFlashes, 1) << "blast at " << PointText(blast) << ", flash expected at "
								   << PointText(towards) << "\n" << s_Result.m_Output;
		}
	}
}

TEST_F(BlastDemoTest, EachExplosionSoundsOnceOnTheClient)
{
	const std::vector<std::vector<LoggedSound_t>> levels = LoggedSoundsByLevel(s_Result.m_Output);
	ASSERT_EQ(levels.size(), 2u) << s_Result.m_Output;
	ASSERT_FALSE(EntryWaves("BaseExplosionEffect.Sound").empty()) << "the entry is in the sound scripts";
	const std::vector<LoggedSound_t> played = ClientSoundsOf(levels[0], "BaseExplosionEffect.Sound");
	ASSERT_EQ(played.size(), 3u) << s_Result.m_Output;
	EXPECT_EQ(played[0].m_nTick, LandingTick(16.0));
	EXPECT_EQ(played[1].m_nTick, LandingTick(16.0));
	EXPECT_EQ(played[2].m_nTick, LandingTick(100.0));
}

TEST_F(BlastDemoTest, TheBlastsPushTheirFlecksStraightUpIntoTheOpen)
{
	// Nothing but the floor below them: each blast's probes give the open-air
	// direction (0, 0, 1). Its flecks start 16 units along it (give or take 8)
	// and fly off with no part against it, so in their first frame all of them
	// lie above the blast (a fleck's rotated sprite reaches 3 x 1.42 units,
	// and up to 2 more for the spread of their flight in that frame; flecks
	// thrown sideways would reach 12 units below).
	const std::vector<Point_t> origins = ExplosionOrigins(s_strGrenades);
	const std::vector<ListedDrawFrame_t> frames = DrawLists(s_Result.m_Output);
	ASSERT_EQ(origins.size(), 3u) << s_strGrenades;
	ASSERT_GE(frames.size(), 1u) << s_Result.m_Output;
	std::vector<double> lowestOfFlecks;
	for (const std::vector<ListedDrawItem_t> &binding : BindingsDrawn(frames[0]))
	{
		const bool bFlecks = !binding.empty() && std::all_of(binding.begin(), binding.end(), [](const auto &item) {
			return item.m_strMaterial.rfind("effects/fleck_cement", 0) == 0;
		});
		if (!bFlecks)
			continue;
		double flLowest = binding.front().m_flMins[2];
		for (const ListedDrawItem_t &item : binding)
		{
			flLowest = std::min(flLowest, static_cast<double>(item.m_flMins[2]));
			EXPECT_NEAR(CentreOf(item)[0], 0.0, 32.0) << item.m_strLine;
			EXPECT_NEAR(CentreOf(item)[1], 0.0, 32.0) << item.m_strLine;
		}
		lowestOfFlecks.push_back(flLowest);
	}
	// The floor blast's and the mid-air blast's, lowest first.
	ASSERT_EQ(lowestOfFlecks.size(), 2u) << s_Result.m_Output;
	std::sort(lowestOfFlecks.begin(), lowestOfFlecks.end());
	const double flReach = 16.0 - 8.0 - 3.0 * 1.42 - 2.0;
	EXPECT_GE(lowestOfFlecks[0], origins[0][2] + flReach) << "on the floor";
	EXPECT_GE(lowestOfFlecks[1], origins[1][2] + flReach) << "in mid-air";
}

TEST_F(BlastDemoTest, TheBlastUnderWaterSplashesAndSoundsWithoutBubbles)
{
	const std::vector<LoggedEffect_t> effects = LoggedEffects(s_strBlasts);
	// The water blast: the spray and the splash, none of the blast in the open.
	EXPECT_EQ(EffectsNear(effects, "splash", SUNK_BLAST, 1.0).size(), 1u) << s_strBlasts;
	EXPECT_EQ(EffectsNear(effects, "splish", SUNK_BLAST, 1.0).size(), 1u) << s_strBlasts;
	EXPECT_EQ(EffectsNear(effects, "exp_smoke", SUNK_BLAST, 1.0).size(), 0u) << s_strBlasts;
	EXPECT_EQ(EffectsNear(effects, "CreateDebris 2", SUNK_BLAST, 1.0).size(), 0u) << s_strBlasts;
	// Bubbles only below more than 128 units of water.
	EXPECT_EQ(EffectsNear(effects, "waterexp_bubbles", SUNK_BLAST, 1000.0).size(), 0u) << s_strBlasts;

	const std::vector<std::vector<LoggedSound_t>> levels = LoggedSoundsByLevel(s_Result.m_Output);
	ASSERT_EQ(levels.size(), 2u) << s_Result.m_Output;
	EXPECT_EQ(ClientSoundsOf(levels[1], "Physics.WaterSplash").size(), 1u) << s_Result.m_Output;
	EXPECT_EQ(ClientSoundsOf(levels[1], "BaseExplosionEffect.Sound").size(), 1u) << s_Result.m_Output;
	EXPECT_EQ(ClientSoundsOf(levels[1], "WaterExplosionEffect.Sound").size(), 0u) << s_Result.m_Output;
}

TEST_F(BlastDemoTest, ThePaneBreaksIntoTheShardsItsPanelsHold)
{
	// The pane is 48 x 48: 4 x 4 panels of 12 units; each panel's shatter
	// covers its 12 x 12 with shards of 4 units, trunc(12 / 4) to a side.
	constexpr double PANE = 48.0;
	constexpr double PANEL = 12.0;
	constexpr double SHARD = 4.0;
	const int panels = static_cast<int>(PANE / PANEL) * static_cast<int>(PANE / PANEL);
	const int shardsOfPanel = static_cast<int>(PANEL / SHARD) * static_cast<int>(PANEL / SHARD);
	int nShatters = 0;
	int nShards = 0;
	for (const LoggedEffect_t &effect : LoggedEffects(s_strBlasts))
	{
		if (effect.m_strName != "C_TEShatterSurface 1")
			continue;
		++nShatters;
		nShards += effect.m_nMade;
		EXPECT_TRUE(effect.m_bLeft) << "its shards settle and go within the run";
		EXPECT_EQ(effect.m_nMade, shardsOfPanel) << PointText(effect.m_Origin);
		EXPECT_EQ(effect.MadeOf("effects/fleck_glass"), effect.m_nMade) << "glass only";
		// A panel's corner on the pane.
		EXPECT_NEAR(effect.m_Origin[1], -200.0, 0.01) << PointText(effect.m_Origin);
		EXPECT_GE(effect.m_Origin[0], 8.0) << PointText(effect.m_Origin);
		EXPECT_LE(effect.m_Origin[0], 56.0) << PointText(effect.m_Origin);
	}
	EXPECT_EQ(nShatters, panels) << s_strBlasts;
	EXPECT_EQ(nShards, panels * shardsOfPanel) << s_strBlasts;
}

TEST_F(BlastDemoTest, TheTrailsPuffAtTheirRates)
{
	const std::vector<LoggedEffect_t> effects = LoggedEffects(s_strBlasts);
	// Both trails' puffs, each in its own emitter at the trail's start.
	const std::vector<LoggedEffect_t> rocket = EffectsNear(effects, "smokeTrail", {-400.0, -32.0, 200.0}, 0.01);
	const std::vector<LoggedEffect_t> smoke = EffectsNear(effects, "smokeTrail", {-400.0, 32.0, 200.0}, 0.01);
	ASSERT_EQ(rocket.size(), 1u) << s_strBlasts;
	ASSERT_EQ(smoke.size(), 1u) << s_strBlasts;

	// The rocket lays a puff each half start size (17.5 units) of a frame's
	// path: the sled's 26.25 units a tick give one a frame over its 875 units,
	// not one each 17.5 units of the whole way (50).
	EXPECT_NEAR(rocket[0].m_nMade, 875.0 / 26.25, 1.0) << s_strBlasts;
	EXPECT_EQ(rocket[0].MadeOf("particle/particle_smokegrenade") + rocket[0].MadeOf("particle/particle_noisesphere"),
			  rocket[0].m_nMade);
	// Still at the end of its way, it lays no more smoke but flares every frame.
	const std::vector<LoggedEffect_t> flares = EffectsNear(effects, "MuzzleFlash", {475.0, -32.0, 200.0}, 0.01);
	EXPECT_GT(flares.size(), 300u) << s_strBlasts;
	for (const LoggedEffect_t &flare : flares)
		EXPECT_EQ(flare.MadeOf("effects/muzzleflash"), 8) << "eight sprites a flare";

	// The smoke trail puffs at once and then each 1 / rate s until it stops
	// emitting 3 s after the level starts. Its rate 10 arrives in 8 bits
	// between 1 and 1024, as 9.02.
	const double flStep = 1023.0 / 255.0;
	const double flRate = 1.0 + std::round((10.0 - 1.0) / flStep) * flStep;
	const double flPuffs = 1.0 + (3.0 - smoke[0].m_flAddedTime) * flRate;
	EXPECT_NEAR(smoke[0].m_nMade, flPuffs, 1.0) << s_strBlasts;
	EXPECT_TRUE(smoke[0].m_bLeft) << s_strBlasts;
	EXPECT_EQ(smoke[0].m_nHeld, 0) << "its puffs live 1 s";
}

TEST_F(BlastDemoTest, TheMovieExplosionSparksForThreeSecondsAndTheFireKeepsItsLimit)
{
	const std::vector<LoggedEffect_t> effects = LoggedEffects(s_strBlasts);
	// 50 sparks, each trailing 15 glowing particles a second for 3 s.
	const std::vector<LoggedEffect_t> movie = EffectsNear(effects, "", {200.0, 300.0, 64.0}, 0.01);
	ASSERT_EQ(movie.size(), 1u) << s_strBlasts;
	EXPECT_EQ(movie[0].m_nMade % 50, 0) << movie[0].m_nMade;
	EXPECT_NEAR(movie[0].m_nMade / 50.0, 3.0 * 15.0, 1.0) << movie[0].m_nMade;
	EXPECT_EQ(movie[0].MadeOf("particle/particle_sphere"), movie[0].m_nMade);

	// The fire (its ray meets the block at the world's origin) grows at most a cell each
	// 1/15 s, never past 128 cells; each cell puts out a flame at once and then
	// one a second, each living 2 s. So a fire that burned so long made and
	// holds no more flames than one whose every try found a cell.
	const std::vector<LoggedEffect_t> fire = EffectsNear(effects, "", {0.0, 0.0, 0.0}, 0.01);
	ASSERT_EQ(fire.size(), 1u) << s_strBlasts;
	ASSERT_TRUE(fire[0].m_bLeft) << s_strBlasts;
	// Its first update comes a frame before the log notes it.
	const FireBounds_t most = FastestFire(fire[0].m_flLeftTime - fire[0].m_flAddedTime + TICK);
	EXPECT_GT(fire[0].m_nHeld, 0) << s_strBlasts;
	EXPECT_LE(fire[0].m_nHeld, most.m_nHeld) << s_strBlasts;
	EXPECT_LE(fire[0].m_nMade, most.m_nMade) << s_strBlasts;
	EXPECT_EQ(fire[0].MadeOf("particle/particle_fire"), fire[0].m_nMade);
}
} // namespace blastdemotest
