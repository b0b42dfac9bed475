// Expression files and faces through the host, on a copy of the sample game: a
// damaged preloaded file is refused with one line at start-up, and the
// player, given the biped's face, sends its flex weights at each
// controller's zero (0.5 on a controller of range -1..1).
#include "gamecopytest.h"

#include <filesystem>
#include <fstream>

namespace
{
class FlexExpressionHostTest : public GameCopyTest
{
protected:
	void SetUp() override
	{
		GameCopyTest::SetUp();
		const std::filesystem::path game = m_GameDir.Path();
		// A level whose prop brings the biped-faced player model in, and one
		// tick that gives the player that model.
		std::ofstream(game / "maps" / "face_test.map")
			<< "{\n\"classname\" \"worldspawn\"\n\t{\n\t\tbox ( -256 -256 -16 ) ( 256 256 0 )\n\t}\n}\n"
			   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 0\"\n}\n"
			   "{\n\"classname\" \"simple_physics_prop\"\n\"model\" \"models/player/vt_tamsel.mdl\"\n"
			   "\"origin\" \"128 0 0\"\n}\n";
		std::ofstream(game / "input" / "face_test.txt") << "cmd setmodel player/vt_tamsel\n1\n";
		std::ofstream(game / "expressions" / "randomAlert.qfe", std::ios::binary | std::ios::trunc) << "broken";
	}
};

TEST_F(FlexExpressionHostTest, ADamagedFileIsRefusedOnceAndThePlayersFaceRestsAtZero)
{
	Run("+sv_cheats 1 +map face_test +input_play face_test +dump_entity 1 +quit");
	EXPECT_EQ(testsupport::CountOf(m_Output, "refused"), 1) << m_Output;
	EXPECT_EQ(testsupport::CountOf(m_Output,
								   "Expression file expressions/randomAlert.qfe refused: shorter than its header\n"),
			  1)
		<< m_Output;
	ASSERT_NE(m_Output.find("Entity 1 player (CBasePlayer, DT_BasePlayer)"), std::string::npos) << m_Output;
	// The biped's two lid raisers span -1..1, its two droops have no range.
	for (const char *pszValue : {"m_flexWeight.000 = 0.5\n", "m_flexWeight.001 = 0.5\n", "m_flexWeight.002 = 0\n",
								 "m_flexWeight.003 = 0\n", "m_flexWeight.063 = 0\n", "m_blinktoggle = 0\n",
								 "m_viewtarget = (0 0 0)\n"})
		EXPECT_NE(m_Output.find(std::string("  baseclass.baseclass.") + pszValue), std::string::npos)
			<< pszValue << "\n" << m_Output;
}
} // namespace
