// Emitters end to end on the emitter sample level: "DoSpark" makes the tesla
// send one burst of 6 arcs at the inputs' tick; the gun, once enabled, fires a
// tracer at the wall with an impact on it every 0.1 s in bursts of 3, pausing
// 1 s between bursts; the bubbles fizz every 1.5 s (100 ticks); the smoke
// stack, the steam, the wind and the screen stand in the level.
#include "hostprocessfixture.h"

#include "support/outputlines.h"
#include "support/tempentityvalues.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using testsupport::SentTempEntity;

// The entity index the "entities" listing gives the entity of that class and
// name; -1 when it lists none.
int ListedIndex(const std::string &output, const std::string &className, const std::string &name)
{
	for (const std::string &line : testsupport::LinesWith(output, " " + name + " "))
	{
		int index = 0, serial = 0;
		char szClass[64] = {}, szName[64] = {};
		if (std::sscanf(line.c_str(), "%d %d %63s %63s (", &index, &serial, szClass, szName) == 4 &&
			className == szClass && name == szName)
			return index;
	}
	return -1;
}

std::vector<int> TicksOf(const std::vector<SentTempEntity> &sent, const std::string &table)
{
	std::vector<int> ticks;
	for (const SentTempEntity &entity : sent)
	{
		if (entity.m_Table == table)
			ticks.push_back(entity.m_nTick);
	}
	return ticks;
}

// The gun's effects of one tick: its tracers (from the gun, at the tracer
// speed, with the whiz) and its bullet impacts on the entity.
struct ShotEffects_t
{
	int m_nTracers = 0;
	int m_nImpacts = 0;
};

std::map<int, ShotEffects_t> ShotsByTick(const std::vector<SentTempEntity> &sent, int target)
{
	std::map<int, ShotEffects_t> shots;
	for (const SentTempEntity &entity : sent)
	{
		if (entity.m_Table != "DT_TEEffectDispatch")
			continue;
		const std::map<std::string, std::string> &values = entity.m_Values;
		ShotEffects_t &shot = shots[entity.m_nTick];
		if (values.at("m_EffectData.m_flScale") == "5000" && values.at("m_EffectData.m_fFlags") == "1" &&
			values.at("m_EffectData.m_nEntIndex") == "0")
			++shot.m_nTracers;
		else if (values.at("m_EffectData.m_nDamageType") == "2" &&
				 values.at("m_EffectData.m_nEntIndex") == std::to_string(target))
			++shot.m_nImpacts;
	}
	return shots;
}

class EmitterDemoTest : public HostProcessTest
{
protected:
	testsupport::ProcessResult Run() const
	{
		return Host({"-game", VANTIRA_GAME_DIR, "+map", "emitter_demo", "+sv_cheats", "1", "+ent_fire", "tesla",
					 "DoSpark", "+ent_fire", "gun", "Enable", "-ticks", "200", "+te_log", "+usermsg_log",
					 "+entities"});
	}
};
} // namespace

TEST_F(EmitterDemoTest, TheTeslaSparksOnceAndTheGunFiresItsBurstsAtTheWall)
{
	const testsupport::ProcessResult result = Run();
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	const int tesla = ListedIndex(out, "point_tesla", "tesla");
	ASSERT_GE(tesla, 0) << out;
	const std::vector<std::string> bursts = testsupport::LinesWith(out, " entity CTesla #");
	ASSERT_EQ(bursts.size(), 1u) << "\"DoSpark\" sends one burst and starts no interval\n" << out;
	int T = -1;
	ASSERT_EQ(std::sscanf(bursts[0].c_str(), "tick %d ", &T), 1) << bursts[0];
	const std::string source = std::to_string(tesla);
	EXPECT_NE(bursts[0].find(" entity CTesla #" + source + " to all: origin=(-128 128 64) source=" + source +
							 " radius=200 color=255 200 255 255 beams=6 "),
			  std::string::npos)
		<< bursts[0];

	// "Enable" asks for a shot now, but the queue is served after the tick's
	// thinks: the first shot comes in the next tick. Then one every 0.1 s
	// (6.7 ticks), a pause of 1 s after every third, each counted from the
	// tick of the shot before.
	const int wall = ListedIndex(out, "func_wall", "wall");
	ASSERT_GE(wall, 0) << out;
	const std::vector<SentTempEntity> sent = testsupport::SentTempEntities(out);
	const std::map<int, ShotEffects_t> shots = ShotsByTick(sent, wall);
	std::vector<int> shotTicks;
	for (const auto &[tick, shot] : shots)
	{
		shotTicks.push_back(tick - T);
		EXPECT_EQ(shot.m_nTracers, 1) << "tick " << tick << "\n" << out;
		EXPECT_EQ(shot.m_nImpacts, 1) << "tick " << tick << "\n" << out;
	}
	EXPECT_EQ(shotTicks, (std::vector<int>{1, 8, 15, 82, 89, 96, 163, 170, 177})) << out;

	for (const auto &[className, name] : std::vector<std::pair<std::string, std::string>>{
			 {"env_gunfire", "gun"},
			 {"env_bubbles", "bubbles"},
			 {"env_smokestack", "stack"},
			 {"env_steam", "steam"},
			 {"env_wind", "wind"},
			 {"qgui_screen", "screen"}})
		EXPECT_GE(ListedIndex(out, className, name), 0) << className << " " << name << "\n" << out;
}

TEST_F(EmitterDemoTest, TheBubblesFizzTwoSecondsInAndThenEveryHundredTicks)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "emitter_demo", "-ticks", "400", "+te_log", "+entities"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	const std::vector<SentTempEntity> sent = testsupport::SentTempEntities(out);
	// The first 2 s (133.3 ticks) after the level starts, then every 2.5 s
	// less 0.1 s for each step of "frequency" 10: 1.5 s.
	EXPECT_EQ(TicksOf(sent, "DT_TEFizz"), (std::vector<int>{134, 234, 334})) << out;
	const int bubbles = ListedIndex(out, "env_bubbles", "bubbles");
	for (const SentTempEntity &entity : sent)
	{
		if (entity.m_Table != "DT_TEFizz")
			continue;
		EXPECT_EQ(entity.m_Values.at("m_nEntity"), std::to_string(bubbles));
		EXPECT_EQ(entity.m_Values.at("m_nDensity"), "2");
	}
	EXPECT_TRUE(TicksOf(sent, "DT_TEEffectDispatch").empty()) << "the gun starts disabled\n" << out;
}
