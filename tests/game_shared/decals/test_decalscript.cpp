// Reading the decal script: decals by block, the translation table of the last
// non-empty "TranslationData", what a faulty or missing script reports, and the
// engine indices the level start gives every material.
#include "decalscriptfixture.h"

#include "support/testsupport.h"

namespace
{
// Has no "TranslationData", so loading it by itself draws the missing-section warning; tests that
// want none append a block of their own.
constexpr const char *TWO_DECALS = "\"Scorch\" { \"decals/scorch1\" \"1\" }\n"
								   "\"Blood\" { \"decals/blood1\" \"1\" }\n";
constexpr const char *MISSING_SECTION =
	"CDecalEmitterSystem::LoadDecalsFromScript:  Script 'scripts/decals_subrect.txt' missing section "
	"'TranslationData'\n";
} // namespace

TEST_F(DecalScriptTest, EveryBlockIsADecalAndTheLevelStartPrecachesItsMaterials)
{
	LoadAndPrecache(std::string(TWO_DECALS) + "\"TranslationData\" { \"M\" \"Scorch\" }\n");

	ASSERT_GT(EngineIndex("decals/scorch1"), 0);
	ASSERT_GT(EngineIndex("decals/blood1"), 0);
	EXPECT_NE(EngineIndex("decals/scorch1"), EngineIndex("decals/blood1"));
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), EngineIndex("decals/scorch1"));
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("BLOOD"), EngineIndex("decals/blood1")) << "names ignore case";
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("TranslationData"), -1) << "the translation block is no decal";
	EXPECT_FALSE(EngineServer().DecalTable().IsPreloaded(EngineIndex("decals/blood1")));
}

TEST_F(DecalScriptTest, IndicesAreMinusOneUntilTheLevelPrecachesAndFollowEachLevel)
{
	Load(TWO_DECALS);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), -1);

	// The next level's table numbers the materials afresh.
	EngineServer().ClearLevel();
	// Entry 0 is there from the start and this one takes 1, so decals/scorch1, the first material
	// of the script, gets 2 below.
	EngineServer().DecalTable().Add("decals/other", false);
	DecalSystem().LevelInitPreEntity();
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), EngineIndex("decals/scorch1"));
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), 2);
}

TEST_F(DecalScriptTest, BlocksWithoutKeysAreIgnoredAndTheLastTranslationBlockWins)
{
	LoadAndPrecache("\"Impact.Metal\" { \"decals/metal1\" \"1\" }\n"
					"\"Impact.Wood\" { \"decals/wood1\" \"1\" }\n"
					"\"TranslationData\" { \"M\" \"Impact.Metal\" }\n"
					"\"Empty\" { }\n"
					"\"TranslationData\" { \"W\" \"Impact.Wood\" }\n"
					"\"TranslationData\" { }\n");

	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Empty"), -1);
	// "Impact.Concrete" is no decal of this script: the translation goes by the name and needs no
	// such decal. Had the empty block replaced the one before it, 'W' would give the name back
	// unchanged.
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'W'), "Impact.Wood")
		<< "the empty block after it does not count";
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'M'), "Impact.Concrete")
		<< "an earlier translation block is not read";
}

TEST_F(DecalScriptTest, ATranslationToAnUnknownDecalIsReportedAndSkipped)
{
	testsupport::CSpewCapture spew;
	// The good entry comes last, which shows that neither the unknown decal nor the empty value
	// ends the reading of the block.
	Load(std::string(TWO_DECALS) + "\"TranslationData\" { \"M\" \"Impact.Metal\" \"G\" \"\" \"W\" \"Scorch\" }\n");

	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "CDecalEmitterSystem::LoadDecalsFromScript:  Translation for game material "
										 "type 'M' references unknown decal 'Impact.Metal'\n")
		<< "an empty value is skipped without a word";
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'M'), "Impact.Concrete");
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'G'), "Impact.Concrete");
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'W'), "Scorch");
}

TEST_F(DecalScriptTest, AScriptWithoutTranslationsKeepsItsDecals)
{
	testsupport::CSpewCapture spew;
	LoadAndPrecache(TWO_DECALS);

	// Comparing the whole text also shows that nothing else was reported; a missing section is a
	// warning and leaves the decals usable.
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), MISSING_SECTION);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Blood"), EngineIndex("decals/blood1"));
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'M'), "Impact.Concrete");
}

TEST_F(DecalScriptTest, AMissingScriptIsReportedTwiceAndLeavesTheDecalsReadBefore)
{
	Load(TWO_DECALS, "scripts/first_decals.txt");
	// Created after the first load, whose script has no "TranslationData" either, so that its
	// warning stays out of the comparison below.
	testsupport::CSpewCapture spew;
	DecalSystem().LoadDecalsFromScript(m_FileSystem.Get(), CDecalEmitterSystem::DECAL_SCRIPT);
	DecalSystem().LevelInitPreEntity();

	// A file that can't be read does not end the load: it goes on to look for the translation
	// section and so reports that as missing too.
	EXPECT_EQ(spew.TextOf(SPEW_WARNING),
			  std::string("CDecalEmitterSystem::LoadDecalsFromScript:  Unable to load 'scripts/decals_subrect.txt'\n") +
				  MISSING_SECTION);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), EngineIndex("decals/scorch1"));
}

TEST_F(DecalScriptTest, WithoutAnyScriptEveryLookupFindsNothing)
{
	testsupport::CSpewCapture spew;
	// A null file system is handled like a file that can't be opened, with one such warning and no
	// decals.
	DecalSystem().LoadDecalsFromScript(nullptr, CDecalEmitterSystem::DECAL_SCRIPT);
	DecalSystem().LevelInitPreEntity();

	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "Unable to load"), 1);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), -1);
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'M'), "Impact.Concrete");
	// The table's one entry is there before any material is added, which is why material indices
	// begin at 1.
	EXPECT_EQ(EngineServer().DecalTable().Count(), 1) << "nothing precached";
}

TEST_F(DecalScriptTest, InitReadsTheGamesScriptAndShutdownForgetsEverything)
{
	// The temporary stream is closed at the end of this statement, so the file is complete before
	// Init reads it. A stream creates no directories: the script's folder must already be there.
	std::ofstream(m_FileSystem.GameDir() / CDecalEmitterSystem::DECAL_SCRIPT)
		<< TWO_DECALS << "\"TranslationData\" { \"M\" \"Scorch\" }\n";
	// Init takes no file system and reads through this global, so it is swapped for the call
	// alone. EXPECT, unlike ASSERT, doesn't leave the test on failure, so the old pointer is put
	// back either way.
	IQFileSystem *pPrevious = g_pFileSystem;
	g_pFileSystem = m_FileSystem.Get();
	EXPECT_TRUE(DecalSystem().Init());
	g_pFileSystem = pPrevious;
	DecalSystem().LevelInitPreEntity();
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), EngineIndex("decals/scorch1"));

	DecalSystem().Shutdown();
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), -1);
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'M'), "Impact.Concrete");
}

TEST_F(DecalScriptTest, AMissingGameScriptStillLetsTheGameStart)
{
	// No script is written here, so the load fails; Init reports it and still returns true.
	IQFileSystem *pPrevious = g_pFileSystem;
	g_pFileSystem = m_FileSystem.Get();
	testsupport::CSpewCapture spew;
	EXPECT_TRUE(DecalSystem().Init());
	g_pFileSystem = pPrevious;
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("Unable to load 'scripts/decals_subrect.txt'"), std::string::npos);
}
