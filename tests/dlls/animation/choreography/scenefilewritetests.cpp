/*
 * Writes scenes out as text and compares the result with one sample scene. Each test parses its
 * own copy through ReadScene, so marks set on one scene do not reach another test. The text then
 * comes from WriteScene, from CChoreoSceneWriter, or from files made by SaveToFile and
 * ExportEvents. The file test also installs a shared file system pointer, which has to be taken
 * out again before its owner goes away.
 */
#include "choreotestscenes.h"

#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
using choreotest::ReadScene;
using choreotest::WriteScene;

// Must match the writer's output character for character, including block order, number of
// decimals and the trailing spaces after "jaw" and the range. An editor that strips line ends
// inside this literal breaks the round trip.
const char *const s_pszWrittenScene = R"(// Choreo version 1
event section "pause"
{
  time 5.000000 -1.000000
  param ""
}
actor "orrin"
{
  channel "audio"
  {
    event speak "hello"
    {
      time 0.000000 1.500000
      param "orrin.hello"
      param2 "soft"
      event_ramp
      {
        0.5000 0.2500
      }
      fixedlength
      tags
      {
        "word" 0.500000
      }
      cctype "cc_master"
      cctoken ""
    }
  }
  channel "face"
  {
    event flexanimation "smile"
    {
      time 0.750000 2.750000
      param ""
      pitch "5"
      yaw "-10"
      resumecondition
      lockbodyfacing
      distancetotarget 32.50
      flextimingtags
      {
        "blink" 0.250000 1
      }
      relativetag "word" "orrin.hello"
      flexanimations samples_use_time
      {
        "jaw"        
        {
          0.5000 1.0000
        }
        "smile"         disabled         combo         range -1.0 1.0        
        {
          1.0000 0.2500
        }
        {
          1.0000 0.7500
        }
      }
    }
    event gesture "wave"
    {
      time 0.000000 1.000000
      param "g_wave"
      absolutetags playback_time
      {
        "apex" 0.400000
      }
      absolutetags shifted_time
      {
        "apex" 0.500000
      }
      sequenceduration 1.250000
    }
    event loop "again"
    {
      time 3.000000 -1.000000
      param "1.0"
      loopcount "2"
    }
    active "0"
  }
  tavriluxmodel "models/orrin.mdl"
  active "0"
}

mapname "vt_town"
scene_ramp
{
  1.0000 0.5000
}
scalesettings
{
  "SceneView" "100"
}
fps 30
snap on
)";

TEST(SceneFileWrite, WrittenTextReadsBackToTheSameText)
{
	auto pScene = ReadScene(s_pszWrittenScene);
	EXPECT_EQ(WriteScene(*pScene), s_pszWrittenScene);
}

TEST(SceneFileWrite, SaveMarkedWritesOnlyMarkedPartsWithoutSceneSettings)
{
	auto pScene = ReadScene(s_pszWrittenScene);
	// Clears the marks, then marks one path from actor to channel to event. The "face" channel and
	// the section event stay unmarked, so their names must be missing from the text.
	pScene->MarkForSaveAll(false);
	ChoreoActor *pActor = pScene->GetActor(0);
	pActor->SetMarkedForSave(true);
	pActor->GetChannel(0)->SetMarkedForSave(true);
	pActor->GetChannel(0)->GetEvent(0)->SetMarkedForSave(true);
	CChoreoSceneWriter writer(*pScene);
	writer.WriteScene(false);
	const std::string &text = writer.Text();
	EXPECT_NE(text.find("event speak \"hello\""), std::string::npos);
	EXPECT_EQ(text.find("face"), std::string::npos);
	EXPECT_EQ(text.find("section"), std::string::npos);
	EXPECT_EQ(text.find("fps"), std::string::npos);
	EXPECT_EQ(text.find("mapname"), std::string::npos);
}

TEST(SceneFileWrite, ExportedEventsHeaderCountsTheList)
{
	auto pScene = ReadScene(s_pszWrittenScene);
	pScene->MarkForSaveAll(true);
	// The header must say 2, the length of the list, although the section event's own text must
	// not appear. The number is therefore not a count of the blocks written.
	std::vector<CChoreoEvent *> events = {pScene->GetEvent(0), pScene->GetActor(0)->GetChannel(0)->GetEvent(0)};
	CChoreoSceneWriter writer(*pScene);
	writer.WriteExportedEvents(events);
	const std::string &text = writer.Text();
	// A search limited to position 0 can match just the start of the text, so this tests a prefix.
	EXPECT_EQ(text.rfind("// Choreo version 1:  <2> Exported Events\nevent speak \"hello\"\n", 0), 0u) << text;
	EXPECT_EQ(text.find("section"), std::string::npos);
}

// A file that cannot be opened gives an empty string, so a failed save shows up as a failed
// comparison.
std::string ChoreoWriteTestReadFile(const std::filesystem::path &path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

TEST(SceneFileWrite, SaveToFileGoesThroughTheFileSystem)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME", "DEFAULT_WRITE_PATH"};
	// The last fatal check comes before the pointer is installed. The later ones are EXPECT, so a
	// failure still reaches the reset to null below.
	ASSERT_NE(fileSystem.Get(), nullptr);
	SetChoreoFileSystem(fileSystem.Get());
	auto pScene = ReadScene(s_pszWrittenScene);
	// With the marks cleared, the full text is still expected, so SaveToFile does not depend on
	// them.
	pScene->MarkForSaveAll(false);
	EXPECT_TRUE(pScene->SaveToFile("saved.qcd"));
	EXPECT_EQ(ChoreoWriteTestReadFile(fileSystem.GameDir() / "saved.qcd"), s_pszWrittenScene);

	pScene->ExportEvents("exported.qcd", {});
	EXPECT_FALSE(std::filesystem::exists(fileSystem.GameDir() / "exported.qcd"));
	// Channel 1 is "face" and its event 1 is "wave", after "smile" at 0.
	pScene->ExportEvents("exported.qcd", {pScene->GetActor(0)->GetChannel(1)->GetEvent(1)});
	EXPECT_NE(ChoreoWriteTestReadFile(fileSystem.GameDir() / "exported.qcd").find("event gesture \"wave\""),
			  std::string::npos);

	EXPECT_FALSE(pScene->SaveToFile("../outside.qcd"));
	SetChoreoFileSystem(nullptr);
	EXPECT_FALSE(pScene->SaveToFile("saved.qcd"));
}
} // namespace
