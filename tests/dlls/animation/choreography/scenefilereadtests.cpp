/*
 * Feeds small scene texts to the reader and checks the resulting objects, the defaults and limits
 * applied, and the warnings for broken text. Most cases wrap a few keys in a single event outside
 * any actor, read it and look at the first event of the scene. Some write the scene out again to
 * see what the reader has added. The last tests cover text that stops too early or holds unknown
 * words, where reading must end and keep what it has.
 */
#include "choreotestscenes.h"

#include "dlls/animation/choreography/tracks/flexanimationtrack.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using choreotest::FirstEvent;
using choreotest::ReadScene;

// The body has to end with a line break. Otherwise a "//" comment on its last line would swallow
// the closing brace.
std::string SceneReadGlobalEvent(const char *pszType, const char *pszBody)
{
	return std::string("event ") + pszType + " \"e\"\n{\n" + pszBody + "}\n";
}

struct EventTimeCase
{
	const char *pszTime;
	float start;
	float end;
	bool bHasEnd;
};

TEST(SceneFileRead, EventTimes)
{
	const EventTimeCase cases[] = {
		{"time 2.5\n", 2.5f, 2.5f, true},
		{"time 0.5\n", 0.5f, 1.0f, true},
		{"time 3 -1\n", 3.0f, -1.0f, false},
		{"time 1 4 // comment\n", 1.0f, 4.0f, true},
		{"time 0.5 // comment\n", 0.5f, 1.0f, true},
	};
	for (const EventTimeCase &c : cases)
	{
		auto pScene = ReadScene(SceneReadGlobalEvent("generic", c.pszTime).c_str());
		CChoreoEvent &event = FirstEvent(*pScene);
		EXPECT_FLOAT_EQ(event.GetStartTime(), c.start) << c.pszTime;
		EXPECT_FLOAT_EQ(event.GetEndTime(), c.end) << c.pszTime;
		EXPECT_EQ(event.HasEndTime(), c.bHasEnd) << c.pszTime;
	}
}

TEST(SceneFileRead, AnEventWithoutEndIsWrittenWithMinusOne)
{
	auto pScene = ReadScene(SceneReadGlobalEvent("generic", "time 3 -1\n").c_str());
	EXPECT_NE(choreotest::WriteScene(*pScene).find("time 3.000000 -1.000000\n"), std::string::npos);
}

struct SceneSettingCase
{
	const char *pszText;
	int fps;
	bool bSnap;
};

// The rate is held between 10 and 240, so 5 becomes 10 and 500 becomes 240, and it is 60 when not
// given. The snap word is read without case, and the last one wins. A value may stand on the line
// after its key.
TEST(SceneFileRead, FrameRateAndSnap)
{
	const SceneSettingCase cases[] = {
		{"fps 5\n", 10, false},
		{"fps 500\n", 240, false},
		{"fps 30\nsnap ON\n", 30, true},
		{"snap on\nsnap off\n", 60, false},
		{"fps\n30\n", 30, false},
	};
	for (const SceneSettingCase &c : cases)
	{
		auto pScene = ReadScene(c.pszText);
		EXPECT_EQ(pScene->GetFPS(), c.fps) << c.pszText;
		EXPECT_EQ(pScene->IsUsingFrameSnap(), c.bSnap) << c.pszText;
	}
}

// The text has no fixedlength key; the speak type alone sets it, and the writer then puts it out.
TEST(SceneFileRead, SpeechIsFixedLengthAndWrittenSo)
{
	auto pScene = ReadScene(SceneReadGlobalEvent("speak", "time 0 1\nparam \"a.wav\"\n").c_str());
	EXPECT_TRUE(FirstEvent(*pScene).IsFixedLength());
	EXPECT_NE(choreotest::WriteScene(*pScene).find("\n  fixedlength\n"), std::string::npos);
}

struct OldRampCase
{
	const char *pszRamp;
	std::vector<float> times;
	// Shared by all samples of the converted ramp.
	float value;
};

// The three numbers a, b and c become samples at (1 - a) * length, at c * length and midway
// between them, all with value b. For 0.75 0.8 0.75 over 2 seconds that is 0.5, 1.5 and 1.0 with
// 0.8. Missing numbers count as 1, so a lone 0.5 gives 1.0, 1.5 and 2.0 with value 1. Three ones
// change nothing and leave no samples.
TEST(SceneFileRead, EarlierRampFormIsConverted)
{
	const OldRampCase cases[] = {
		{"ramp 0.75 0.8 0.75\n", {0.5f, 1.0f, 1.5f}, 0.8f},
		{"ramp 1 1 1\n", {}, 0.0f},
		{"ramp\n", {}, 0.0f},
		{"ramp 0.5\n", {1.0f, 1.5f, 2.0f}, 1.0f},
	};
	for (const OldRampCase &c : cases)
	{
		const std::string body = std::string("time 0 2\n") + c.pszRamp;
		auto pScene = ReadScene(SceneReadGlobalEvent("gesture", body.c_str()).c_str());
		CChoreoEvent &event = FirstEvent(*pScene);
		ASSERT_EQ(event.GetRampCount(), static_cast<int>(c.times.size())) << c.pszRamp;
		for (size_t i = 0; i < c.times.size(); ++i)
		{
			EXPECT_FLOAT_EQ(event.GetRamp(static_cast<int>(i))->time, c.times[i]) << c.pszRamp;
			EXPECT_FLOAT_EQ(event.GetRamp(static_cast<int>(i))->value, c.value) << c.pszRamp;
		}
	}
}

// The points of event_ramp replace those of the earlier key instead of joining them. They are
// sorted by time, and 3.0 is dropped because the event ends at 2.
TEST(SceneFileRead, EventRampWinsOverTheEarlierForm)
{
	auto pScene = ReadScene(
		SceneReadGlobalEvent("gesture", "time 0 2\nramp 0.5 0.5 0.5\nevent_ramp\n{\n1.5 0.3\n0.5 0.2\n3.0 1\n}\n").c_str());
	CChoreoEvent &event = FirstEvent(*pScene);
	ASSERT_EQ(event.GetRampCount(), 2);
	EXPECT_FLOAT_EQ(event.GetRamp(0)->time, 0.5f);
	EXPECT_FLOAT_EQ(event.GetRamp(1)->value, 0.3f);
}

// Sample times are fractions of the event here: 0.5 * 4 = 2.0 and 0.25 * 4 = 1.0. The second block
// of a combo track fills side 1.
TEST(SceneFileRead, FlexAnimationTracks)
{
	auto pScene = ReadScene(SceneReadGlobalEvent("flexanimation", R"(time 0 4
flexanimations
{
  "jaw"
  {
    0.5 1.0
  }
  "blink" disabled
  {
  }
  "smile" disabled combo range -1 1
  {
    0.25 0.5
  }
  {
    0.25 0.75
  }
}
)")
									 .c_str());
	CChoreoEvent &event = FirstEvent(*pScene);
	ASSERT_EQ(event.GetTrackCount(), 2);
	CFlexAnimationTrack *pJaw = event.FindTrack("jaw");
	ASSERT_NE(pJaw, nullptr);
	EXPECT_TRUE(pJaw->IsTrackActive());
	EXPECT_FLOAT_EQ(pJaw->GetSample(0)->time, 2.0f);
	EXPECT_FLOAT_EQ(pJaw->GetMax(0), 1.0f);
	// A disabled track without samples is not kept, which is why only two of the three remain;
	// "smile" is disabled too but has samples.
	EXPECT_EQ(event.FindTrack("blink"), nullptr);
	CFlexAnimationTrack *pSmile = event.FindTrack("smile");
	ASSERT_NE(pSmile, nullptr);
	EXPECT_FALSE(pSmile->IsTrackActive());
	EXPECT_TRUE(pSmile->IsComboType());
	EXPECT_FLOAT_EQ(pSmile->GetMin(0), -1.0f);
	EXPECT_FLOAT_EQ(pSmile->GetSample(0, 1)->time, 1.0f);
	EXPECT_FLOAT_EQ(pSmile->GetSample(0, 1)->value, 0.75f);
}

TEST(SceneFileRead, FlexSamplesInSeconds)
{
	auto pScene = ReadScene(SceneReadGlobalEvent("flexanimation",
												 "time 0 4\nflexanimations samples_use_time\n{\n\"jaw\"\n{\n0.5 1.0\n5.0 "
												 "1.0\n}\n}\n")
								.c_str());
	CFlexAnimationTrack *pJaw = FirstEvent(*pScene).GetTrack(0);
	ASSERT_EQ(pJaw->GetSampleCount(0), 1);
	EXPECT_FLOAT_EQ(pJaw->GetSample(0)->time, 0.5f);
}

// The unknown key stands in the middle on purpose: the caption keys after it must still be read.
TEST(SceneFileRead, EventKeys)
{
	auto pScene = ReadScene(SceneReadGlobalEvent("loop", R"(time 1 2
param "loop_target"
param2 "two words "
pitch "12"
yaw "-30"
loopcount "-4"
resumecondition
lockbodyfacing
distancetotarget 48.5
sequenceduration 1.25
unknownkey
cctype "cc_disabled"
cctoken "tok"
cc_usingcombinedfile
cc_combinedusesgender
cc_noattenuate
)")
								.c_str());
	CChoreoEvent &event = FirstEvent(*pScene);
	EXPECT_EQ(event.GetType(), LOOP);
	EXPECT_STREQ(event.GetParameters(), "loop_target");
	// The space at the end of the quoted text is trimmed.
	EXPECT_STREQ(event.GetParameters2(), "two words");
	EXPECT_EQ(event.GetPitch(), 12);
	EXPECT_EQ(event.GetYaw(), -30);
	// Loop counts below -1 are raised to -1.
	EXPECT_EQ(event.GetLoopCount(), -1);
	EXPECT_TRUE(event.IsResumeCondition());
	EXPECT_TRUE(event.IsLockBodyFacing());
	EXPECT_FLOAT_EQ(event.GetDistanceToTarget(), 48.5f);
	float duration = 0.0f;
	EXPECT_TRUE(event.GetGestureSequenceDuration(duration));
	EXPECT_FLOAT_EQ(duration, 1.25f);
	EXPECT_EQ(event.GetCaptionType(), CC_DISABLED);
	EXPECT_STREQ(event.GetCaptionToken(), "tok");
	EXPECT_TRUE(event.IsUsingCombinedFile());
	EXPECT_TRUE(event.IsCombinedGendered());
	EXPECT_TRUE(event.IsCaptionUnattenuated());
}

// Timing tags and absolute tags are sorted by their fraction, so "early" and "a" come first
// although written last. The third number of a timing tag sets its lock. A block with an unknown
// kind adds nothing to either list of absolute tags.
TEST(SceneFileRead, TagBlocks)
{
	testsupport::CSpewCapture spew;
	auto pScene = ReadScene(SceneReadGlobalEvent("gesture", R"(time 0 2
tags
{
  "r" 0.5
}
flextimingtags
{
  "late" 0.7 1
  "early" 0.2 0
}
absolutetags playback_time
{
  "b" 0.6
  "a" 0.3
}
absolutetags shifted_time
{
  "a" 0.4
}
absolutetags later_time
{
  "x" 0.1
}
)")
								.c_str());
	CChoreoEvent &event = FirstEvent(*pScene);
	EXPECT_FLOAT_EQ(event.FindRelativeTag("r")->GetFraction(), 0.5f);
	EXPECT_STREQ(event.GetTimingTag(0)->GetName(), "early");
	EXPECT_TRUE(event.GetTimingTag(1)->IsLocked());
	EXPECT_STREQ(event.GetAbsoluteTag(PLAYBACK, 0)->GetName(), "a");
	EXPECT_EQ(event.GetAbsoluteTagCount(SHIFTED), 1);
	EXPECT_EQ(event.FindAbsoluteTag(PLAYBACK, "x"), nullptr);
	EXPECT_EQ(event.FindAbsoluteTag(SHIFTED, "x"), nullptr);
}

TEST(SceneFileRead, ActorsChannelsAndTopLevelKeys)
{
	auto pScene = ReadScene(R"(// Choreo version 1
actor "Orrin"
{
  channel "audio"
  {
    event speak "hi" { time 0 1 }
    active "0"
  }
  tavriluxmodel "models/orrin.mdl"
  active "0"
}
event section "pause"
{
  time 5 -1
}
mapname "vt_town"
scene_ramp
{
  0.5 0.25
}
scalesettings
{
  "SceneView" "0"
  "ExpressionTool" "250"
}
)");
	ASSERT_EQ(pScene->GetActorCount(), 1);
	ChoreoActor *pActor = pScene->GetActor(0);
	EXPECT_STREQ(pActor->GetToolModel(), "models/orrin.mdl");
	EXPECT_FALSE(pActor->IsActive());
	EXPECT_FALSE(pActor->GetChannel(0)->IsActive());
	EXPECT_EQ(pActor->GetChannel(0)->GetEvent(0)->GetActor(), pActor);
	EXPECT_EQ(pScene->GetEventCount(), 2);
	// An event outside any actor still counts among the scene's events but has no actor.
	EXPECT_EQ(pScene->GetEvent(1)->GetActor(), nullptr);
	EXPECT_STREQ(pScene->GetMapName(), "vt_town");
	EXPECT_EQ(pScene->GetSceneRampCount(), 1);
	// A stored zoom of 0 is not accepted, and the default of 100 is given instead.
	EXPECT_EQ(pScene->GetTimeZoom("sceneview"), 100);
	EXPECT_EQ(pScene->GetTimeZoom("ExpressionTool"), 250);
	EXPECT_STREQ(pScene->GetFileName(), "scenes/test/sample.qcd");
}

struct SceneMessageCase
{
	const char *pszText;
	const char *pszMessage;
};

// Each text breaks off or goes wrong at one point, and the message names what the reader wanted
// there. The three kinds of tag block share one message. Only a part of the warning is compared,
// so other text may stand around it.
TEST(SceneFileRead, MessagesOfBrokenInput)
{
	const SceneMessageCase cases[] = {
		{"event generic \"e\" time 1 2 }", "expecting {\n"},
		{"actor \"a\" channel", "expecting {"},
		{"actor \"a\" { channel \"c\" event", "expecting {"},
		{"event generic \"e\" {\ntime 0 1\n", "expecting more tokens!"},
		{"event generic \"e\" {\ntags\n{\n\"a\" 0.5\n", "expecting relative tag\n"},
		{"event generic \"e\" {\nflextimingtags\n{\n", "expecting relative tag\n"},
		{"event generic \"e\" {\nabsolutetags playback_time\n{\n", "expecting relative tag\n"},
		{"event gesture \"e\" {\nabsolutetags sometime\n{\n}\n}", "expecting valid tag type!!!"},
		{"event generic \"e\" {\nevent_ramp\n{\n0.1 0.2\n", "expecting ramp data\n"},
		{"scene_ramp\n{\n", "expecting ramp data\n"},
		{"event generic \"e\" {\nflexanimations\n{\n\"jaw\"\n{\n0.1 0.2\n", "expecting flex animation data\n"},
		{"event generic \"e\" {\nflexanimations\n{\n", "expecting flex animation data\n"},
		{"scalesettings\n{\n\"tool\" \"5\"\n", "expecting scalesettings data\n"},
		{"actor \"a\"\n{\n  event generic \"e\"\n}\n", "expecting channel got event\n"},
		{"actor \"a\"\n{\n channel \"c\"\n {\n mapname \"x\"\n }\n}\n", "expecting event got mapname\n"},
		{"actor \"a\" { }\nbogus\nactor \"b\" { }\n", "unexpected token bogus\n"},
	};
	for (const SceneMessageCase &c : cases)
	{
		testsupport::CSpewCapture spew;
		ReadScene(c.pszText);
		EXPECT_NE(spew.TextOf(SPEW_WARNING).find(c.pszMessage), std::string::npos)
			<< c.pszText << "\n-- gave --\n"
			<< spew.TextOf(SPEW_WARNING);
	}
}

TEST(SceneFileRead, AnUnknownTopLevelKeyStopsButKeepsWhatWasRead)
{
	testsupport::CSpewCapture spew;
	auto pScene = ReadScene("actor \"a\" { }\nbogus\nactor \"b\" { }\n");
	// Reading stops at the unknown word, so actor "b" after it is never reached.
	EXPECT_EQ(pScene->GetActorCount(), 1);
}

// The exported header begins with "//" and is passed over as a comment. Import takes events until
// another word comes, so "actor" ends it with a warning and "c" is not read.
TEST(SceneFileRead, ImportReadsEventsIntoTheChannel)
{
	ChoreoScene scene(nullptr);
	ChoreoActor *pActor = scene.AllocActor();
	ChoreoChannel *pChannel = scene.AllocChannel();
	pActor->AddChannel(pChannel);
	pChannel->SetActor(pActor);
	CSceneTextTokenizer tokens("// Choreo version 1:  <2> Exported Events\nevent gesture \"a\" { time 0 1 }\n"
							   "event gesture \"b\" { time 1 2 }\nactor \"x\" { }\nevent gesture \"c\" { }\n");
	testsupport::CSpewCapture spew;
	scene.ImportEvents(&tokens, pActor, pChannel);
	EXPECT_EQ(pChannel->GetEventCount(), 2);
	// Imported events are tied to the given actor as well as to the channel.
	EXPECT_EQ(pChannel->GetEvent(1)->GetActor(), pActor);
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("unexpected token actor\n"), std::string::npos);
}

// Getting past ReadScene is the main check: a loop that waits for a closing brace or a value
// without watching for the end of the text would hang here. None of the texts names more than one
// actor, hence the limit.
TEST(SceneFileRead, EmptyAndHostileInputEndsQuietly)
{
	const char *const texts[] = {
		"",
		"{{{{",
		"actor",
		"event",
		"event speak",
		"actor \"a\" { channel \"c\" { event speak \"s\" { time",
		"\"unterminated",
		"event flexanimation \"f\" { time 0 1 flexanimations { \"x\" combo range",
	};
	for (const char *pszText : texts)
	{
		testsupport::CSpewCapture spew;
		auto pScene = ReadScene(pszText);
		EXPECT_LE(pScene->GetActorCount(), 1) << pszText;
	}
}
} // namespace
