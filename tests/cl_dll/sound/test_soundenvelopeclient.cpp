// The client's build of the sound envelope controller: patches of client
// entities play, change and stop through the client's engine sound service
// under the client entity's own index, the client frame's hook steps them, the
// level's end and a restore reach them, and a patch's start shows its caption
// on the local HUD once.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcvars.h"
#include "cl_dll/hud/hudmanager.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundenvelopecontroller.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using clientsimtest::ClientSimTest;

// Starts, changes and stops share one record type, so a single list keeps their order; m_bStop
// tells them apart.
struct SoundCall
{
	bool m_bStop;
	int m_nEntity;
	int m_nChannel;
	std::string m_Sample;
	float m_flVolume;
	int m_nFlags;
	int m_nPitch;
};

// Keeps only what a patch sends, EmitSound and StopSound, and ignores the other calls. Its sample
// lengths are all 0, so no check here can rest on a wave's real length.
class CRecordingEngineSound final : public IEngineSoundClient
{
public:
	bool PrecacheSound(const char *, bool) override { return true; }
	bool IsSoundPrecached(const char *) override { return true; }
	void PrefetchSound(const char *) override {}
	float GetSoundDuration(const char *) override { return 0.0f; }
	void EmitSound(int nEntityIndex, int nChannel, const char *pszSample, float flVolume, int, int nFlags, int nPitch,
				   const Vector *, float, int) override
	{
		m_Calls.push_back({false, nEntityIndex, nChannel, pszSample, flVolume, nFlags, nPitch});
	}
	void EmitAmbientSound(const char *, float, int, int, float) override {}
	void StopSound(int nEntityIndex, int nChannel, const char *pszSample) override
	{
		// A stop carries no volume, flags or pitch, so those are stored as 0.
		m_Calls.push_back({true, nEntityIndex, nChannel, pszSample, 0.0f, 0, 0});
	}
	void SetRoomType(IRecipientFilter &, int) override {}
	void SetPlayerDSP(IRecipientFilter &, int, bool) override {}

	std::vector<SoundCall> m_Calls;
};

struct Caption
{
	std::string m_Token;
	float m_flDuration;
	bool m_bFromPlayer;
};

// The HUD's caption element, keeping the captions that reach it from the sound emitter.
class CRecordingCaptions final : public CHudCloseCaption
{
public:
	CRecordingCaptions() : CHudCloseCaption("CHudCloseCaption") {}
	// Records the caption in place of the element's own handling, so the tests see just what was
	// passed in.
	void EmitCaption(const char *pszToken, float flDuration, bool bFromPlayer) override
	{
		m_Captions.push_back({pszToken, flDuration, bFromPlayer});
	}

	std::vector<Caption> m_Captions;
};

class ClientSoundEnvelopeTest : public ClientSimTest
{
protected:
	static constexpr int SOURCE = 7;
	static constexpr float FRAME = 0.1f;

	void SetUp() override
	{
		ClientSimTest::SetUp();
		// Replaces the sound service of the base fixture, so this has to come after its SetUp.
		g_pEngineSound = &m_Sound;
		m_pPlayer = MakeLocalPlayer();
		m_pSource = Networked(SOURCE);
		gHUD.AddHudElement(&m_Captions);
		closecaption.SetValue(1);
		// The controller's clock starts from this test's time.
		Controller().SystemUpdate();
		// The controller is one object shared by all tests, so patch counts are compared with this
		// number and not with 0.
		m_nPatchesBefore = Controller().PatchCount();
	}
	// Patches go first, while the recording sound and the caption element are still in place for
	// any call made on the way out. The count must then be back where SetUp found it, or a patch
	// has leaked.
	void TearDown() override
	{
		for (CSoundPatch *pSound : m_Patches)
			Controller().DestroyPatch(pSound);
		Controller().SystemReset();
		EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore);
		closecaption.SetValue(0);
		gHUD.RemoveHudElement(&m_Captions);
		ClientSimTest::TearDown();
	}

	// Cast down to the implementation, as the tests use calls such as SystemUpdate, PatchCount and
	// ActiveCount on it.
	static CSoundControllerImp &Controller()
	{
		return static_cast<CSoundControllerImp &>(CSoundEnvelopeController::GetController());
	}

	// A patch of the entity for the local player; the fake scripts play
	// "<name>.wav" at volume 0.5 and level 70.
	CSoundPatch *MakePatch(int nEntityIndex = SOURCE, const char *pszName = "Test.Loop")
	{
		CLocalPlayerFilter filter;
		CSoundPatch *pSound = Controller().CreatePatch(filter, nEntityIndex, pszName);
		// Remembered so that TearDown destroys it. A test must therefore not destroy a patch
		// itself, or it would be destroyed twice.
		m_Patches.push_back(pSound);
		return pSound;
	}

	// The client frame's hook of the game systems, one frame later.
	void Frame()
	{
		// The time moves before the hook runs, so the controller sees a frame that has passed.
		// Changes and fades depend on this step.
		m_Globals.m_flCurTime += FRAME;
		static_cast<IGameSystem &>(Controller()).Update(FRAME);
	}

	CRecordingEngineSound m_Sound;
	CRecordingCaptions m_Captions;
	C_BasePlayer *m_pPlayer = nullptr;
	C_BaseEntity *m_pSource = nullptr;
	std::vector<CSoundPatch *> m_Patches;
	int m_nPatchesBefore = 0;
};

TEST_F(ClientSoundEnvelopeTest, PlaysChangesAndStopsThroughTheClientsSoundUnderTheEntitysOwnIndex)
{
	CSoundPatch *pSound = MakePatch();
	ASSERT_NE(pSound, nullptr);
	EXPECT_STREQ(STRING(Controller().GetPatchName(pSound)), "Test.Loop.wav");

	Controller().Play(pSound, 1.0f, 100.0f);
	ASSERT_EQ(m_Sound.m_Calls.size(), 1u);
	// A reference into m_Calls, valid only until the next call is recorded; the checks on it have
	// to stay above the next Frame.
	const SoundCall &start = m_Sound.m_Calls.back();
	EXPECT_FALSE(start.m_bStop);
	EXPECT_EQ(start.m_nEntity, SOURCE);
	EXPECT_EQ(start.m_Sample, "Test.Loop.wav");
	EXPECT_FLOAT_EQ(start.m_flVolume, 0.5f) << "the script's volume times the patch's";
	EXPECT_EQ(start.m_nFlags, SND_CHANGE_VOL);
	EXPECT_EQ(start.m_nPitch, 100);

	// A change time of 0 takes effect at the next step instead of gliding there. The update then
	// carries both flags, while the start carried only the volume flag.
	Controller().ChangePitch(pSound, 150.0f, 0.0f);
	Frame();
	ASSERT_EQ(m_Sound.m_Calls.size(), 2u) << "the frame's hook sends the change";
	EXPECT_EQ(m_Sound.m_Calls.back().m_nFlags, SND_CHANGE_VOL | SND_CHANGE_PITCH);
	EXPECT_EQ(m_Sound.m_Calls.back().m_nPitch, 150);
	Frame();
	EXPECT_EQ(m_Sound.m_Calls.size(), 2u) << "nothing changed, nothing sent";

	Controller().StopPatch(pSound);
	ASSERT_EQ(m_Sound.m_Calls.size(), 3u);
	const SoundCall &stop = m_Sound.m_Calls.back();
	EXPECT_TRUE(stop.m_bStop);
	EXPECT_EQ(stop.m_nEntity, SOURCE);
	EXPECT_EQ(stop.m_Sample, "Test.Loop.wav");
	EXPECT_EQ(Controller().ActiveCount(), 0);
}

TEST_F(ClientSoundEnvelopeTest, AFadeRunsOverTheClientFramesAndThePatchOfAGoneEntityLeavesTheList)
{
	CSoundPatch *pSound = MakePatch();
	Controller().Play(pSound, 1.0f, 100.0f);
	// The false keeps the patch after the fade, so it can still be queried below and destroyed in
	// TearDown.
	Controller().FadeOut(pSound, 0.5f, false);
	// Seven frames of 0.1 s make 0.7 s, safely past the end of the 0.5 s fade.
	for (int frame = 0; frame < 7; ++frame)
		Frame();
	EXPECT_LT(Controller().GetVolume(pSound), 0.5f) << "faded over the frames until its stop";
	EXPECT_FALSE(pSound->IsPlaying());
	EXPECT_TRUE(m_Sound.m_Calls.back().m_bStop);
	EXPECT_EQ(Controller().ActiveCount(), 0);

	// No entity was made at index 8. The start still goes out, with -1 as its entity, and the next
	// step takes the patch off the active list. It stays allocated, so TearDown can still destroy
	// it.
	CSoundPatch *pOrphan = MakePatch(SOURCE + 1);
	Controller().Play(pOrphan, 1.0f, 100.0f);
	EXPECT_EQ(m_Sound.m_Calls.back().m_nEntity, -1) << "an index no client entity holds";
	Frame();
	EXPECT_EQ(Controller().ActiveCount(), 0) << "dropped, not destroyed";
}

TEST_F(ClientSoundEnvelopeTest, TheLevelsEndStopsEveryPatchAndARestoreResumesThePlayingOnes)
{
	CSoundPatch *pSound = MakePatch();
	Controller().Play(pSound, 0.8f, 90.0f);
	// The restore sends the playing patch again with its current values and both flags, as the
	// engine has to be told everything anew. The volume is 0.8 * 0.5 = 0.4.
	static_cast<IGameSystem &>(Controller()).OnRestore();
	ASSERT_EQ(m_Sound.m_Calls.size(), 2u);
	EXPECT_EQ(m_Sound.m_Calls.back().m_nFlags, SND_CHANGE_VOL | SND_CHANGE_PITCH);
	EXPECT_FLOAT_EQ(m_Sound.m_Calls.back().m_flVolume, 0.4f);

	// Stops the sounds and empties the active list but frees no patch, hence the one above the
	// starting count.
	static_cast<IGameSystem &>(Controller()).LevelShutdownPreEntity();
	EXPECT_TRUE(m_Sound.m_Calls.back().m_bStop);
	EXPECT_EQ(Controller().ActiveCount(), 0);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 1) << "the owner still destroys its patch";
}

TEST_F(ClientSoundEnvelopeTest, AStartShowsTheCaptionOnceAndAnUpdateNone)
{
	CSoundPatch *pSound = MakePatch();
	Controller().Play(pSound, 1.0f, 100.0f);
	ASSERT_EQ(m_Captions.m_Captions.size(), 1u);
	EXPECT_EQ(m_Captions.m_Captions[0].m_Token, "test.loop") << "the script name, lower-cased";
	EXPECT_FLOAT_EQ(m_Captions.m_Captions[0].m_flDuration, 2.0f) << "soundpatch_captionlength";
	EXPECT_FALSE(m_Captions.m_Captions[0].m_bFromPlayer);

	Controller().ChangeVolume(pSound, 0.3f, 0.0f);
	Frame();
	// Playing a patch that already plays only updates it, so it is no new start and shows no
	// caption.
	Controller().Play(pSound, 0.6f, 100.0f);
	Frame();
	EXPECT_EQ(m_Captions.m_Captions.size(), 1u) << "updates and a replay of a playing patch show none";

	// The stop ends the playing state, so the next Play counts as a start again.
	Controller().StopPatch(pSound);
	Controller().Play(pSound, 1.0f, 100.0f);
	EXPECT_EQ(m_Captions.m_Captions.size(), 2u) << "a new start shows it again";
}

TEST_F(ClientSoundEnvelopeTest, TheCaptionFollowsThePlayersSettingAndMarksThePlayersOwnSounds)
{
	// The setting is read when a patch starts, so with it off the sound plays and its caption
	// never reaches the element.
	closecaption.SetValue(0);
	Controller().Play(MakePatch(), 1.0f, 100.0f);
	EXPECT_TRUE(m_Captions.m_Captions.empty());

	closecaption.SetValue(1);
	// The source is not the player itself. The caption counts as the player's because the entity's
	// owner is the local player; in the test above, with no owner set, the same source gives
	// false.
	m_pSource->SetOwnerEntity(m_pPlayer);
	Controller().Play(MakePatch(SOURCE, "Test.Other"), 1.0f, 100.0f);
	ASSERT_EQ(m_Captions.m_Captions.size(), 1u);
	EXPECT_TRUE(m_Captions.m_Captions[0].m_bFromPlayer) << "the source's owner is the player";
}
} // namespace
