// The model table's size against what it must carry: every networked model
// index field of the game carries the table's largest index and no larger one
// (a larger table would hand out indices the client reads back wrong), and the
// largest stress levels, whose brush entities take most of the table, leave
// room for the game's own models: the player is drawn with its model, and no
// model is refused.
#include "hostprocessfixture.h"

#include "engine/level/modelregistry.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The largest value a networked integer of the dump's "int N bits[, unsigned]"
// form carries; -1 when the line is not of that form.
long LargestCarried(const std::string &line)
{
	int bits = 0;
	const size_t type = line.find(": int ");
	if (type == std::string::npos || sscanf(line.c_str() + type, ": int %d bits", &bits) != 1 || bits < 1 ||
		bits > 32)
		return -1;
	const bool bUnsigned = line.find("unsigned", type) != std::string::npos;
	return bUnsigned ? (1L << bits) - 1 : (1L << (bits - 1)) - 1;
}

// The property's own name: the dump's path after its last dot.
std::string PropertyName(const std::string &line)
{
	const size_t colon = line.find(':');
	const size_t space = line.find_first_not_of(" 0123456789");
	if (colon == std::string::npos || space == std::string::npos || space >= colon)
		return "";
	const std::string path = line.substr(space, colon - space);
	const size_t dot = path.rfind('.');
	return dot == std::string::npos ? path : path.substr(dot + 1);
}

class ModelTableLimitsTest : public HostProcessTest
{
};

TEST_F(ModelTableLimitsTest, EveryNetworkedModelIndexCarriesTheTablesLargestIndexAndNoLarger)
{
	const char *classes[] = {"CBaseEntity", "CBeam", "CBaseViewModel", "CBaseCombatWeapon", "CTEExplosion"};
	std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR};
	for (const char *pszClass : classes)
	{
		args.push_back("+dump_sendtable");
		args.push_back(pszClass);
	}
	const testsupport::ProcessResult result = Host(args);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	std::istringstream lines(result.m_Output);
	std::string line;
	int fields = 0;
	while (std::getline(lines, line))
	{
		const std::string name = PropertyName(line);
		if (name != "m_nModelIndex" && name != "m_iViewModelIndex" && name != "m_iWorldModelIndex")
			continue;
		++fields;
		EXPECT_EQ(LargestCarried(line), CModelRegistry::MAX_MODELS - 1) << line;
	}
	EXPECT_GE(fields, static_cast<int>(std::size(classes))) << result.m_Output;
}

TEST_F(ModelTableLimitsTest, TheLargestStressLevelsLeaveThePlayersModelItsPlace)
{
	const char *levels[] = {"stress_2000", "stress_still_2000", "stress_inputs_2000"};
	for (const char *pszLevel : levels)
	{
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+map", pszLevel, "-ticks", "2", "+dump_entity", "1"});
		const std::string &out = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << pszLevel << "\n" << out;
		EXPECT_EQ(out.find("refused"), std::string::npos) << pszLevel << "\n" << out;
		EXPECT_EQ(out.find("not precached"), std::string::npos) << pszLevel << "\n" << out;
		EXPECT_EQ(out.find("Bad pstudiohdr"), std::string::npos) << pszLevel << "\n" << out;
		int modelIndex = 0;
		const size_t field = out.find(".m_nModelIndex = ");
		ASSERT_NE(field, std::string::npos) << pszLevel << "\n" << out;
		ASSERT_EQ(sscanf(out.c_str() + field, ".m_nModelIndex = %d", &modelIndex), 1) << pszLevel;
		EXPECT_GT(modelIndex, 1) << pszLevel << ": the player has a model of its own";
		EXPECT_LT(modelIndex, CModelRegistry::MAX_MODELS) << pszLevel;
	}
}
} // namespace
