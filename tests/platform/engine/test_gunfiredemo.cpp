// Gunfire end to end through the host, on the gunfire sample level
// (game/maps/gunfire_demo.map played by game/input/gunfire_demo.txt on a
// 640 x 480 screen): the player takes the pistol, fires one round at each of
// the concrete, dirt, wood and metal walls and the glass pane, and has the
// crate broken. Each shot makes one impact, which the client plays once: the
// surface's bullet-impact sound, a decal of the surface within 1 unit of the
// hit drawn on its wall (none on the pane, whose struck panel shatters),
// flecks off concrete and wood, dust off dirt, sparks off metal, shards off
// glass; each shot flashes at the view model's muzzle; the crate's gibs lie
// still on the floor after bouncing with their sounds.
#include "support/processstreams.h"
#include "support/renderprobe.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace gunfiredemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;

constexpr int SHOTS = 5;
constexpr double PI = 3.14159265358979;
// The player's eyes, where it stands in the level (see its header).
constexpr std::array<double, 3> EYE = {-7.875, 0.125, 64.09};
// The view model's muzzle, ahead of and above the eyes.
constexpr double MUZZLE_AHEAD = 8.0;
constexpr double MUZZLE_UP = 2.0;

// A wall of the range, in the order the script shoots them: its surface, the
// face the bullet meets (axis, coordinate, the direction it faces), and what a
// hit on it shows.
struct Wall_t
{
	const char *m_pszSurface;
	int m_nAxis;
	double m_flFace;
	// The waves of its bullet-impact sound (scripts/game_sounds_bullets.txt).
	const char *m_pszImpactWaves;
	const char *m_pszEffect;
	const char *m_pszEffectMaterial;
	// Whether the hit leaves a decal on the world: the shot shatters the
	// pane's panel it strikes, so there is no glass left to mark.
	bool m_bDecal;
};

constexpr Wall_t WALLS[SHOTS] = {
	{"concrete", 0, 192.0, "physics/concrete/bullet_impact", "FX_DebrisFlecks", "effects/fleck_cement", true},
	{"dirt", 0, 128.0, "physics/dirt/bullet_impact", "dust", "particle/particle_smokegrenade", true},
	{"wood", 1, 192.0, "physics/wood/bullet_impact", "FX_DebrisFlecks", "effects/fleck_wood", true},
	{"metal", 0, -208.0, "physics/metal/bullet_impact", "FX_MetalSpark 1", "effects/spark", true},
	{"glass", 1, -200.0, "physics/glass/bullet_impact", "FX_GlassImpact", "effects/fleck_glass", false},
};

std::vector<std::string> Lines(const std::string &text)
{
	std::vector<std::string> lines;
	std::istringstream stream(text);
	std::string line;
	while (std::getline(stream, line))
		lines.push_back(line);
	return lines;
}

double Distance(const std::array<double, 3> &a, const std::array<double, 3> &b)
{
	return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::string PointText(const std::array<double, 3> &point)
{
	std::ostringstream text;
	text << "(" << point[0] << " " << point[1] << " " << point[2] << ")";
	return text.str();
}

// One temporary entity of the server's "te_log": its tick, its table and its fields.
struct LoggedTempEnt_t
{
	int m_nTick = 0;
	std::string m_strTable;
	std::map<std::string, std::string> m_Fields;

	double Number(const std::string &field) const
	{
		const auto found = m_Fields.find(field);
		return found == m_Fields.end() ? 0.0 : std::stod(found->second);
	}
};

std::vector<LoggedTempEnt_t> LoggedTempEnts(const std::string &output)
{
	std::vector<LoggedTempEnt_t> logged;
	const std::regex head("^  tick (\\d+) (DT_\\w+) \\(class \\d+\\) delay .*");
	const std::regex field("^    (\\S+) = (.*)$");
	for (const std::string &line : Lines(output))
	{
		std::smatch match;
		if (std::regex_match(line, match, head))
			logged.push_back({std::stoi(match[1]), match[2], {}});
		else if (!logged.empty() && std::regex_match(line, match, field))
			logged.back().m_Fields[match[1]] = match[2];
	}
	return logged;
}

// The server's impacts: the dispatched effects that carry a bullet's damage type.
std::vector<LoggedTempEnt_t> ServerImpacts(const std::vector<LoggedTempEnt_t> &logged)
{
	std::vector<LoggedTempEnt_t> impacts;
	for (const LoggedTempEnt_t &tempEnt : logged)
		if (tempEnt.m_strTable == "DT_TEEffectDispatch" && tempEnt.Number("m_EffectData.m_nDamageType") != 0.0)
			impacts.push_back(tempEnt);
	return impacts;
}

std::array<double, 3> ImpactOrigin(const LoggedTempEnt_t &impact)
{
	return {impact.Number("m_EffectData.m_vOrigin[0]"), impact.Number("m_EffectData.m_vOrigin[1]"),
			impact.Number("m_EffectData.m_vOrigin[2]")};
}

// One line of the sound log: its tick, whether the client played it, its
// wave and the script entry it came from (the server's lines name it).
struct LoggedSound_t
{
	int m_nTick = 0;
	bool m_bClient = false;
	std::string m_strWave;
	std::string m_strEntry;
};

std::vector<LoggedSound_t> LoggedSounds(const std::string &output)
{
	std::vector<LoggedSound_t> sounds;
	const std::regex line("^  tick (\\d+) (client )?emit \"([^\"]*)\"(?: \\(([^)]*)\\))? entity .*");
	for (const std::string &text : Lines(output))
	{
		std::smatch match;
		if (std::regex_match(text, match, line))
			sounds.push_back({std::stoi(match[1]), match[2].matched, match[3], match[4]});
	}
	return sounds;
}

// The server's sounds of the script entry.
std::vector<LoggedSound_t> ServerSoundsOf(const std::vector<LoggedSound_t> &sounds, const std::string &entry)
{
	std::vector<LoggedSound_t> found;
	for (const LoggedSound_t &sound : sounds)
		if (!sound.m_bClient && sound.m_strEntry == entry)
			found.push_back(sound);
	return found;
}

// The client's sounds whose wave starts with the text.
std::vector<LoggedSound_t> ClientSoundsOf(const std::vector<LoggedSound_t> &sounds, const std::string &wave)
{
	std::vector<LoggedSound_t> found;
	for (const LoggedSound_t &sound : sounds)
		if (sound.m_bClient && sound.m_strWave.rfind(wave, 0) == 0)
			found.push_back(sound);
	return found;
}

// One particle effect of the particle manager's log ("cl_particle_log 1"):
// its name, where it was added, and the materials of its particles.
struct LoggedEffect_t
{
	std::string m_strName;
	std::array<double, 3> m_Origin{};
	std::string m_strMaterials;
};

std::vector<LoggedEffect_t> LoggedEffects(const std::string &output)
{
	std::map<int, LoggedEffect_t> effects;
	const std::regex added(
		"^particle effect (\\d+) added: \"([^\"]*)\" at \\(([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)\\).*");
	const std::regex left("^particle effect (\\d+) left: .* held(.*)$");
	for (const std::string &line : Lines(output))
	{
		std::smatch match;
		if (std::regex_match(line, match, added))
			effects[std::stoi(match[1])] = {
				match[2], {std::stod(match[3]), std::stod(match[4]), std::stod(match[5])}, ""};
		else if (std::regex_match(line, match, left) && effects.count(std::stoi(match[1])))
			effects[std::stoi(match[1])].m_strMaterials = match[2];
	}
	std::vector<LoggedEffect_t> list;
	for (const auto &[serial, effect] : effects)
		list.push_back(effect);
	return list;
}

// The effects of the name added within the distance of the point whose
// particles used the material (a prefix of its name).
int EffectsNear(const std::vector<LoggedEffect_t> &effects, const std::string &name, const std::string &material,
				const std::array<double, 3> &point, double flDistance)
{
	int count = 0;
	for (const LoggedEffect_t &effect : effects)
		count += effect.m_strName == name && Distance(effect.m_Origin, point) <= flDistance &&
				 effect.m_strMaterials.find(" " + material) != std::string::npos;
	return count;
}

// One living entity of the client's local pool ("cl_localtempents_log").
struct LoggedLocalTempEnt_t
{
	std::string m_strModel;
	std::array<double, 3> m_Origin{};
	std::array<double, 3> m_Velocity{};
};

std::vector<LoggedLocalTempEnt_t> LoggedLocalTempEnts(const std::string &output)
{
	std::vector<LoggedLocalTempEnt_t> temps;
	const std::regex line("^  \"([^\"]*)\" at \\(([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)\\) velocity "
						  "\\(([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)\\) flags .*");
	bool bInListing = false;
	for (const std::string &text : Lines(output))
	{
		std::smatch match;
		if (text.rfind("local temporary entities: ", 0) == 0)
			bInListing = true;
		else if (bInListing && std::regex_match(text, match, line))
			temps.push_back({match[1],
							 {std::stod(match[2]), std::stod(match[3]), std::stod(match[4])},
							 {std::stod(match[5]), std::stod(match[6]), std::stod(match[7])}});
		else
			bInListing = false;
	}
	return temps;
}

std::array<double, 3> CentreOf(const ListedDrawItem_t &item)
{
	return {(item.m_flMins[0] + item.m_flMaxs[0]) * 0.5, (item.m_flMins[1] + item.m_flMaxs[1]) * 0.5,
			(item.m_flMins[2] + item.m_flMaxs[2]) * 0.5};
}

// The decals of the last listed frame's main view.
std::vector<ListedDrawItem_t> DecalsDrawn(const std::string &output)
{
	const ListedDrawFrame_t frame = testsupport::ParseDrawList(output.substr(output.rfind("draw_list: frame ")));
	std::vector<ListedDrawItem_t> decals;
	const auto views = frame.Views3D();
	if (views.empty())
		return decals;
	for (const ListedDrawItem_t &item : views.front()->m_Items)
		if (item.m_strKind == "decal")
			decals.push_back(item);
	return decals;
}

class GunfireDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		// The level's own command line on a fixed seed (the gibs fly and sound
		// by chance), with the particle manager's and the local pool's logs:
		// the pool is listed once the script has ended.
		s_Result = s_pProbe->Run({"-seed", "1", "-width", "640", "-height", "480", "+mat_bloom", "0", "+sv_cheats", "1",
								  "+cl_particle_log", "1", "+map", "gunfire_demo", "+input_play", "gunfire_demo",
								  "+cl_localtempents_log", "-ticks", "600", "+screenshot", "gunfire", "+draw_list",
								  "+te_log", "+sound_log"});
		s_strAll = s_Result.m_Output + s_Result.m_Errors;
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	// The hits of the server's impacts, in order.
	static std::vector<std::array<double, 3>> Hits()
	{
		std::vector<std::array<double, 3>> hits;
		for (const LoggedTempEnt_t &impact : ServerImpacts(LoggedTempEnts(s_Result.m_Output)))
			hits.push_back(ImpactOrigin(impact));
		return hits;
	}

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::string s_strAll;
};

std::unique_ptr<testsupport::CRenderProbe> GunfireDemoTest::s_pProbe;
testsupport::StreamsResult GunfireDemoTest::s_Result;
std::string GunfireDemoTest::s_strAll;

TEST_F(GunfireDemoTest, RunsCleanly)
{
	ASSERT_EQ(s_pProbe->Failure(), "");
	EXPECT_EQ(s_Result.m_nExitCode, 0) << s_strAll;
	for (const char *pszComplaint : {"not found", "error material", "error texture", "No room for effect",
									 "Couldn't find surface", "Unknown command \"cl_"})
		EXPECT_EQ(s_strAll.find(pszComplaint), std::string::npos) << pszComplaint << "\n" << s_strAll;
}

TEST_F(GunfireDemoTest, EachShotHitsItsWallWithOneImpact)
{
	const std::vector<LoggedSound_t> sounds = LoggedSounds(s_Result.m_Output);
	const std::vector<LoggedSound_t> shots = ServerSoundsOf(sounds, "Weapon_Pistol.Single");
	const std::vector<LoggedTempEnt_t> impacts = ServerImpacts(LoggedTempEnts(s_Result.m_Output));
	ASSERT_EQ(shots.size(), static_cast<size_t>(SHOTS)) << s_Result.m_Output;
	ASSERT_EQ(impacts.size(), static_cast<size_t>(SHOTS)) << s_Result.m_Output;
	for (int shot = 0; shot < SHOTS; ++shot)
	{
		const Wall_t &wall = WALLS[shot];
		EXPECT_EQ(impacts[shot].m_nTick, shots[shot].m_nTick) << wall.m_pszSurface;
		EXPECT_NEAR(ImpactOrigin(impacts[shot])[wall.m_nAxis], wall.m_flFace, 0.2) << wall.m_pszSurface;
		// The client plays the impact once: its surface's sound, at its next frame.
		const std::vector<LoggedSound_t> played = ClientSoundsOf(sounds, wall.m_pszImpactWaves);
		ASSERT_EQ(played.size(), 1u) << wall.m_pszImpactWaves << "\n" << s_Result.m_Output;
		EXPECT_GE(played[0].m_nTick, shots[shot].m_nTick) << wall.m_pszImpactWaves;
		EXPECT_LE(played[0].m_nTick, shots[shot].m_nTick + 1) << wall.m_pszImpactWaves;
	}
}

TEST_F(GunfireDemoTest, EachHitLeavesItsSurfacesDecalOnItsWall)
{
	const std::vector<std::array<double, 3>> hits = Hits();
	ASSERT_EQ(hits.size(), static_cast<size_t>(SHOTS)) << s_Result.m_Output;
	const std::vector<ListedDrawItem_t> decals = DecalsDrawn(s_Result.m_Output);
	for (int shot = 0; shot < SHOTS; ++shot)
	{
		const Wall_t &wall = WALLS[shot];
		int nNear = 0;
		for (const ListedDrawItem_t &decal : decals)
		{
			if (Distance(CentreOf(decal), hits[shot]) > 1.0)
				continue;
			++nNear;
			EXPECT_EQ(decal.m_strMaterial.rfind(std::string("decals/") + wall.m_pszSurface + "/shot", 0), 0u)
				<< decal.m_strLine;
			EXPECT_EQ(decal.m_nEntity, 0) << decal.m_strLine;
			// Flat on the wall's face.
			EXPECT_LT(decal.m_flMaxs[wall.m_nAxis] - decal.m_flMins[wall.m_nAxis], 0.5) << decal.m_strLine;
			EXPECT_NEAR(CentreOf(decal)[wall.m_nAxis], wall.m_flFace, 1.0) << decal.m_strLine;
		}
		EXPECT_EQ(nNear, wall.m_bDecal ? 1 : 0)
			<< wall.m_pszSurface << " hit at " << PointText(hits[shot]) << "\n" << s_Result.m_Output;
	}
}

TEST_F(GunfireDemoTest, EachHitThrowsWhatItsMaterialThrows)
{
	const std::vector<std::array<double, 3>> hits = Hits();
	ASSERT_EQ(hits.size(), static_cast<size_t>(SHOTS)) << s_Result.m_Output;
	const std::vector<LoggedEffect_t> effects = LoggedEffects(s_Result.m_Output);
	for (int shot = 0; shot < SHOTS; ++shot)
	{
		const Wall_t &wall = WALLS[shot];
		EXPECT_EQ(EffectsNear(effects, wall.m_pszEffect, wall.m_pszEffectMaterial, hits[shot], 4.0), 1)
			<< wall.m_pszSurface << " hit at " << PointText(hits[shot]) << "\n" << s_Result.m_Output;
	}
	// Flecks and shards only where the material throws them.
	EXPECT_EQ(EffectsNear(effects, "FX_DebrisFlecks", "effects/fleck_", hits[1], 8.0), 0) << "dirt";
	EXPECT_EQ(EffectsNear(effects, "FX_DebrisFlecks", "effects/fleck_", hits[3], 8.0), 0) << "metal";
	EXPECT_EQ(EffectsNear(effects, "FX_GlassImpact", "effects/fleck_glass", hits[0], 8.0), 0) << "concrete";
}

TEST_F(GunfireDemoTest, EachShotFlashesAtTheViewModelsMuzzle)
{
	const std::vector<std::array<double, 3>> hits = Hits();
	ASSERT_EQ(hits.size(), static_cast<size_t>(SHOTS)) << s_Result.m_Output;
	const std::vector<LoggedEffect_t> effects = LoggedEffects(s_Result.m_Output);
	for (int shot = 0; shot < SHOTS; ++shot)
	{
		// The view turns about the eyes; the muzzle lies ahead along the shot's yaw.
		const double flYaw = std::atan2(hits[shot][1] - EYE[1], hits[shot][0] - EYE[0]);
		const std::array<double, 3> muzzle = {EYE[0] + MUZZLE_AHEAD * std::cos(flYaw),
											  EYE[1] + MUZZLE_AHEAD * std::sin(flYaw), EYE[2] + MUZZLE_UP};
		EXPECT_EQ(EffectsNear(effects, "MuzzleFlash_Pistol_Player", "effects/muzzleflash", muzzle, 2.0), 1)
			<< "shot " << shot << " yaw " << flYaw * 180.0 / PI << ", muzzle at " << PointText(muzzle) << "\n"
			<< s_Result.m_Output;
	}
}

TEST_F(GunfireDemoTest, TheCratesGibsLieStillOnTheFloorAfterBouncing)
{
	const std::vector<LoggedTempEnt_t> logged = LoggedTempEnts(s_Result.m_Output);
	int nPieces = 0;
	for (const LoggedTempEnt_t &tempEnt : logged)
		if (tempEnt.m_strTable == "DT_TEBreakModel")
			nPieces += static_cast<int>(tempEnt.Number("m_nCount"));
	ASSERT_GE(nPieces, 1) << s_Result.m_Output;
	int nGibs = 0;
	for (const LoggedLocalTempEnt_t &temp : LoggedLocalTempEnts(s_Result.m_Output))
	{
		if (temp.m_strModel.find("wood") == std::string::npos)
			continue;
		++nGibs;
		EXPECT_LT(Distance(temp.m_Velocity, {0.0, 0.0, 0.0}), 1.0)
			<< temp.m_strModel << " " << PointText(temp.m_Origin);
		EXPECT_GE(temp.m_Origin[2], 0.0) << temp.m_strModel;
		EXPECT_LE(temp.m_Origin[2], 8.0) << temp.m_strModel << " " << PointText(temp.m_Origin);
	}
	EXPECT_EQ(nGibs, nPieces) << s_Result.m_Output;
	EXPECT_GE(ClientSoundsOf(LoggedSounds(s_Result.m_Output), "physics/bounce_wood").size(), 1u) << s_Result.m_Output;
}
} // namespace gunfiredemotest
