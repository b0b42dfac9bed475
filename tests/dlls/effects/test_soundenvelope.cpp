// The sound envelope controller: envelopes and fades reach their values at the
// right times, queued commands and envelopes run in time order, stops reach the
// engine, and the level's end resets the controller.
#include "soundenvelopefixture.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "game_shared/sound/soundenvelope.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

// Two tests step a CSoundEnvelope by hand; the others drive the controller through the fixture. A
// patch is created, played and given new targets or queued commands, then Run moves time on and
// the engine's sound log shows what was sent. Changing a playing patch only sets targets, which go
// out with the next update. The controller keeps separate counts of living patches, listed patches
// and queued commands, and a patch can leave the list and still live. Whoever creates a patch
// destroys it, unless a fade with destruction takes it over, so patch counts are compared with the
// number before the test.
TEST(SoundEnvelope, MovesAtItsRateButNeverSlowerThanATenthPerSecond)
{
	const struct
	{
		float m_flTarget;
		float m_flSeconds;
		float m_flExpectedRate;
	} cases[] = {
		{0.5f, 10.0f, 0.1f}, // 0.05 a second is raised to the minimum: 5 s instead of 10
		{1.0f, 2.0f, 0.5f},
		{-4.0f, 4.0f, 1.0f},
	};
	for (const auto &c : cases)
	{
		CSoundEnvelope envelope;
		envelope.SetTarget(c.m_flTarget, c.m_flSeconds);
		EXPECT_FLOAT_EQ(envelope.m_rate, c.m_flExpectedRate) << c.m_flTarget;
		const float seconds = std::fabs(c.m_flTarget) / c.m_flExpectedRate;
		envelope.Update(seconds * 0.5f);
		EXPECT_NEAR(envelope.Current(), c.m_flTarget * 0.5f, 1e-5f);
		EXPECT_TRUE(envelope.ShouldUpdate());
		envelope.Update(seconds);
		EXPECT_FLOAT_EQ(envelope.Current(), c.m_flTarget) << "the target is not overshot";
		EXPECT_FALSE(envelope.ShouldUpdate());
	}
}

TEST(SoundEnvelope, AValueTakenAtOnceIsSentOnceAndOnlyWhenItChanged)
{
	CSoundEnvelope envelope;
	// With no time given the target is taken at once. ShouldUpdate then answers true a single
	// time, so asking it changes the envelope's state and a second call must not be used to check
	// the first.
	envelope.SetTarget(0.7f, 0.0f);
	EXPECT_FLOAT_EQ(envelope.Current(), 0.7f);
	EXPECT_TRUE(envelope.ShouldUpdate());
	EXPECT_FALSE(envelope.ShouldUpdate());
	envelope.SetTarget(0.7f, 3.0f);
	EXPECT_FALSE(envelope.ShouldUpdate()) << "no difference, nothing to send";
	envelope.SetValue(0.2f);
	EXPECT_TRUE(envelope.ShouldUpdate());
	envelope.SetValue(0.2f);
	EXPECT_FALSE(envelope.ShouldUpdate());
}

TEST_F(SoundEnvelopeTest, PatchesResolveTheirScriptEntryOrPlayTheNameAsItIs)
{
	CSingleUserRecipientFilter filter(m_pPlayers[0]);
	CSoundPatch *pScript = Controller().CreatePatch(filter, m_pSource->entindex(), 6, "Test.Engine", 60);
	CSoundPatch *pRaw = Controller().CreatePatch(filter, m_pSource->entindex(), 4, "test/loop.wav", 2.0f);
	// Attenuation 0 answers level 0, where the formula used for the patch above would divide by
	// zero.
	CSoundPatch *pSilent = Controller().CreatePatch(filter, m_pSource->entindex(), 4, "test/loop.wav", 0.0f);
	ASSERT_NE(pScript, nullptr);
	EXPECT_STREQ(STRING(Controller().GetPatchName(pScript)), "test/engine.wav");
	EXPECT_STREQ(STRING(pScript->SoundScriptName()), "Test.Engine");
	EXPECT_EQ(pScript->SoundLevel(), 80) << "the script's level wins";
	EXPECT_FLOAT_EQ(pScript->ScriptVolume(), 0.5f);
	EXPECT_STREQ(STRING(Controller().GetPatchName(pRaw)), "test/loop.wav");
	EXPECT_EQ(pRaw->SoundLevel(), 60) << "20 / attenuation 2 + 50";
	EXPECT_EQ(pSilent->SoundLevel(), 0);
	EXPECT_FLOAT_EQ(pRaw->ScriptVolume(), 1.0f);

	EmitSoundParams params;
	params.m_nChannel = 3;
	params.m_pSoundName = "test/loop.wav";
	params.m_SoundLevel = 70;
	// Above the range on purpose: the patch takes its volume and pitch from the record before it
	// plays, and cuts this one to 1.
	params.m_flVolume = 1.4f;
	params.m_nPitch = 120;
	CSoundPatch *pFromRecord = Controller().CreatePatch(filter, m_pSource->entindex(), params);
	EXPECT_EQ(pFromRecord->Channel(), 3);
	EXPECT_EQ(pFromRecord->SoundLevel(), 70);
	EXPECT_FLOAT_EQ(Controller().GetVolume(pFromRecord), 1.0f);
	EXPECT_FLOAT_EQ(Controller().GetPitch(pFromRecord), 120.0f);
	EXPECT_FALSE(pFromRecord->IsPlaying());
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 4);

	CSpewCapture output;
	auto *pReport = static_cast<ConCommand *>(ConCommandBase::FindCommand("report_soundpatch"));
	ASSERT_NE(pReport, nullptr);
	pReport->Dispatch();
	EXPECT_NE(output.Text().find("Current sound patches: " + std::to_string(m_nPatchesBefore + 4)),
			  std::string::npos);
	for (CSoundPatch *pSound : {pScript, pRaw, pSilent, pFromRecord})
		Controller().DestroyPatch(pSound);
	// Destroying null is allowed and leaves the count as it is.
	Controller().DestroyPatch(nullptr);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore);
}

TEST_F(SoundEnvelopeTest, APatchFromAPooledNameIsTheOneItsTextMakes)
{
	CSingleUserRecipientFilter filter(m_pPlayers[0]);
	// One script entry, one raw wave and one name that no entry has; even the last gives a patch
	// on both ways.
	for (const char *pszName : {"Test.Engine", "test/loop.wav", "Test.NoSuchEntry"})
	{
		CSoundPatch *pText = Controller().CreatePatch(filter, m_pSource->entindex(), 6, pszName, 0.8f);
		CSoundPatch *pPooled =
			Controller().CreatePatchPooled(filter, m_pSource->entindex(), 6, AllocPooledString(pszName), 0.8f);
		ASSERT_NE(pText, nullptr) << pszName;
		ASSERT_NE(pPooled, nullptr) << pszName;
		// The pooled strings themselves are compared here, not copies of their text.
		EXPECT_EQ(Controller().GetPatchName(pPooled), Controller().GetPatchName(pText)) << pszName;
		EXPECT_EQ(pPooled->SoundScriptName(), pText->SoundScriptName()) << pszName;
		EXPECT_EQ(pPooled->SoundLevel(), pText->SoundLevel()) << pszName;
		EXPECT_EQ(pPooled->Channel(), pText->Channel()) << pszName;
		EXPECT_FLOAT_EQ(pPooled->ScriptVolume(), pText->ScriptVolume()) << pszName;
		Controller().DestroyPatch(pText);
		Controller().DestroyPatch(pPooled);
	}
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore);
}

TEST_F(SoundEnvelopeTest, PlayStartsAtTheScriptVolumeAndAPlayingPatchIsOnlyRetargeted)
{
	CSoundPatch *pSound = MakePatch("Test.Engine");
	const size_t before = LogSize();
	// The pitch is cut to a whole number and not rounded: 90.6 is logged as 90.
	Controller().Play(pSound, 1.5f, 90.6f);
	ASSERT_EQ(LogSize(), before + 1);
	EXPECT_EQ(Newest().m_Sample, "test/engine.wav");
	EXPECT_EQ(Newest().m_nEntityIndex, m_pSource->entindex());
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 0.5f) << "script volume 0.5 times the volume clamped to 1";
	EXPECT_EQ(Newest().m_nPitch, 90);
	EXPECT_EQ(Newest().m_nFlags, SND_CHANGE_VOL);
	EXPECT_EQ(Newest().m_Recipients, std::vector<int>{1});
	EXPECT_TRUE(pSound->IsPlaying());
	EXPECT_EQ(Controller().ActiveCount(), 1);

	// Waits in the queue so that the next Play has something to drop; left there, it would set the
	// pitch to 150 after one second.
	Controller().QueueCommand(pSound, 1.0f, SOUNDENV_CHANGE_PITCH, 0.0f, 150.0f);
	Controller().Play(pSound, 0.4f, 120.0f);
	EXPECT_EQ(LogSize(), before + 1) << "a playing patch is not started again";
	EXPECT_EQ(Controller().QueuedCount(), 0);
	EXPECT_EQ(Controller().ActiveCount(), 1);
	// The update sends both new targets in one entry, with the volume scaled by the script: 0.5 *
	// 0.4 = 0.2.
	Run(FRAME);
	ASSERT_EQ(LogSize(), before + 2);
	EXPECT_EQ(Newest().m_nFlags, SND_CHANGE_VOL | SND_CHANGE_PITCH);
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 0.2f);
	EXPECT_EQ(Newest().m_nPitch, 120);
	// Runs well past the dropped command's time, so it would have shown by now.
	Run(5.0f);
	EXPECT_EQ(LogSize(), before + 2) << "nothing changed, nothing is sent";
	EXPECT_FLOAT_EQ(Controller().GetPitch(pSound), 120.0f) << "the queued pitch was dropped";
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundEnvelopeTest, VolumeAndPitchReachTheirTargetsOverTheirTimes)
{
	CSoundPatch *pSound = MakePlayingPatch(0.0f, 100.0f);
	// The target is cut to 1 before the rate is worked out, so the volume rises by 0.5 a second.
	// With 1.5 kept it would be at 0.75 after the first second.
	Controller().ChangeVolume(pSound, 1.5f, 2.0f);
	Controller().ChangePitch(pSound, 50.0f, 1.0f);
	Run(1.0f);
	EXPECT_NEAR(Controller().GetVolume(pSound), 0.5f, 1e-4f) << "1.5 targets 1.0, reached after 2 s";
	EXPECT_NEAR(Controller().GetPitch(pSound), 50.0f, 1e-4f);
	EXPECT_EQ(Newest().m_nPitch, 50);
	Run(1.0f);
	EXPECT_FLOAT_EQ(Controller().GetVolume(pSound), 1.0f);
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 1.0f);
	// With both envelopes at their targets, a further second must add nothing to the log.
	const size_t settled = LogSize();
	Run(1.0f);
	EXPECT_EQ(LogSize(), settled);
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundEnvelopeTest, QueuedCommandsRunInTimeOrderAndBeforeTheFramesUpdate)
{
	CSoundPatch *pSound = MakePlayingPatch(0.5f, 100.0f);
	// Queued out of order on purpose. The delays fall between frames, so the first frame reaches
	// none of them and each later frame reaches the next time: 110, then 120, then 130 together
	// with the volume.
	Controller().QueueCommand(pSound, 0.35f, SOUNDENV_CHANGE_PITCH, 0.0f, 130.0f);
	Controller().QueueCommand(pSound, 0.15f, SOUNDENV_CHANGE_PITCH, 0.0f, 110.0f);
	Controller().QueueCommand(pSound, 0.25f, SOUNDENV_CHANGE_PITCH, 0.0f, 120.0f);
	Controller().QueueCommand(pSound, 0.35f, SOUNDENV_CHANGE_VOLUME, 0.0f, 0.25f);
	// NaN compares false with every time, so it has no place in a queue ordered by time.
	Controller().QueueCommand(pSound, std::nanf(""), SOUNDENV_CHANGE_PITCH, 0.0f, 10.0f);
	EXPECT_EQ(Controller().QueuedCount(), 4) << "a delay that is no number is refused";
	const float expected[] = {100.0f, 110.0f, 120.0f, 130.0f};
	for (float pitch : expected)
	{
		Run(FRAME);
		EXPECT_FLOAT_EQ(Controller().GetPitch(pSound), pitch);
	}
	EXPECT_EQ(Newest().m_nPitch, 130);
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 0.25f) << "both commands of one frame went out in one update";
	EXPECT_EQ(Newest().m_nFlags, SND_CHANGE_VOL | SND_CHANGE_PITCH);
	EXPECT_EQ(Controller().QueuedCount(), 0);
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundEnvelopeTest, AStopCommandReachesTheEngineAndThePatchCanPlayAgain)
{
	CSoundPatch *pSound = MakePlayingPatch();
	Run(FRAME);
	// The command is due within the next frame. It silences the patch but keeps it listed, whereas
	// StopPatch below also takes it off the list.
	Controller().QueueCommand(pSound, 0.05f, SOUNDENV_STOP, 0.0f, 0.0f);
	Run(FRAME);
	ASSERT_TRUE(Newest().m_bStop);
	EXPECT_EQ(Newest().m_Sample, "test/loop.wav");
	EXPECT_EQ(Newest().m_nEntityIndex, m_pSource->entindex());
	EXPECT_EQ(Newest().m_nChannel, 0);
	EXPECT_FALSE(pSound->IsPlaying());
	EXPECT_EQ(Controller().ActiveCount(), 1) << "a stopped patch stays listed";

	// The patch is still listed from before, so starting it must not add a second listing.
	Controller().Play(pSound, 1.0f, 100.0f);
	EXPECT_TRUE(pSound->IsPlaying());
	EXPECT_EQ(Controller().ActiveCount(), 1) << "listed once";
	const size_t before = LogSize();
	Controller().StopPatch(pSound);
	ASSERT_EQ(LogSize(), before + 1);
	EXPECT_TRUE(Newest().m_bStop);
	EXPECT_EQ(Controller().ActiveCount(), 0);
	Controller().StopPatch(pSound);
	Controller().StopPatch(nullptr);
	EXPECT_EQ(LogSize(), before + 1) << "a silent patch is not stopped twice";
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundEnvelopeTest, FadeOutsDestroyOrStopAtTheirTime)
{
	// At once with destruction.
	CSoundPatch *pNow = MakePlayingPatch();
	// The patch is freed inside this call, so pNow must not be used afterwards.
	Controller().FadeOut(pNow, 0.0f, true);
	EXPECT_TRUE(Newest().m_bStop);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore);
	EXPECT_EQ(Controller().ActiveCount(), 0);

	// At once, kept: silent now, stopped at the first update after this time.
	CSoundPatch *pKept = MakePlayingPatch();
	Controller().FadeOut(pKept, 0.0f, false);
	EXPECT_FLOAT_EQ(Controller().GetVolume(pKept), 0.0f);
	// Updates without moving the clock: the zero volume is sent, but the stop needs a time later
	// than the one of the fade.
	Controller().SystemUpdate();
	EXPECT_TRUE(pKept->IsPlaying()) << "not after the current time yet";
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 0.0f);
	Run(FRAME);
	EXPECT_FALSE(pKept->IsPlaying());
	EXPECT_TRUE(Newest().m_bStop);
	EXPECT_EQ(Controller().ActiveCount(), 0);
	// The stop clears its own time, so it does not end a later play of the same patch.
	EXPECT_FLOAT_EQ(pKept->ShutdownTime(), 0.0f);

	// Over two seconds with destruction.
	CSoundPatch *pSlow = MakePlayingPatch();
	Controller().FadeOut(pSlow, 2.0f, true);
	Run(1.0f);
	EXPECT_NEAR(Controller().GetVolume(pSlow), 0.5f, 1e-4f);
	// Brings the total to 2.1 seconds, just past the two-second fade, so the patch has been
	// stopped and destroyed.
	Run(1.1f);
	EXPECT_TRUE(Newest().m_bStop);
	// The one patch left over is pKept, which was faded without destruction.
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 1);

	// Playing again cancels a pending stop.
	Controller().Play(pKept, 1.0f, 100.0f);
	Controller().FadeOut(pKept, 0.5f, false);
	Controller().Play(pKept, 1.0f, 100.0f);
	// Runs beyond the half second at which the cancelled stop was due.
	Run(1.0f);
	EXPECT_TRUE(pKept->IsPlaying());
	Controller().DestroyPatch(pKept);
}

TEST_F(SoundEnvelopeTest, AnEnvelopeQueuesItsPointsAndAnswersItsLength)
{
	CSoundPatch *pSound = MakePlayingPatch(0.0f, 100.0f);
	// Queued only to be replaced by the envelope's own commands.
	Controller().QueueCommand(pSound, 0.1f, SOUNDENV_CHANGE_VOLUME, 0.0f, 0.9f);
	// A point holds the lowest and highest amplitude, then the shortest and longest duration. A
	// pair of -1 keeps the value of the point before: the second repeats the amplitude and the
	// third the duration of 1.
	const envelopePoint_t points[] = {
		{0.2f, 0.4f, 0.5f, 0.5f},
		{-1.0f, -1.0f, 1.0f, 1.0f},
		{0.8f, 0.8f, -1.0f, -1.0f},
	};
	const envelopeDescription_t description{const_cast<envelopePoint_t *>(points), 3};
	EXPECT_FLOAT_EQ(Controller().PlayEnvelope(pSound, SOUNDENV_CHANGE_VOLUME, &description), 2.5f)
		<< "0.5 + 1 + the second duration kept";
	EXPECT_EQ(Controller().QueuedCount(), 3) << "the commands queued before are replaced";

	std::vector<const SoundCommand_t *> commands = Controller().CommandsOf(pSound);
	ASSERT_EQ(commands.size(), 3u);
	// Sorted here so that the checks do not rest on the order in which CommandsOf answers.
	std::sort(commands.begin(), commands.end(),
			  [](const SoundCommand_t *pA, const SoundCommand_t *pB) { return pA->m_time < pB->m_time; });
	const float now = m_Globals.m_flCurTime;
	// The first amplitude may be any value from 0.2 to 0.4, so the next point is compared with the
	// value picked and not with a constant.
	const float first = commands[0]->m_value;
	EXPECT_GE(first, 0.2f);
	EXPECT_LE(first, 0.4f);
	EXPECT_FLOAT_EQ(commands[1]->m_value, first) << "the second point repeats the first amplitude";
	EXPECT_FLOAT_EQ(commands[2]->m_value, 0.8f);
	// Each point starts when the one before it ends: 0, then 0.5, then 0.5 + 1 = 1.5.
	const float expectedTimes[] = {0.0f, 0.5f, 1.5f};
	const float expectedDurations[] = {0.5f, 1.0f, 1.0f};
	for (size_t i = 0; i < 3; ++i)
	{
		EXPECT_FLOAT_EQ(commands[i]->m_time, now + expectedTimes[i]);
		EXPECT_FLOAT_EQ(commands[i]->m_deltaTime, expectedDurations[i]);
		EXPECT_EQ(commands[i]->m_command, SOUNDENV_CHANGE_VOLUME);
	}
	// Longer than the envelope's 2.5 seconds, so the last amplitude has been reached.
	Run(3.0f);
	EXPECT_FLOAT_EQ(Controller().GetVolume(pSound), 0.8f);

	CSpewCapture output;
	// A first point has no earlier one to repeat, so -1 is reported for both its amplitude and its
	// duration, and the envelope has length 0.
	const envelopePoint_t unset[] = {{-1.0f, -1.0f, -1.0f, -1.0f}};
	EXPECT_FLOAT_EQ(Controller().PlayEnvelope(pSound, SOUNDENV_CHANGE_PITCH, unset, 1), 0.0f);
	EXPECT_NE(output.Text().find("Invalid starting amplitude value in envelope!  (Cannot be -1)"), std::string::npos);
	EXPECT_NE(output.Text().find("Invalid starting duration value in envelope! (Cannot be -1)"), std::string::npos);
	EXPECT_FLOAT_EQ(Controller().PlayEnvelope(pSound, SOUNDENV_CHANGE_PITCH, nullptr, 4), 0.0f);
	EXPECT_EQ(Controller().QueuedCount(), 0);
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundEnvelopeTest, APatchWhoseEntityIsGoneLeavesTheListButLives)
{
	CSoundPatch *pSound = MakePlayingPatch();
	UTIL_RemoveImmediate(m_pSource);
	// The entity is gone, so the fixture's pointer to it is cleared and must not be used again.
	m_pSource = nullptr;
	Run(FRAME);
	EXPECT_EQ(Controller().ActiveCount(), 0);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 1);
	// Losing the entity does not free the patch, so its creator still has to.
	Controller().DestroyPatch(pSound);
}

TEST_F(SoundEnvelopeTest, TheGameSystemUpdatesEachFrameAndResetsAtLevelEnd)
{
	CSoundPatch *pKept = MakePatch();
	CSoundPatch *pHandedOver = MakePatch();
	Controller().Play(pKept, 1.0f, 100.0f);
	Controller().Play(pHandedOver, 1.0f, 100.0f);
	Controller().ChangePitch(pKept, 140.0f, 0.0f);
	Controller().QueueCommand(pKept, 5.0f, SOUNDENV_CHANGE_PITCH, 0.0f, 80.0f);
	// A fade with destruction hands the patch to a queued command due in five seconds. The level
	// ends before that, so the reset has to free it, and the test does not destroy it itself.
	Controller().FadeOut(pHandedOver, 5.0f, true);

	// Time is moved by hand and the game systems are called in place of Run, to show that the
	// controller is updated through them.
	m_Globals.m_flCurTime += FRAME;
	GameSystems_PreClientUpdate();
	EXPECT_EQ(Newest().m_nPitch, 140);

	const size_t before = LogSize();
	GameSystems_LevelShutdownPreEntity();
	EXPECT_EQ(LogSize(), before + 2) << "both playing patches stop";
	EXPECT_EQ(Controller().ActiveCount(), 0);
	EXPECT_EQ(Controller().QueuedCount(), 0);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 1) << "the patch handed to its destroy command is freed";
	EXPECT_FALSE(pKept->IsPlaying());
	// The reset stops this patch but leaves it to its creator, who may still hold the pointer.
	Controller().DestroyPatch(pKept);
}
