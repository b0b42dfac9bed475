// The placed scene entity: its inputs and outputs over whole runs, loops,
// automated section pauses, the sound level and listener choice of spoken
// lines, their captions, and the lines a restore holds back for a listener.
#include "sceneentityfixture.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "game_shared/sound/captiontoken.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

using namespace scenetest;

namespace
{
// The CRC covers the bytes of the text without its closing zero, and case counts. A caller must
// therefore pass the token in the form that is expected on the wire, as the caption test does with
// "guide.long".
uint32_t CrcOf(const std::string &text)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	Crc32Update(&crc, text.data(), static_cast<int>(text.size()));
	Crc32End(&crc);
	return crc;
}

// Scene-level events: trigger 1 at 0.2 s and trigger 2 at 1.0 s.
constexpr const char *TRIGGERS_SCENE = "event firetrigger \"first\"\n{\n time 0.2 -1\n param \"1\"\n}\n"
									   "event firetrigger \"second\"\n{\n time 1.0 -1\n param \"2\"\n}\n";

// One line of the guide from 0.5 s for the seconds given.
std::string GuideLineScene(const std::string &sound, float seconds, const std::string &extra = "")
{
	// The line begins at 0.5 s and ends at 0.5 plus the given seconds, so 20 s gives "time 0.5
	// 20.5". The extra text is pasted inside the event's braces as it stands and has to bring its
	// own indentation and line ends. The actor is "!target1", so the placed scene needs a
	// "target1" key that names the speaker.
	return "actor \"!target1\"\n{\n channel \"audio\"\n {\n  event speak \"line\"\n  {\n   time 0.5 " +
		   std::to_string(0.5f + seconds) + "\n   param \"" + sound + "\"\n" + extra + "  }\n }\n}\n";
}
} // namespace

// Outputs are wired to a target called "log" and counted by the input they would fire, so
// "log.Done" counts completions. The count grows over the whole test, which is why the second run
// expects 2 and not 1.
TEST_F(SceneEntityTest, StartIsIgnoredWhilePlayingAndEveryRunCompletesOnce)
{
	WriteScene("triggers", TRIGGERS_SCENE);
	CSceneEntity *pScene = PlacedScene("triggers", {{"OnStart", "log,Start,,0,-1"},
													{"OnCompletion", "log,Done,,0,-1"},
													{"OnTrigger1", "log,One,,0,-1"}});
	ASSERT_TRUE(pScene->HasScene());
	Fire(pScene, "Start");
	// At 0.3 s the first trigger at 0.2 s has fired and the second at 1.0 s has not, so the second
	// Start arrives in mid-run. A restart would set the time back to 0 and fire trigger 1 again.
	RunFor(0.3f);
	const float before = pScene->CurrentSceneTime();
	Fire(pScene, "Start");
	EXPECT_EQ(CountEvents("log.Start"), 1) << "a second Start while playing";
	EXPECT_FLOAT_EQ(pScene->CurrentSceneTime(), before) << "the run goes on from where it was";

	// This makes 1.8 s in all, past the last event at 1.0 s. Had the ignored Start restarted the
	// scene, "log.One" would be 2 here.
	RunFor(1.5f);
	EXPECT_FALSE(pScene->IsPlayingBack());
	EXPECT_EQ(CountEvents("log.Done"), 1);
	EXPECT_EQ(CountEvents("log.One"), 1);

	Fire(pScene, "Start");
	RunFor(1.5f);
	EXPECT_EQ(CountEvents("log.Start"), 2);
	EXPECT_EQ(CountEvents("log.Done"), 2) << "the next run completes once too";
}

TEST_F(SceneEntityTest, AStopPointCompletesEarlyOnceAndTheNextRunReportsItsOwnCompletion)
{
	// The stop point at 0.5 s lies between the triggers at 0.2 s and 1.0 s, so there is still
	// something left to play once the completion has been reported.
	WriteScene("stop", std::string(TRIGGERS_SCENE) + "event stoppoint \"early\"\n{\n time 0.5 -1\n}\n");
	CSceneEntity *pScene = PlacedScene("stop", {{"OnCompletion", "log,Done,,0,-1"}});
	// Two passes over one entity show that the note of an early completion is dropped between
	// runs. If it stayed set, the second run would report nothing and the count would stop at 1.
	for (int run = 1; run <= 2; ++run)
	{
		Fire(pScene, "Start");
		RunFor(0.6f);
		EXPECT_EQ(CountEvents("log.Done"), run) << "the stop point of run " << run;
		// The run is now at 1.6 s, past its last event. The natural end must not add a second
		// completion to the one from the stop point.
		RunFor(1.0f);
		EXPECT_FALSE(pScene->IsPlayingBack());
		EXPECT_EQ(CountEvents("log.Done"), run) << "reaching the end after the stop point of run " << run;
	}
}

// The first run leaves the scene by way of a stop point, and the second plays a file that has
// none. Its completion can only come from reaching the end, so a flag left over from the first run
// would swallow it.
TEST_F(SceneEntityTest, ARunAfterAStopPointCompletesWhenTheReloadedSceneEnds)
{
	WriteScene("stopfirst", std::string(TRIGGERS_SCENE) + "event stoppoint \"early\"\n{\n time 0.5 -1\n}\n");
	WriteScene("plain", TRIGGERS_SCENE);
	CSceneEntity *pScene = PlacedScene("stopfirst", {{"OnCompletion", "log,Done,,0,-1"}});
	Fire(pScene, "Start");
	RunFor(1.5f);
	ASSERT_EQ(CountEvents("log.Done"), 1);
	// The same entity goes on with another file, so whatever it remembers of the first run is
	// still there when the second begins. A freshly placed scene would not test that.
	pScene->KeyValue("SceneFile", "scenes/plain.qcd");
	pScene->ReloadSceneFile();
	Fire(pScene, "Start");
	RunFor(1.5f);
	EXPECT_FALSE(pScene->IsPlayingBack());
	EXPECT_EQ(CountEvents("log.Done"), 2) << "the new run has no stop point and completes at its end";
}

TEST_F(SceneEntityTest, ASubsceneRunsOnItsParentsClockFromItsEventsStart)
{
	WriteScene("sub", "event firetrigger \"inner\"\n{\n time 0.5 -1\n param \"3\"\n}\n"
					  "event firetrigger \"end\"\n{\n time 1.5 -1\n param \"4\"\n}\n");
	// The subscene's zero is the parent's 1.0 s. Its trigger 3 at 0.5 s thus falls at 1.5 s of the
	// parent, and its trigger 4 at 1.5 s falls at 2.5 s, still inside the event that ends at 3.0
	// s. The outputs belong to the parent entity, the only one placed.
	WriteScene("parent", "event subscene \"nested\"\n{\n time 1.0 3.0\n param \"scenes/sub.qcd\"\n}\n");
	CSceneEntity *pScene = PlacedScene("parent", {{"OnTrigger3", "log,Inner,,0,-1"}, {"OnTrigger4", "log,End,,0,-1"}});
	Fire(pScene, "Start");
	// The checks stand at 1.4, 1.6 and 2.6 s of the parent. The first two enclose trigger 3 at 1.5
	// s, and the third is just past trigger 4 at 2.5 s.
	RunFor(1.4f);
	EXPECT_EQ(CountEvents("log.Inner"), 0) << "0.4 s into the subscene";
	RunFor(0.2f);
	EXPECT_EQ(CountEvents("log.Inner"), 1) << "0.6 s into the subscene";
	RunFor(1.0f);
	EXPECT_EQ(CountEvents("log.End"), 1) << "1.6 s into the subscene";
}

// A loop jumps back to its target as often as its count says, then the scene
// plays on; a target that is no number is nowhere to jump to, and the scene
// plays on at once.
TEST_F(SceneEntityTest, ALoopJumpsBackItsCountOfTimesToATargetThatIsANumber)
{
	struct Case
	{
		const char *pszTarget;
		int loopCount;
		int firstTriggers;
	};
	// The loop event sits at 0.5 s, after trigger 1 at 0.2 s, so each jump to 0.0 fires that
	// trigger once more: a count of 2 gives 1 + 2 = 3. The rows that are no number have a count of
	// 1, so a jump would show as 2 triggers where 1 is expected.
	const Case cases[] = {{"0.0", 2, 3}, {"0.0", 1, 2}, {"0.0", 0, 1},
						  {"nan", 1, 1}, {"-nan", 1, 1}, {"NAN(1)", 1, 1}};
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const Case &c = cases[i];
		const std::string name = "loop" + std::to_string(i);
		WriteScene(name, std::string(TRIGGERS_SCENE) + "event loop \"again\"\n{\n time 0.5 -1\n param \"" +
							 c.pszTarget + "\"\n loopcount \"" + std::to_string(c.loopCount) + "\"\n}\n");
		// The expected counts are for one case alone, so what the case before it queued is cleared
		// first.
		g_InputEventQueue.Clear();
		CSceneEntity *pScene =
			PlacedScene(name, {{"OnTrigger1", "log,One,,0,-1"}, {"OnTrigger2", "log,Two,,0,-1"},
							   {"OnCompletion", "log,Done,,0,-1"}});
		Fire(pScene, "Start");
		// The longest case replays 0.5 s twice before it goes on to 1.0 s, about 2 s in all, so 4
		// s leaves room for the end to be reached.
		RunFor(4.0f);
		SCOPED_TRACE(testing::Message() << "target " << c.pszTarget << ", loop count " << c.loopCount);
		// A time that is not a number fails every ordered comparison. A scene that took it over
		// could neither reach its next event nor find that it is past its end.
		EXPECT_FALSE(std::isnan(pScene->CurrentSceneTime()));
		EXPECT_EQ(CountEvents("log.One"), c.firstTriggers);
		// Trigger 2 at 1.0 s lies behind the loop and fires once whatever the count, which shows
		// that the scene got past the loop.
		EXPECT_EQ(CountEvents("log.Two"), 1);
		EXPECT_EQ(CountEvents("log.Done"), 1);
		EXPECT_FALSE(pScene->IsPlayingBack());
		UTIL_RemoveImmediate(pScene);
	}
}

// The target 0.0 is a time of the subscene, not of the parent. The jump must replay the subscene's
// first half second and leave the parent able to reach its own end.
TEST_F(SceneEntityTest, ALoopInASubsceneJumpsBackWithinTheSubsceneAndTheSceneEnds)
{
	struct Case
	{
		int loopCount;
		int firstTriggers;
	};
	for (const Case &c : {Case{2, 3}, Case{1, 2}})
	{
		const std::string name = "subloop" + std::to_string(c.loopCount);
		WriteScene(name, std::string(TRIGGERS_SCENE) + "event loop \"again\"\n{\n time 0.5 -1\n param \"0.0\"\n"
													   " loopcount \"" +
							 std::to_string(c.loopCount) + "\"\n}\n");
		// The subscene starts at 5.0 s, far from the parent's zero. If the loop's target were
		// taken as parent time, the jump would go back before the subscene event, and the triggers
		// would come late or too often.
		WriteScene("parent" + name, "event subscene \"nested\"\n{\n time 5.0 8.0\n param \"scenes/" + name +
										".qcd\"\n}\n");
		g_InputEventQueue.Clear();
		CSceneEntity *pScene =
			PlacedScene("parent" + name, {{"OnTrigger1", "log,One,,0,-1"}, {"OnTrigger2", "log,Two,,0,-1"},
										  {"OnCompletion", "log,Done,,0,-1"}});
		Fire(pScene, "Start");
		// With a count of 2 the subscene needs two replays of 0.5 s and then 1.0 s to reach
		// trigger 2, which puts it at about 5.0 + 1.0 + 1.0 = 7.0 s of running time. At 7.5 s the
		// counts are therefore settled for both cases.
		RunFor(7.5f);
		EXPECT_EQ(CountEvents("log.One"), c.firstTriggers) << "loop count " << c.loopCount;
		EXPECT_EQ(CountEvents("log.Two"), 1) << "loop count " << c.loopCount;
		// This makes 10.5 s in all, past the event's end at 8.0 s even if the 1.0 s of replay is
		// added to it.
		RunFor(3.0f);
		EXPECT_EQ(CountEvents("log.Done"), 1) << "loop count " << c.loopCount;
		EXPECT_FALSE(pScene->IsPlayingBack()) << "loop count " << c.loopCount;
		UTIL_RemoveImmediate(pScene);
	}
}

TEST_F(SceneEntityTest, AnAutomatedResumeWaitsItsDelayWhileThePauseConditionIsOpen)
{
	CGenericActor *pGuide = Actor(BIPED, "guide");
	CBaseEntity *pFar = Create("info_landmark", "far");
	ASSERT_NE(pFar, nullptr);
	// The guide is told to walk 2000 units in a move that lasts from 0.3 to 1.3 s. It cannot have
	// arrived when the pause begins, so the move's resume condition is still open then.
	pFar->SetAbsOrigin(Vector(2000.0f, 0.0f, 0.0f));
	// The section at 0.5 s pauses the scene and asks for a Resume after 2 seconds. The trigger at
	// 0.6 s comes just behind it, so it can fire only after the pause is over.
	WriteScene("automate", "event section \"hold\"\n{\n time 0.5 -1\n param \"automate Resume 2\"\n}\n"
						   "event firetrigger \"after\"\n{\n time 0.6 -1\n param \"1\"\n}\n"
						   "actor \"guide\"\n{\n channel \"move\"\n {\n  event moveto \"go\"\n  {\n"
						   "   time 0.3 1.3\n   param \"far\"\n   resumecondition\n  }\n }\n}\n");
	CSceneEntity *pScene = PlacedScene("automate", {{"OnTrigger1", "log,After,,0,-1"}});
	ASSERT_NE(pGuide, nullptr);
	Fire(pScene, "Start");
	RunFor(0.6f);
	ASSERT_TRUE(pScene->IsPaused());
	RunFor(1.9f);
	EXPECT_TRUE(pScene->IsPaused()) << "1.9 s into a 2 s automated pause";
	RunFor(0.2f);
	EXPECT_FALSE(pScene->IsPaused()) << "2.1 s into it";
	// The pause held the scene at about 0.5 s, so 0.2 s more carries it past the trigger at 0.6 s.
	RunFor(0.2f);
	EXPECT_EQ(CountEvents("log.After"), 1);
}

// One time field at a time is spoiled, then saved and loaded. After the load the field has to hold
// a number again, and the scene has to move on within the time that a value of zero implies.
TEST_F(SceneEntityTest, RestoredTimesThatAreNoNumberCountAsZeroAndTheSceneMovesOn)
{
	enum class Field
	{
		SceneTime,
		AutomationDelay,
		AutomationTime,
	};
	struct Case
	{
		Field field;
		// Seconds after the load by which the scene is no longer held.
		float movesOnWithin;
	};
	// Each limit follows from reading the spoiled value as 0. A scene time of 0 plays the
	// one-second scene from its start, within 2.0 s. A delay of 0 ends the pause almost at once,
	// within 0.1 s. An elapsed time of 0 starts the 2 s wait again, which ends within 2.2 s.
	for (const Case &c : {Case{Field::SceneTime, 2.0f}, Case{Field::AutomationDelay, 0.1f},
						  Case{Field::AutomationTime, 2.2f}})
	{
		CGenericActor *pGuide = Actor(BIPED, "guide");
		CBaseEntity *pFar = Create("info_landmark", "far");
		ASSERT_NE(pFar, nullptr);
		pFar->SetAbsOrigin(Vector(2000.0f, 0.0f, 0.0f));
		WriteScene("held", "event section \"hold\"\n{\n time 0.5 -1\n param \"automate Resume 2\"\n}\n"
						   "actor \"guide\"\n{\n channel \"move\"\n {\n  event moveto \"go\"\n  {\n"
						   "   time 0.3 1.3\n   param \"far\"\n   resumecondition\n  }\n }\n}\n");
		WriteScene("plain", TRIGGERS_SCENE);
		// The scene time is tested with a scene that can run to its end unhindered. The two
		// automation fields mean something only during an automated pause, so they use the scene
		// with the section.
		const bool bSceneTime = c.field == Field::SceneTime;
		g_InputEventQueue.Clear();
		CSceneEntity *pScene = PlacedScene(bSceneTime ? "plain" : "held", {{"OnCompletion", "log,Done,,0,-1"}});
		ASSERT_NE(pGuide, nullptr);
		Fire(pScene, "Start");
		RunFor(0.6f);
		ASSERT_EQ(pScene->IsPaused(), !bSceneTime);
		// The value is written straight into the fields before the save, so that the saved game
		// carries it and the restore has to deal with it.
		const float nan = std::nanf("");
		switch (c.field)
		{
		case Field::SceneTime:
			pScene->m_flCurrentTime = nan;
			break;
		case Field::AutomationDelay:
			pScene->m_flAutomationDelay = nan;
			break;
		case Field::AutomationTime:
			pScene->m_flAutomationTime = nan;
			break;
		}
		SaveClearAndLoad();
		g_InputEventQueue.Clear();
		// The entity list was cleared for the load, so the old scene pointer is not used past this
		// point and the restored scene is found by its name.
		auto *pRestored = ToSceneEntity(gEntList.FindEntityByName(nullptr, "intro"));
		ASSERT_NE(pRestored, nullptr);
		// These checks come before the scene runs again, so a time that was mended only later, by
		// playing on, would not pass.
		EXPECT_FALSE(std::isnan(pRestored->CurrentSceneTime()));
		EXPECT_FALSE(std::isnan(pRestored->m_flAutomationDelay));
		EXPECT_FALSE(std::isnan(pRestored->m_flAutomationTime));
		// The loaded level activates its entities once the restore ends.
		pRestored->Activate();
		RunFor(c.movesOnWithin);
		if (bSceneTime)
		{
			EXPECT_FALSE(pRestored->IsPlayingBack()) << "played from its start, the scene ends";
			EXPECT_EQ(CountEvents("log.Done"), 1);
		}
		else
		{
			EXPECT_FALSE(pRestored->IsPaused()) << "the automated pause ends";
		}
		// The guide, the landmark and the scene all go. The next case makes entities of the same
		// names, and its search by name must not meet those of this case.
		gEntList.Clear();
	}
}

TEST_F(SceneEntityTest, ALinesSoundLevelIsEightyForZeroOrNothing)
{
	struct Case
	{
		const char *pszLevel;
		int expected;
	};
	CGenericActor *pGuide = Actor(BIPED, "guide");
	ASSERT_NE(pGuide, nullptr);
	int index = 0;
	// A level of "0", an empty level and no param2 at all have to give the same 80. The quotes are
	// part of the case's text because it is pasted behind "param2" as it stands, and null leaves
	// the whole line out.
	for (const Case &c : {Case{"\"0\"", 80}, Case{"\"\"", 80}, Case{"\"95\"", 95}, Case{nullptr, 80}})
	{
		const std::string name = "level" + std::to_string(index++);
		const std::string extra = c.pszLevel ? std::string("   param2 ") + c.pszLevel + "\n" : "";
		WriteScene(name, GuideLineScene("test/line.wav", 1.0f, extra));
		CSceneEntity *pScene = PlacedScene(name, {{"target1", "guide"}});
		// The mark is taken before the start, so that only this case's sound is counted among
		// those logged.
		const size_t mark = SoundMark();
		Fire(pScene, "Start");
		RunFor(0.6f);
		const std::vector<SoundLogEntry_t> sounds = SoundsSince(mark);
		ASSERT_EQ(sounds.size(), 1u) << name;
		EXPECT_EQ(sounds[0].m_nSoundLevel, c.expected) << name;
		EXPECT_EQ(sounds[0].m_nChannel, 2) << name;
		// The sound comes from the actor that "target1" names, not from the scene entity that
		// started it.
		EXPECT_EQ(sounds[0].m_nEntityIndex, pGuide->entindex()) << name;
		UTIL_RemoveImmediate(pScene);
	}
}

TEST_F(SceneEntityTest, TheLineStartsOneLatencyEarlyFromItsOwnStart)
{
	CGenericActor *pGuide = Actor(BIPED, "guide");
	ASSERT_NE(pGuide, nullptr);
	WriteScene("early", GuideLineScene("test/line.wav", 1.0f));
	CSceneEntity *pScene = PlacedScene("early", {{"target1", "guide"}});
	const size_t mark = SoundMark();
	Fire(pScene, "Start");
	// The clock has not moved since the Start input, so this is the scene's zero and the line is
	// due at this time plus 0.5 s.
	const float started = m_Globals.m_flCurTime;
	// Silence at 0.37 s and a sound by 0.43 s place the start between 0.13 s and 0.07 s ahead of
	// the line at 0.5 s. A change of the latency beyond that range needs new times here.
	RunFor(0.37f);
	EXPECT_TRUE(SoundsSince(mark).empty()) << "more than the latency before the line";
	RunFor(0.06f);
	const std::vector<SoundLogEntry_t> sounds = SoundsSince(mark);
	ASSERT_EQ(sounds.size(), 1u);
	// The sound is sent early but stamped with the time at which the line is due. The tolerance of
	// 0.02 s is smaller than the lead of at least 0.07 s, so a stamp of the sending time would
	// fail.
	EXPECT_NEAR(sounds[0].m_flSoundTime, started + 0.5f, 0.02f) << "the sound is timed from the line's start";
}

// The choice is made by a direct call for each event, so nothing has to be played and the scene
// entity needs no file.
TEST_F(SceneEntityTest, ListenersHearTheirOwnLineOrTheMastersCombinedToken)
{
	struct Case
	{
		const char *pszEnglish;
		bool bForceCombined;
		int eventIndex;
		bool bHears;
		const char *pszSound;
	};
	// The master and the slave share the token "guide.pair", the combined recording that stands
	// for both lines. The third line has its captions disabled and names no token, so there is
	// nothing combined to play for it.
	ChoreoScene *pChoreo = Scene("actor \"guide\"\n{\n channel \"audio\"\n {\n"
								 "  event speak \"master\"\n  {\n   time 0 1\n   param \"guide.one\"\n"
								 "   cctype \"cc_master\"\n   cctoken \"guide.pair\"\n  }\n"
								 "  event speak \"slave\"\n  {\n   time 1 2\n   param \"guide.two\"\n"
								 "   cctype \"cc_slave\"\n   cctoken \"guide.pair\"\n  }\n"
								 "  event speak \"quiet\"\n  {\n   time 2 3\n   param \"guide.three\"\n"
								 "   cctype \"cc_disabled\"\n  }\n }\n}\n");
	ASSERT_EQ(pChoreo->GetEventCount(), 3);
	auto *pForce = static_cast<ConVar *>(ConCommandBase::FindCommand("scene_forcecombined"));
	ASSERT_NE(pForce, nullptr);
	auto *pScene = static_cast<CSceneEntity *>(Create("logic_choreographed_scene", "chooser"));
	// With "english" empty or "1" a listener gets the line's own sound, whatever its caption type.
	// With "0" the master plays the shared token while the slave and the disabled line stay
	// silent. The last two rows show that the force switch gives an English listener the same
	// result as "0".
	const Case cases[] = {
		{"", false, 0, true, "guide.one"},			{"1", false, 1, true, "guide.two"},
		{"1", false, 2, true, "guide.three"},		{"0", false, 0, true, "guide.pair"},
		{"0", false, 1, false, ""},					{"0", false, 2, false, ""},
		{"1", true, 0, true, "guide.pair"},			{"1", true, 1, false, ""},
	};
	for (const Case &c : cases)
	{
		EngineServer().Clients().SetConVarValue(1, "english", c.pszEnglish);
		pForce->SetValue(c.bForceCombined ? 1 : 0);
		char szSound[512] = {};
		const bool bHears = pScene->ChooseSpeechSound(pChoreo->GetEvent(c.eventIndex), m_pPlayer, szSound, 512);
		EXPECT_EQ(bHears, c.bHears) << "english \"" << c.pszEnglish << "\" event " << c.eventIndex;
		// The buffer is compared only if something is to be heard; what it holds after a refusal
		// is not part of the test.
		if (c.bHears)
		{
			EXPECT_STREQ(szSound, c.pszSound) << "english \"" << c.pszEnglish << "\" event " << c.eventIndex;
		}
	}
	// The switch is a console variable that outlives the test, so it is put back for the tests
	// that follow.
	pForce->SetValue(0);
}

TEST_F(SceneEntityTest, ACaptionLastsItsLineInTenthsUpTo255)
{
	struct Case
	{
		float seconds;
		int tenths;
	};
	CGenericActor *pGuide = Actor(BIPED, "guide");
	ASSERT_NE(pGuide, nullptr);
	int index = 0;
	// A line of 2.5 s gives 25 tenths. One of 30 s would give 300, more than one byte can hold, so
	// the length stops at 255.
	for (const Case &c : {Case{2.5f, 25}, Case{30.0f, 255}})
	{
		const std::string name = "caption" + std::to_string(index++);
		WriteScene(name, GuideLineScene("test/line.wav", c.seconds,
										"   cctype \"cc_master\"\n   cctoken \"Guide.Long\"\n"));
		CSceneEntity *pScene = PlacedScene(name, {{"target1", "guide"}});
		// Captions that were sent before this case are thrown away, so that exactly one is
		// expected below.
		TakeCloseCaptions();
		Fire(pScene, "Start");
		RunFor(0.6f);
		const std::vector<CloseCaption_t> captions = TakeCloseCaptions();
		ASSERT_EQ(captions.size(), 1u) << c.seconds << " s";
		// The scene writes the token as "Guide.Long", but the caption carries the CRC of its
		// lower-case form.
		EXPECT_EQ(captions[0].m_nCrc, CrcOf("guide.long"));
		EXPECT_EQ(captions[0].m_nTenths, c.tenths) << c.seconds << " s";
		EXPECT_EQ(captions[0].m_nFlags, 1);
		UTIL_RemoveImmediate(pScene);
	}
	// The same kind of line is played once more for a client that has switched its captions off.
	// It comes last because the setting stays in force for that client.
	EngineServer().Clients().SetConVarValue(1, "closecaption", "0");
	WriteScene("nocaption", GuideLineScene("test/line.wav", 1.0f, "   cctype \"cc_master\"\n"));
	Fire(PlacedScene("nocaption", {{"target1", "guide"}}), "Start");
	RunFor(0.6f);
	EXPECT_TRUE(TakeCloseCaptions().empty()) << "a listener with captions off";
}

TEST_F(SceneEntityTest, ASceneCaptionCanBeNamedByItsCrc)
{
	// The caption table lives as long as the library: each run takes a fresh token.
	static int s_nRun = 0;
	// The number goes into the token and into the scene's file name, so a repeated run reads a new
	// file as well and does not depend on text kept from the run before.
	const std::string run = std::to_string(s_nRun++);
	ASSERT_NE(Actor(BIPED, "guide"), nullptr);
	WriteScene("lookup" + run, GuideLineScene("test/line.wav", 1.0f,
											  "   cctype \"cc_master\"\n   cctoken \"Guide.Lookup" + run + "\"\n"));
	Fire(PlacedScene("lookup" + run, {{"target1", "guide"}}), "Start");
	RunFor(0.6f);
	// The scene spells the token with capitals while the CRC is taken from the lower-case form.
	// The lookup succeeds only if the scene entered its token in lower case, and the text handed
	// back is in lower case too.
	const char *pszToken = TakeUnreportedCaptionToken(CaptionTokenCrc("guide.lookup" + run));
	ASSERT_NE(pszToken, nullptr) << "the scene's caption is known by its CRC";
	EXPECT_EQ(std::string(pszToken), "guide.lookup" + run);
}

// A restored line goes into the scene manager's queue and is sent when the queue is flushed for a
// listener. Its age decides whether it is still sent.
TEST_F(SceneEntityTest, ARestoredLineIsHeldForTheListenerAndDroppedPastTenSeconds)
{
	struct Case
	{
		float savedAt;
		bool bHeard;
	};
	for (const Case &c : {Case{3.0f, true}, Case{12.0f, false}})
	{
		Actor(BIPED, "guide");
		// The line lasts 20 s, so it is still being spoken at both save times. The later one drops
		// out because of its age and not because the line had ended.
		WriteScene("long", GuideLineScene("test/line.wav", 20.0f));
		CSceneEntity *pScene = PlacedScene("long", {{"target1", "guide"}});
		Fire(pScene, "Start");
		// The line begins at 0.5 s, so the save falls that many seconds into the line itself.
		RunFor(0.5f + c.savedAt);
		SaveClearAndLoad();
		CSceneManager *pManager = GetSceneManager();
		ASSERT_NE(pManager, nullptr);
		// Both cases find the line in the queue. The limit is applied at the flush, which is why
		// the case of 12 s expects one queued line here and no sound below.
		EXPECT_EQ(pManager->QueuedCount(), 1) << "saved at " << c.savedAt;
		const size_t mark = SoundMark();
		FlushQueuedSceneSounds(nullptr);
		const std::vector<SoundLogEntry_t> sounds = SoundsSince(mark);
		ASSERT_EQ(sounds.size(), c.bHeard ? 1u : 0u) << "saved at " << c.savedAt;
		if (c.bHeard)
		{
			// The start time lies in the past by the part already spoken: 3 s before now for the
			// first case. The listener thus picks the line up where the save left it and not from
			// its beginning.
			EXPECT_NEAR(sounds[0].m_flSoundTime, m_Globals.m_flCurTime - c.savedAt, 0.05f);
		}
		gEntList.Clear();
	}
}

TEST_F(SceneEntityTest, DebugTextShowsWhatFollowsThePrefix)
{
	WriteScene("debug", "event generic \"note\"\n{\n time 0.1 0.5\n param \"debugtext hello there\"\n}\n");
	CSceneEntity *pScene = PlacedScene("debug");
	// Messages from placing the scene are dropped, so that the loop below sees what the run itself
	// sends.
	EngineServer().Messages().TakeQueue();
	Fire(pScene, "Start");
	RunFor(0.2f);
	const int hudMessage = UserMessages().LookupUserMessage("HudMsg");
	int shown = 0;
	for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
	{
		if (message.m_bEntityMessage || message.m_nTarget != hudMessage)
			continue;
		++shown;
		// The payload is searched as raw bytes and its fields are not parsed, so a change in their
		// layout does not matter here.
		const std::string data(message.m_Data.begin(), message.m_Data.end());
		EXPECT_NE(data.find("hello there"), std::string::npos);
		EXPECT_EQ(data.find("debugtext"), std::string::npos);
	}
	// The event lasts from 0.1 to 0.5 s, but the text is sent once at its start. The count also
	// keeps the test from passing when no message came and the checks in the loop never ran.
	EXPECT_EQ(shown, 1);
}
