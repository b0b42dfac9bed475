// End to end through the host console: "bloodspray player" with cheats on
// sends one blood spray effect 4 units in front of the player, with every spray flag,
// scale 4 and red blood; with cheats off the console refuses it and nothing
// is sent.
#include "gamecopytest.h"

#include "support/tempentityvalues.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr const char *BLOOD_MAP = R"({
"classname" "worldspawn"
	{
		box ( -256 -256 -16 ) ( 256 256 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "0 0 0"
}
)";

class BloodSprayCommandTest : public GameCopyTest
{
protected:
	// The effect dispatches of a run with the cheat setting, then "bloodspray player".
	std::vector<testsupport::SentTempEntity> Sprays(const char *pszCheats)
	{
		std::ofstream(m_GameDir.Path() / "maps" / "blood_test.map") << BLOOD_MAP;
		Run(std::string("+map blood_test +sv_cheats ") + pszCheats + " +run_ticks 2 +bloodspray player -ticks 2 +te_log");
		std::vector<testsupport::SentTempEntity> sprays;
		for (const testsupport::SentTempEntity &sent : testsupport::SentTempEntities(m_Output))
		{
			if (sent.m_Table == "DT_TEEffectDispatch")
				sprays.push_back(sent);
		}
		return sprays;
	}
};
} // namespace

TEST_F(BloodSprayCommandTest, WithCheatsItSendsAFullRedSprayInFrontOfThePlayer)
{
	const std::vector<testsupport::SentTempEntity> sprays = Sprays("1");
	ASSERT_EQ(sprays.size(), 1u) << m_Output;
	const auto &values = sprays[0].m_Values;
	EXPECT_EQ(values.at("m_EffectData.m_fFlags"), "255");
	EXPECT_EQ(std::stof(values.at("m_EffectData.m_flScale")), 4.0f);
	EXPECT_EQ(values.at("m_EffectData.m_nColor"), "247");
	// The player stands at the origin facing +X: 4 units in front of the
	// middle of its centre and its eyes (the sent origin is coarse).
	EXPECT_EQ(values.at("m_EffectData.m_vNormal"), "(1 0 0)");
	EXPECT_NEAR(std::stof(values.at("m_EffectData.m_vOrigin[0]")), 4.0f, 0.25f);
	EXPECT_NEAR(std::stof(values.at("m_EffectData.m_vOrigin[2]")), 48.0f, 1.0f);
	EXPECT_EQ(m_Output.find("Can't use cheat \"bloodspray\""), std::string::npos) << m_Output;
}

TEST_F(BloodSprayCommandTest, WithoutCheatsItIsRefusedAndSendsNothing)
{
	EXPECT_TRUE(Sprays("0").empty()) << m_Output;
	EXPECT_NE(m_Output.find("Can't use cheat \"bloodspray\" while sv_cheats is 0"), std::string::npos) << m_Output;
}
