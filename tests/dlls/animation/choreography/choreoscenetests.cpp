/*
 * Checks what a scene does with its actors, channels and events beyond playing them: grouping
 * captions, chaining gestures, resolving relative tags, and looking up, deleting, copying, merging
 * and printing. Most tests read a scene from text, so links such as caption masters and tag
 * anchors are already settled when ReadScene returns. Others build the scene by hand with the
 * Alloc functions. Several share one caption scene, whose events are deliberately out of time
 * order.
 */
#include "choreotestscenes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using choreotest::ReadScene;

// Events are indexed in file order, not by time: 0 is "second", 1 is "first", 2 is "third" and 3
// is "lonely". Tests below rely on these indices, on the four events and on the single actor and
// channel, so a change here reaches most of them.
const char *const s_pszCaptionScene = R"(
actor "orrin"
{
  channel "audio"
  {
    event speak "second"
    {
      time 2.000000 3.000000
      param "orrin.line2"
      cctoken "line"
    }
    event speak "first"
    {
      time 0.000000 1.000000
      param "orrin.line1"
      cctoken "LINE"
      cc_usingcombinedfile
    }
    event speak "third"
    {
      time 4.000000 5.500000
      param "orrin.line3"
      cctoken "line"
    }
    event speak "lonely"
    {
      time 6.000000 7.000000
      param "orrin.line4"
      cctype "cc_slave"
    }
  }
}
)";

// Events sharing a token, compared without case, form one group. The earliest by time becomes the
// master, here "first" at index 1, although no event asks for a type.
TEST(ChoreoSceneCaptions, OneTokenMakesAMasterWithSlaves)
{
	auto pScene = ReadScene(s_pszCaptionScene);
	ChoreoChannel *pChannel = pScene->GetActor(0)->GetChannel(0);
	CChoreoEvent *pSecond = pChannel->GetEvent(0);
	CChoreoEvent *pFirst = pChannel->GetEvent(1);
	CChoreoEvent *pThird = pChannel->GetEvent(2);
	EXPECT_EQ(pFirst->GetCaptionType(), CC_MASTER);
	EXPECT_EQ(pFirst->GetSlaveCount(), 2);
	// The master's group lasts to the end of the latest member, 5.5 from "third"; the slaves keep
	// 0.
	EXPECT_FLOAT_EQ(pFirst->GetGroupEndTime(), 5.5f);
	for (CChoreoEvent *pSlave : {pSecond, pThird})
	{
		EXPECT_EQ(pSlave->GetCaptionType(), CC_SLAVE);
		// Only "first" has cc_usingcombinedfile in the text, so the slaves have taken the setting
		// from their group.
		EXPECT_TRUE(pSlave->IsUsingCombinedFile());
		EXPECT_FLOAT_EQ(pSlave->GetGroupEndTime(), 0.0f);
	}
	std::vector<CChoreoEvent *> group;
	// The collected group is ordered by start time, unlike the channel, so "first" leads and
	// "third" comes last.
	EXPECT_TRUE(pChannel->CollectCaptionGroup("line", group));
	ASSERT_EQ(group.size(), 3u);
	EXPECT_EQ(group[0], pFirst);
	EXPECT_EQ(group[2], pThird);
}

// The text says cc_slave, but without a token there is no group to belong to, so reading turns the
// event into a master with no slaves.
TEST(ChoreoSceneCaptions, ASlaveWithoutTokenBecomesMaster)
{
	auto pScene = ReadScene(s_pszCaptionScene);
	CChoreoEvent *pLonely = pScene->GetActor(0)->GetChannel(0)->GetEvent(3);
	EXPECT_EQ(pLonely->GetCaptionType(), CC_MASTER);
	EXPECT_EQ(pLonely->GetSlaveCount(), 0);
}

TEST(ChoreoSceneGestures, TheFirstGestureStartsAtZero)
{
	auto pScene = ReadScene(R"(
actor "a"
{
  channel "body"
  {
    event gesture "wave"
    {
      time 2.0 3.5
      param "g_wave"
    }
  }
}
)");
	CChoreoEvent *pWave = pScene->GetActor(0)->GetChannel(0)->GetEvent(0);
	// Only the start is moved. The end stays at 3.5, so the gesture grows from 1.5 to 3.5 seconds.
	EXPECT_FLOAT_EQ(pWave->GetStartTime(), 0.0f);
	EXPECT_FLOAT_EQ(pWave->GetEndTime(), 3.5f);
}

TEST(ChoreoSceneGestures, EntryTagJoinsThePreviousExit)
{
	ChoreoScene scene(nullptr);
	ChoreoChannel *pChannel = scene.AllocChannel();
	CChoreoEvent *pFirst = scene.AllocEvent();
	pFirst->SetType(GESTURE);
	pFirst->SetEndTime(2.0f);
	pFirst->AddAbsoluteTag(PLAYBACK, "out", 0.5f);
	pFirst->GetAbsoluteTag(PLAYBACK, 0)->SetExit(true);
	CChoreoEvent *pSecond = scene.AllocEvent();
	pSecond->SetType(GESTURE);
	pSecond->SetStartTime(1.5f);
	pSecond->SetEndTime(3.5f);
	pSecond->AddAbsoluteTag(PLAYBACK, "in", 0.25f);
	pSecond->GetAbsoluteTag(PLAYBACK, 0)->SetEntry(true);
	// Added in reverse, so the chain has to follow the start times and not the order in the
	// channel.
	pChannel->AddEvent(pSecond);
	pChannel->AddEvent(pFirst);

	pChannel->ChainGestures();
	EXPECT_FLOAT_EQ(pFirst->GetEndTime(), 3.0f);
	EXPECT_FLOAT_EQ(pFirst->GetAbsoluteTag(PLAYBACK, 0)->GetAbsoluteTime(), 2.0f);
}

// The tag "Word" sits halfway through speech from 1.0 to 3.0, at 1.0 + 0.5 * 2 = 2.0. The glance
// moves there and keeps its length of 0.5. The reference "hello" matches "npc/hello.wav" without
// folder and extension, and both names match without case.
TEST(ChoreoSceneRelativeTags, AnchoredEventsMoveToTheTag)
{
	auto pScene = ReadScene(R"(
actor "a"
{
  channel "audio"
  {
    event speak "line"
    {
      time 1.0 3.0
      param "npc/hello.wav"
      tags
      {
        "Word" 0.5
      }
    }
  }
  channel "look"
  {
    event lookat "glance"
    {
      time 0.0 0.5
      param "player"
      relativetag "word" "hello"
    }
  }
}
)");
	CChoreoEvent *pGlance = pScene->GetActor(0)->GetChannel(1)->GetEvent(0);
	EXPECT_FLOAT_EQ(pGlance->GetStartTime(), 2.0f);
	EXPECT_FLOAT_EQ(pGlance->GetEndTime(), 2.5f);
	EXPECT_TRUE(pGlance->IsUsingRelativeTag());
	EXPECT_EQ(pScene->FindEventUsingTag("HELLO", "WORD"), pGlance);
}

TEST(ChoreoSceneRelativeTags, AMissingTagIsReportedAndDropped)
{
	// The tag is resolved during reading, so the capture has to begin before ReadScene.
	testing::internal::CaptureStdout();
	auto pScene = ReadScene(R"(
actor "a"
{
  channel "look"
  {
    event lookat "glance"
    {
      time 0.25 0.5
      relativetag "word" "nowhere"
    }
  }
}
)");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Event glance was missing tag word for wav nowhere\n"), std::string::npos) << out;
	CChoreoEvent *pGlance = pScene->GetActor(0)->GetChannel(0)->GetEvent(0);
	// The failed reference is cleared, name included, while the event keeps the time written in
	// the text.
	EXPECT_FALSE(pGlance->IsUsingRelativeTag());
	EXPECT_STREQ(pGlance->GetRelativeTagName(), "");
	EXPECT_FLOAT_EQ(pGlance->GetStartTime(), 0.25f);
}

TEST(ChoreoSceneSettings, TimeZoomDefaultsTo100AndIsRecorded)
{
	ChoreoScene scene(nullptr);
	// Asking for an unknown tool adds an entry with the default of 100. The later SetTimeZoom
	// finds that entry without regard to case, so the first spelling, "SceneView", is the one
	// written.
	EXPECT_EQ(scene.GetTimeZoom("SceneView"), 100);
	ASSERT_EQ(scene.GetScalingSettings().Entries().size(), 1u);
	scene.SetTimeZoom("sceneview", 250);
	EXPECT_EQ(scene.GetTimeZoom("SCENEVIEW"), 250);
	EXPECT_NE(choreotest::WriteScene(scene).find("\"SceneView\" \"250\""), std::string::npos);
}

TEST(ChoreoSceneEdit, LookupsAndDeletion)
{
	auto pScene = ReadScene(s_pszCaptionScene);
	ChoreoActor *pActor = pScene->FindActor("ORRIN");
	ASSERT_NE(pActor, nullptr);
	EXPECT_EQ(pScene->FindActorIndex(pActor), 0);
	// An index past the last actor gives null.
	EXPECT_EQ(pScene->GetActor(1), nullptr);
	EXPECT_EQ(pActor->FindChannel("Audio"), pActor->GetChannel(0));
	EXPECT_EQ(pScene->GetEventCount(), 4);
	// The actor's channels and events leave the scene's own lists as well, so all three counts
	// drop to 0. pActor is not used after this.
	pScene->DeleteActorAndContents(pActor);
	EXPECT_EQ(pScene->GetEventCount(), 0);
	EXPECT_EQ(pScene->GetChannelCount(), 0);
	EXPECT_EQ(pScene->GetActorCount(), 0);
}

TEST(ChoreoSceneCopy, CopyHoldsItsOwnObjects)
{
	auto pSource = ReadScene(s_pszCaptionScene);
	pSource->SetMapName("vt_town");
	pSource->SetTimeZoom("tool", 40);
	ChoreoScene copy(nullptr);
	copy.CopyFrom(*pSource);
	// Equal text shows equal content. The pointer checks below show that the copied events refer
	// to the copy's scene and actor, not to those of the source.
	EXPECT_EQ(choreotest::WriteScene(copy), choreotest::WriteScene(*pSource));
	ASSERT_EQ(copy.GetEventCount(), 4);
	EXPECT_EQ(copy.GetEvent(0)->GetScene(), &copy);
	EXPECT_EQ(copy.GetEvent(0)->GetActor(), copy.GetActor(0));
	EXPECT_NE(copy.GetActor(0), pSource->GetActor(0));
}

TEST(ChoreoSceneMerge, ExistingActorsAndChannelsReceiveEventsOnly)
{
	auto pTarget = ReadScene(s_pszCaptionScene);
	auto pOther = ReadScene(s_pszCaptionScene);
	testsupport::CSpewCapture spew;
	// Actor and channel are matched by name and reused. Events are not matched, so the four of the
	// same names are added again and the channel holds 4 + 4 = 8.
	EXPECT_TRUE(pTarget->MergeFrom(*pOther));
	EXPECT_NE(spew.Text().find("Merged in (0) actors, (0) channels, and (4) events\n"), std::string::npos);
	EXPECT_EQ(pTarget->GetActorCount(), 1);
	EXPECT_EQ(pTarget->GetChannelCount(), 1);
	EXPECT_EQ(pTarget->GetActor(0)->GetChannel(0)->GetEventCount(), 8);

	ChoreoScene empty(nullptr);
	// A scene with nothing to give makes MergeFrom return false.
	EXPECT_FALSE(pTarget->MergeFrom(empty));
}

TEST(ChoreoSceneMerge, NewActorsAndChannelsAreCreated)
{
	ChoreoScene target(nullptr);
	auto pOther = ReadScene(s_pszCaptionScene);
	EXPECT_TRUE(target.MergeFrom(*pOther));
	ASSERT_EQ(target.GetActorCount(), 1);
	EXPECT_STREQ(target.GetActor(0)->GetChannel(0)->GetName(), "audio");
	// A merged event must point to the target's channel, not to the one it came from.
	EXPECT_EQ(target.GetActor(0)->GetChannel(0)->GetEvent(0)->GetChannel(), target.GetActor(0)->GetChannel(0));
}

TEST(ChoreoScenePrint, DumpGoesToThePrintFunction)
{
	// Being static, the string can be used by a lambda without a capture, which keeps the lambda
	// convertible to a plain function pointer. It outlives the test body, hence the clear.
	static std::string s_Printed;
	s_Printed.clear();
	auto pScene = ReadScene(s_pszCaptionScene);
	pScene->SetPrintFunction([](const char *pszText) { s_Printed += pszText; });
	testsupport::CSpewCapture spew;
	pScene->Print();
	EXPECT_NE(s_Printed.find("actor \"orrin\"\n  channel \"audio\"\n    event speak \"second\"\n      time 2.000000 "
							 "3.000000\n      param \"orrin.line2\"\n"),
			  std::string::npos)
		<< s_Printed;
	// The print function does not replace the normal output: both receive the same text.
	EXPECT_EQ(spew.Text(), s_Printed);
}
} // namespace

namespace
{
// The missing tag is reported while LoadFromBuffer is still reading, so that message goes to
// standard output and the function given to it gets nothing. Messages printed after loading do
// reach the function.
TEST(ChoreoSceneLoad, ThePrintFunctionIsSetOnlyAfterReading)
{
	static std::string s_LoadPrinted;
	s_LoadPrinted.clear();
	CSceneTextTokenizer tokens("actor \"a\" { channel \"c\" { event lookat \"l\" { time 0 1 relativetag \"t\" \"w\" } } }");
	testing::internal::CaptureStdout();
	// LoadFromBuffer returns a plain pointer that the caller has to own.
	std::unique_ptr<ChoreoScene> pScene(ChoreoScene::LoadFromBuffer(
		"scenes/load.qcd", nullptr, &tokens, [](const char *pszText) { s_LoadPrinted += pszText; }));
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Event l was missing tag t for wav w"), std::string::npos);
	EXPECT_EQ(s_LoadPrinted, "");
	pScene->PrintMessage("after %i\n", 1);
	EXPECT_EQ(s_LoadPrinted, "after 1\n");
	EXPECT_STREQ(pScene->GetFileName(), "scenes/load.qcd");
}
} // namespace
