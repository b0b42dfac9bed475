/*
 * Runs the scene files of the game folder through the reader and the writer. Files in "samples"
 * must read without warnings and survive a second round unchanged, and one of them is also checked
 * value by value. Files in "malformed" must warn and still leave something in the scene.
 */
#include "choreotestscenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::filesystem::path> SampleSceneFiles(const char *pszFolder)
{
	std::vector<std::filesystem::path> files;
	for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(VANTIRA_GAME_DIR) / "scenes" / pszFolder))
	{
		if (entry.path().extension() == ".qcd")
			files.push_back(entry.path());
	}
	// The directory iterator gives no fixed order; sorting makes the runs repeatable.
	std::sort(files.begin(), files.end());
	return files;
}

std::string SampleSceneText(const std::filesystem::path &path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

TEST(SampleScenes, ReadWithoutWarningsAndWriteBackStably)
{
	const std::vector<std::filesystem::path> files = SampleSceneFiles("samples");
	// Without this an empty folder would pass, as the loop would have nothing to check.
	ASSERT_FALSE(files.empty());
	for (const std::filesystem::path &path : files)
	{
		testsupport::CSpewCapture spew;
		auto pScene = choreotest::ReadScene(SampleSceneText(path).c_str());
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), "") << path;
		EXPECT_GT(pScene->GetEventCount(), 0) << path;
		const std::string written = choreotest::WriteScene(*pScene);
		auto pAgain = choreotest::ReadScene(written.c_str());
		// The first written text is compared with the second, not with the source file, whose
		// layout and comments may differ from the writer's.
		EXPECT_EQ(choreotest::WriteScene(*pAgain), written) << path;
	}
}

TEST(SampleScenes, EveryKeyOfTheFormatIsRead)
{
	auto pScene = choreotest::ReadScene(
		SampleSceneText(std::filesystem::path(VANTIRA_GAME_DIR) / "scenes/samples/allkeys.qcd").c_str());
	EXPECT_STREQ(pScene->GetMapName(), "vt_town");
	EXPECT_EQ(pScene->GetFPS(), 30);
	EXPECT_EQ(pScene->GetTimeZoom("GestureTool"), 100);
	ChoreoActor *pActor = pScene->FindActor("tamsel");
	ASSERT_NE(pActor, nullptr);
	CChoreoEvent *pGreeting = pActor->FindChannel("audio")->GetEvent(0);
	EXPECT_EQ(pGreeting->GetSlaveCount(), 1);
	EXPECT_FLOAT_EQ(pGreeting->GetGroupEndTime(), 4.0f);
	CChoreoEvent *pGlance = pActor->FindChannel("look")->GetEvent(0);
	// An anchored event starts at the start of the speech plus the tag's fraction of its length,
	// here 0.5 + 1.1375 = 1.6375.
	EXPECT_FLOAT_EQ(pGlance->GetStartTime(), 0.5f + 0.65f * 1.75f);
	CChoreoEvent *pShrug = pActor->FindChannel("body")->GetEvent(1);
	EXPECT_EQ(pShrug->GetRampCount(), 3);
	CChoreoEvent *pFrown = pActor->FindChannel("face")->GetEvent(1);
	EXPECT_FLOAT_EQ(pFrown->GetTrack(0)->GetSample(1)->time, 1.5f);
	EXPECT_FALSE(pActor->FindChannel("events")->IsActive());
	EXPECT_FALSE(pScene->FindActor("bystander")->IsActive());
}

TEST(SampleScenes, MalformedFilesWarnAndKeepWhatTheyCould)
{
	const std::vector<std::filesystem::path> files = SampleSceneFiles("malformed");
	ASSERT_FALSE(files.empty());
	for (const std::filesystem::path &path : files)
	{
		testsupport::CSpewCapture spew;
		auto pScene = choreotest::ReadScene(SampleSceneText(path).c_str());
		EXPECT_NE(spew.TextOf(SPEW_WARNING), "") << path;
		// A file added to this folder has to leave at least one actor or event, besides causing a
		// warning.
		EXPECT_GT(pScene->GetEventCount() + pScene->GetActorCount(), 0) << path;
	}
}
} // namespace
