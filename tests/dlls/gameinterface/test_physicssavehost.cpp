// "save" and "load" through the host on the physics sample level: a save made
// while the props still fall loads with every prop where the save held it, and
// the props then fall on and come to rest, with no warning of the physics save
// block on the way. (That bodies move on exactly as the saved level's do is
// shown in-process, where the saving run can reset its contact caches.)
#include "gamecopytest.h"
#include "proporigins.h"

#include <string>
#include <vector>

TEST_F(GameCopyTest, ALoadedPhysicsLevelsPropsStartWhereTheSaveLeftThemAndFallToRest)
{
	std::map<std::string, Lines> sections =
		Run("+map physics_demo +run_ticks 10 +save falling +echo ==SAVED +entities +echo ==LOAD +load falling "
			"+echo ==LOADED +entities +run_ticks 390 +echo ==RESTED +entities +echo ==END");
	const std::vector<Vector> saved = PropOrigins(sections["SAVED"]);
	const std::vector<Vector> loaded = PropOrigins(sections["LOADED"]);
	const std::vector<Vector> rested = PropOrigins(sections["RESTED"]);
	ASSERT_EQ(saved.size(), 5u) << m_Output;
	ASSERT_EQ(loaded.size(), saved.size()) << m_Output;
	ASSERT_EQ(rested.size(), saved.size()) << m_Output;
	for (size_t i = 0; i < saved.size(); ++i)
	{
		EXPECT_NEAR(loaded[i].x, saved[i].x, 0.01f) << "prop " << i << "\n" << m_Output;
		EXPECT_NEAR(loaded[i].y, saved[i].y, 0.01f) << "prop " << i;
		EXPECT_NEAR(loaded[i].z, saved[i].z, 0.01f) << "prop " << i;
	}
	// The first crate, still falling at the save, and the turned one stand on the
	// floor; the second crate ends below where the save held it.
	EXPECT_GT(saved[0].z, 1.0f) << m_Output;
	EXPECT_NEAR(rested[0].z, 0.0f, 0.5f) << m_Output;
	EXPECT_NEAR(rested[2].z, 0.0f, 0.5f) << m_Output;
	EXPECT_LT(rested[1].z, saved[1].z - 16.0f) << m_Output;
	for (const char *pszWarning : {"Failed to", "Don't know how", "unexpectedly non-null", "is not read",
								   "could not be made afresh", "qphysics:", "load: "})
		EXPECT_EQ(m_Output.find(pszWarning), std::string::npos) << pszWarning << "\n" << m_Output;
}
