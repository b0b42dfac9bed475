// End to end through the host: the breakables and templates sample level. The
// explosion "boom" breaks the wooden crate 48 units away into pieces at its own
// tick; the entity maker "maker" makes two copies of the template "tpl" a
// second apart, each with its door named for its copy, and after a save and a
// load the next copy goes on numbering.
#include "gamecopytest.h"

#include "support/tempentityvalues.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using testsupport::SentTempEntity;

// The ticks of the lines that begin with a tick and then hold the text.
std::vector<int> TicksOf(const std::string &output, const std::string &text)
{
	std::vector<int> ticks;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		int tick = 0;
		int consumed = 0;
		if (std::sscanf(line.c_str(), "%d %n", &tick, &consumed) == 1 && consumed > 0 &&
			line.find(text, static_cast<size_t>(consumed)) != std::string::npos)
			ticks.push_back(tick);
	}
	return ticks;
}

// The names the "entities" listing gives entities of the class.
std::vector<std::string> ListedNames(const std::string &output, const std::string &className)
{
	std::vector<std::string> names;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		int index = 0, serial = 0;
		char szClass[64] = {}, szName[64] = {};
		if (std::sscanf(line.c_str(), "%d %d %63s %63s (", &index, &serial, szClass, szName) == 4 && className == szClass)
			names.push_back(szName);
	}
	return names;
}
} // namespace

class BreakDemoTest : public GameCopyTest
{
protected:
	void SetUp() override
	{
		GameCopyTest::SetUp();
		Run("+map break_demo +sv_cheats 1 +developer 2 +ent_messages maker +ent_fire boom Explode "
			"+ent_fire maker ForceSpawn +ent_fire maker ForceSpawn 0 1 -ticks 100 +te_log +sound_log "
			"+save brk +load brk +ent_fire maker ForceSpawn +run_ticks 2 +entities");
	}
};

TEST_F(BreakDemoTest, TheBlastBreaksTheWoodenCrateIntoPiecesAtItsTick)
{
	const std::vector<SentTempEntity> sent = testsupport::SentTempEntities(m_Output);
	size_t explosion = sent.size();
	for (size_t i = 0; i < sent.size() && explosion == sent.size(); ++i)
	{
		if (sent[i].m_Table == "DT_TEExplosion")
			explosion = i;
	}
	ASSERT_LT(explosion, sent.size()) << m_Output;
	const int T = sent[explosion].m_nTick;

	// One "breakmodel" a piece, each of count 1.
	int pieces = 0;
	for (size_t i = explosion + 1; i < sent.size(); ++i)
	{
		if (sent[i].m_Table != "DT_TEBreakModel" || sent[i].m_nTick != T)
			continue;
		++pieces;
		const std::map<std::string, std::string> values = testsupport::TempEntityValues(sent[i].m_Lines);
		ASSERT_EQ(values.count("m_nCount"), 1u) << m_Output;
		EXPECT_EQ(values.at("m_nCount"), "1") << m_Output;
	}
	EXPECT_EQ(pieces, (64 * 32 + 1024) / 432) << "((x + y) z + x y) / 432 of 32 cubed, after the explosion at its tick\n"
											  << m_Output;

	EXPECT_NE(m_Output.find("  tick " + std::to_string(T) + " emit"), std::string::npos) << m_Output;
	bool bWoodBreak = false;
	std::istringstream stream(m_Output);
	std::string line;
	while (std::getline(stream, line))
		bWoodBreak = bWoodBreak || (line.rfind("  tick " + std::to_string(T) + " emit", 0) == 0 &&
									line.find("(Breakable.Crate)") != std::string::npos);
	EXPECT_TRUE(bWoodBreak) << "the wood break sound at the blast's tick\n" << m_Output;
	EXPECT_EQ(m_Output.find(" crate "), std::string::npos) << "the crate is gone";
}

TEST_F(BreakDemoTest, TheMakersCopiesComeASecondApartAndGoOnNumberingAfterALoad)
{
	const std::vector<int> spawned = TicksOf(m_Output, "output: (env_entity_maker,maker) -> ");
	ASSERT_EQ(spawned.size(), 3u) << "OnEntitySpawned after each copy\n" << m_Output;
	// The second "ForceSpawn" waits 1 s (66.7 ticks) from the moment both were
	// queued; the first runs at the next tick.
	EXPECT_NEAR(spawned[1] - spawned[0], 67, 1) << m_Output;
	EXPECT_NE(m_Output.find("Loaded save/brk.sav"), std::string::npos) << m_Output;
	EXPECT_GT(spawned[2], spawned[1]);

	EXPECT_EQ(ListedNames(m_Output, "func_door"), (std::vector<std::string>{"door&0001", "door&0002", "door&0003"}))
		<< "the two copies saved and the one made after the load\n"
		<< m_Output;
	EXPECT_EQ(ListedNames(m_Output, "func_button").size(), 3u) << m_Output;
	EXPECT_EQ(ListedNames(m_Output, "point_template"), std::vector<std::string>{"tpl"});
}
