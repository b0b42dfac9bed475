/*
 * Checks what a choreography event reports about itself as text: its caption token, the path of
 * its combined sound, its description, its name and parameters, and the names of its types. Rows
 * of a table run through one loop, with a new event or scene built per row so that no setting
 * carries over to the next. Events made with a null scene are enough where only their own fields
 * count, while the sound path needs an event allocated by a scene that has a file name. The last
 * tests feed broken name tables to the start-up check and examine what a copied event keeps.
 */
#include "choreotestscenes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ChoreoEventCaptions, TokenForPlaybackByCaptionType)
{
	struct Case
	{
		ChoreoCloseCaptionType type;
		bool bCombined;
		const char *pszToken;
		bool bResult;
		const char *pszExpected;
	};
	// Only an empty token on a master falls back to the sound "hello.wav". Being in a combined
	// file silences a slave but not a master, and a disabled event gives no token even though one
	// is set.
	const Case cases[] = {
		{CC_MASTER, false, "", true, "hello.wav"},
		{CC_MASTER, true, "greeting", true, "greeting"},
		{CC_SLAVE, false, "greeting", true, "greeting"},
		{CC_SLAVE, true, "greeting", false, ""},
		{CC_DISABLED, false, "greeting", false, ""},
	};
	for (const Case &c : cases)
	{
		CChoreoEvent event(nullptr, SPEAK, "line", "hello.wav");
		event.SetCaptionType(c.type);
		event.SetUsingCombinedFile(c.bCombined);
		event.SetCaptionToken(c.pszToken);
		// Filled beforehand so that the rows returning false also prove that the buffer is
		// emptied.
		char szToken[64] = "junk";
		EXPECT_EQ(event.GetCaptionTokenForPlayback(szToken, sizeof(szToken)), c.bResult);
		EXPECT_STREQ(szToken, c.pszExpected);
	}
}

TEST(ChoreoEventCaptions, CombinedSoundNameFromTheSceneDirectory)
{
	struct Case
	{
		const char *pszFile;
		bool bGendered;
		const char *pszExpected;
	};
	// The leading "scenes" and the file name drop out, so "scenes/npc/intro.qcd" leaves "npc" as
	// the folder. Backslashes count as slashes, and in the token "the line-1" both the blank and
	// the hyphen become underscores.
	const Case cases[] = {
		{"scenes/npc/intro.qcd", false, "sound/combined/npc/the_line_1.wav"},
		{"scenes\\npc\\intro.qcd", true, "sound/combined/npc/the_line_1_$gender.wav"},
		{"intro.qcd", false, "sound/combined/the_line_1.wav"},
		{"scenes/intro.qcd", false, "sound/combined/the_line_1.wav"},
	};
	for (const Case &c : cases)
	{
		ChoreoScene scene(nullptr);
		scene.SetFileName(c.pszFile);
		CChoreoEvent *pEvent = scene.AllocEvent();
		pEvent->SetType(SPEAK);
		pEvent->SetCaptionToken("the line-1");
		pEvent->SetSlaveCount(1);
		char szName[512];
		// An assertion and not an expectation, because szName has no contents to compare if the
		// call fails.
		ASSERT_TRUE(pEvent->BuildCombinedSoundName(szName, sizeof(szName), c.bGendered)) << c.pszFile;
		EXPECT_STREQ(szName, c.pszExpected);
	}
}

TEST(ChoreoEventCaptions, CombinedSoundNameNeedsAMasterWithSlaves)
{
	ChoreoScene scene(nullptr);
	CChoreoEvent *pEvent = scene.AllocEvent();
	pEvent->SetType(SPEAK);
	pEvent->SetCaptionToken("token");
	char szName[512];
	// Type and token are set but no slave count, so no combined name may come out.
	EXPECT_FALSE(pEvent->BuildCombinedSoundName(szName, sizeof(szName), false));
}

TEST(ChoreoEventDescription, GlobalAndActorEvents)
{
	CChoreoEvent global(nullptr, SECTION, "pause here");
	EXPECT_STREQ(global.GetDescription(), "global pause here");

	ChoreoActor actor("orrin");
	ChoreoChannel channel("faces");
	CChoreoEvent expression(nullptr, EXPRESSION, "smile", "happy");
	// The trailing blank must be gone from the description, which quotes this as "big".
	expression.SetParameters2("big ");
	expression.SetActor(&actor);
	expression.SetChannel(&channel);
	EXPECT_STREQ(expression.GetDescription(), "orrin : faces : smile -- expression \"happy\" \"big\"");
}

TEST(ChoreoEventText, LongTextIsCutAndParameters2SplitAtTheBlank)
{
	CChoreoEvent event(nullptr);
	// Longer than a name may be: of the 300 characters 127 remain.
	const std::string longName(300, 'n');
	event.SetName(longName.c_str());
	EXPECT_EQ(std::string(event.GetName()).size(), 127u);

	event.SetParameters2("head tail words");
	char szPart[64];
	event.GetParameters2Head(szPart, sizeof(szPart));
	EXPECT_STREQ(szPart, "head");
	EXPECT_TRUE(event.GetParameters2Tail(szPart, sizeof(szPart)));
	EXPECT_STREQ(szPart, "tail words");
	// With no blank there is no tail. The buffer still holds "tail words" here, so the last check
	// shows that a failed call clears it.
	event.SetParameters2("single");
	EXPECT_FALSE(event.GetParameters2Tail(szPart, sizeof(szPart)));
	EXPECT_STREQ(szPart, "");
}

TEST(ChoreoEventTypes, NamesBothWays)
{
	EXPECT_EQ(ChoreoEventTypeForName("FlexAnimation"), FLEXANIMATION);
	EXPECT_EQ(ChoreoEventTypeForName("dance"), UNSPECIFIED);
	EXPECT_STREQ(ChoreoEventTypeName(GENERIC), "generic");
	// Numbers outside a table give a fallback text. In the other direction unknown names differ by
	// table: UNSPECIFIED for events, CC_MASTER for captions, but -1 for absolute tags.
	EXPECT_STREQ(ChoreoEventTypeName(99), "unspecified");
	EXPECT_EQ(ChoreoCaptionTypeForName("CC_SLAVE"), CC_SLAVE);
	EXPECT_EQ(ChoreoCaptionTypeForName("other"), CC_MASTER);
	EXPECT_STREQ(ChoreoCaptionTypeName(-1), "cc_master");
	EXPECT_EQ(ChoreoAbsoluteTagTypeForName("shifted_time"), SHIFTED);
	EXPECT_EQ(ChoreoAbsoluteTagTypeForName("later"), -1);
	EXPECT_STREQ(ChoreoAbsoluteTagTypeName(2), "AbsTagType(unknown)");
	// Each entry has to stand at the index equal to its value, so a new type must be inserted at
	// its own place in the table.
	for (int i = 0; i < NUM_CHOREO_EVENT_TYPES; ++i)
		EXPECT_EQ(g_NameMap[i].value, i);
}

TEST(ChoreoEventTypes, BrokenTablesStopTheProgram)
{
	testsupport::CFatalErrorTrap trap;
	const ChoreoNameMapEntry wrongValue[] = {{0, "unspecified"}, {5, "section"}};
	const ChoreoNameMapEntry noName[] = {{0, nullptr}};
	try
	{
		// The other table passed is the real one, so the error can only come from the entry at
		// index 1 with value 5. Reaching the line after the call means that nothing was thrown.
		ChoreoVerifyNameMaps(wrongValue, 2, g_CCNameMap, NUM_CHOREO_CC_TYPES);
		ADD_FAILURE() << "a wrong value passed";
	}
	catch (const testsupport::FatalError &error)
	{
		EXPECT_NE(std::string(error.what()).find("g_NameMap:  Event type at 1 has wrong value (5)!"), std::string::npos);
	}
	try
	{
		ChoreoVerifyNameMaps(g_NameMap, NUM_CHOREO_EVENT_TYPES, noName, 1);
		ADD_FAILURE() << "a missing name passed";
	}
	catch (const testsupport::FatalError &error)
	{
		EXPECT_NE(std::string(error.what()).find("g_NameMap:  CC type at 0 has NULL name string!"), std::string::npos);
	}
}

TEST(ChoreoEventCopy, CopiesContentButNotPlacement)
{
	ChoreoScene scene(nullptr);
	ChoreoActor actor("orrin");
	CChoreoEvent *pSource = scene.AllocEvent();
	pSource->SetType(FLEXANIMATION);
	pSource->SetName("face");
	pSource->SetEndTime(2.0f);
	pSource->SetActor(&actor);
	pSource->SetMarkedForSave(true);
	pSource->AddTimingTag("blink", 0.5f, true);
	pSource->AddTrack("smile")->AddSample(1.0f, 0.5f);
	pSource->AddRamp(1.0f, 0.3f);

	// Built without a scene, so the scene found after copying must have come from the source.
	CChoreoEvent copy(nullptr);
	copy.CopyFrom(*pSource);
	EXPECT_EQ(copy.GetType(), FLEXANIMATION);
	EXPECT_EQ(copy.GetActor(), nullptr);
	EXPECT_FALSE(copy.IsMarkedForSave());
	EXPECT_EQ(copy.GetScene(), &scene);
	ASSERT_EQ(copy.GetTrackCount(), 1);
	// The track has to be a new object that names the copy as its event, otherwise both events
	// would share one track.
	EXPECT_NE(copy.GetTrack(0), pSource->GetTrack(0));
	EXPECT_EQ(copy.GetTrack(0)->GetEvent(), &copy);
	EXPECT_EQ(copy.GetTimingTag(0)->GetOwner(), &copy);
	EXPECT_EQ(copy.GetRampCount(), 1);
}
} // namespace
