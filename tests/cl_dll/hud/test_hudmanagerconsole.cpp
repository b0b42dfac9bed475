// The HUD manager's console entries: "testhudanim" starting a sequence of the
// viewport's animations or printing its usage, and "_fov" passing every change
// to the server while in a game.
#include "hudmanagerfixture.h"

#include "ostrum1/convar/convar.h"
#include "qgui2/controls/animationcontroller.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hudmanagertest
{
TEST_F(HudAnimationTest, TestHudAnimStartsTheNamedSequenceOrPrintsItsUsage)
{
	const std::vector<std::vector<std::string>> wrong = {{"testhudanim"}, {"testhudanim", "TestSlide", "extra"}};
	for (const std::vector<std::string> &words : wrong)
	{
		testsupport::CSpewCapture spew;
		RunCommand(words);
		EXPECT_EQ(spew.Text(), "Usage:\n   testhudanim <anim name>\n") << words.size();
		m_pController->RunAllAnimationsToCompletion();
		EXPECT_EQ(ChildX(), 0) << words.size();
	}
	RunCommand({"testhudanim", "TestSlide"});
	m_pController->RunAllAnimationsToCompletion();
	EXPECT_EQ(ChildX(), 100);
}

TEST_F(HudManagerTest, FovChangesGoToTheServerOnlyInAGame)
{
	auto *pFov = static_cast<ConVar *>(ConCommandBase::FindCommand("_fov"));
	ASSERT_NE(pFov, nullptr);
	m_Engine.m_bInGame = false;
	pFov->SetValue("75");
	EXPECT_TRUE(m_Engine.m_ServerCommands.empty());
	m_Engine.m_bInGame = true;
	pFov->SetValue("90");
	EXPECT_EQ(m_Engine.m_ServerCommands,
			  (std::vector<std::pair<std::string, bool>>{{"fov 90.000000\n", true}}));
	m_Engine.m_bInGame = false;
	pFov->SetValue("0");
}

} // namespace hudmanagertest
