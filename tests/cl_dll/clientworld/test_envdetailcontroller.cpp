// The level's detail controller made from its entity text: the first
// "env_detail_controller" block's two fade distances, defaults for missing
// keys, a warning for a value that is no number, none without a block, and
// the current controller following the newest one made.
#include "cl_dll/clientworld/c_envdetailcontroller.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace envdetailcontrollertest
{
class EnvDetailControllerTest : public ::testing::Test
{
protected:
	void TearDown() override { ReleaseLevelDetailController(); }
};

TEST_F(EnvDetailControllerTest, TheFirstBlockGivesTheFadeDistances)
{
	CreateLevelDetailController("{\n\"classname\" \"worldspawn\"\n\"fademaxdist\" \"5\"\n}\n"
								"{\n\"classname\" \"env_detail_controller\"\n\"fademindist\" \"300\"\n"
								"\"fademaxdist\" \"900\"\n}\n"
								"{\n\"classname\" \"env_detail_controller\"\n\"fademaxdist\" \"100\"\n}\n");
	const C_EnvDetailController *pController = GetDetailController();
	ASSERT_NE(pController, nullptr);
	EXPECT_EQ(pController->m_flFadeStartDist, 300.0f);
	EXPECT_EQ(pController->m_flFadeEndDist, 900.0f);

	ReleaseLevelDetailController();
	EXPECT_EQ(GetDetailController(), nullptr);
}

TEST_F(EnvDetailControllerTest, MissingOrBadKeysKeepTheirDefaults)
{
	testsupport::CSpewCapture spew;
	CreateLevelDetailController("{\n\"classname\" \"env_detail_controller\"\n\"fademindist\" \"near\"\n}\n");
	const C_EnvDetailController *pController = GetDetailController();
	ASSERT_NE(pController, nullptr);
	EXPECT_EQ(pController->m_flFadeStartDist, C_EnvDetailController::DEFAULT_FADE_START_DIST);
	EXPECT_EQ(pController->m_flFadeEndDist, C_EnvDetailController::DEFAULT_FADE_END_DIST);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "env_detail_controller: \"fademindist\" \"near\" is no number"), 1)
		<< spew.Text();
}

TEST_F(EnvDetailControllerTest, NoBlockNoController)
{
	CreateLevelDetailController("{\n\"classname\" \"env_detail_controller\"\n}\n");
	ASSERT_NE(GetDetailController(), nullptr);
	// The next level's text replaces it, with none.
	for (const char *pszText : {"{\n\"classname\" \"worldspawn\"\n}\n", "", "{ \"classname\"", "}}}{"})
	{
		CreateLevelDetailController(pszText);
		EXPECT_EQ(GetDetailController(), nullptr) << pszText;
	}
	CreateLevelDetailController(nullptr);
	EXPECT_EQ(GetDetailController(), nullptr);
}

TEST_F(EnvDetailControllerTest, TheNewestControllerIsCurrent)
{
	C_EnvDetailController first;
	EXPECT_EQ(GetDetailController(), &first);
	{
		C_EnvDetailController second;
		EXPECT_EQ(GetDetailController(), &second);
	}
	EXPECT_EQ(GetDetailController(), nullptr);
}
} // namespace envdetailcontrollertest
