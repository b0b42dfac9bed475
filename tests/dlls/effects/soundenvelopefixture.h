// SoundEnvelopeTest: the sound envelope controller over the host's sound log,
// with one sound-script entry, two players, an entity to play from and a clock
// the test moves frame by frame.
#pragma once

#include "soundtestfixture.h"

#include "game_shared/sound/soundenvelopecontroller.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"

#include <gtest/gtest.h>

class SoundEnvelopeTest : public SoundTest
{
protected:
	static constexpr float FRAME = 0.1f;

	void SetUp() override
	{
		SoundTest::SetUp();
		ASSERT_NO_FATAL_FAILURE(StartSounds("\"file\" \"scripts/sounds.txt\"",
											"\"Test.Engine\" { \"channel\" \"CHAN_STATIC\" \"volume\" \"0.5\" "
											"\"soundlevel\" \"SNDLVL_80dB\" \"wave\" \"test/engine.wav\" }\n"));
		m_Globals.m_flCurTime = 10.0f;
		m_Globals.m_nMaxClients = 2;
		EngineServer().SetMaxClients(2);
		for (const char *pszSound : {"Test.Engine", "test/loop.wav"})
			SoundEmitterSystem().PrecacheScriptSound(pszSound);
		for (int index = 1; index <= 2; ++index)
		{
			EngineServer().Clients().Connect(index == 1 ? "one" : "two", false);
			m_pPlayers[index - 1] = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(index));
			ASSERT_NE(m_pPlayers[index - 1], nullptr);
		}
		m_pSource = Create("info_landmark");
		ASSERT_NE(m_pSource, nullptr);
		Controller().SystemUpdate();
		m_nPatchesBefore = Controller().PatchCount();
	}
	void TearDown() override
	{
		Controller().SystemReset();
		EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore) << "every patch a test makes is destroyed";
		EngineServer().SetMaxClients(1);
		SoundTest::TearDown();
	}

	static CSoundControllerImp &Controller()
	{
		return static_cast<CSoundControllerImp &>(CSoundEnvelopeController::GetController());
	}

	// A patch of the source entity for the first player.
	CSoundPatch *MakePatch(const char *pszSound = "test/loop.wav")
	{
		CSingleUserRecipientFilter filter(m_pPlayers[0]);
		return Controller().CreatePatch(filter, m_pSource->entindex(), pszSound);
	}

	CSoundPatch *MakePlayingPatch(float volume = 1.0f, float pitch = 100.0f)
	{
		CSoundPatch *pSound = MakePatch();
		Controller().Play(pSound, volume, pitch);
		return pSound;
	}

	// Moves the clock on by the seconds, one frame at a time, updating each frame.
	void Run(float seconds)
	{
		const int frames = static_cast<int>(seconds / FRAME + 0.5f);
		for (int frame = 0; frame < frames; ++frame)
		{
			m_Globals.m_flCurTime += FRAME;
			Controller().SystemUpdate();
		}
	}

	size_t LogSize() const { return EngineSoundServer().Log().size(); }
	const SoundLogEntry_t &Newest() const { return EngineSoundServer().Log().back(); }

	CBasePlayer *m_pPlayers[2] = {};
	CBaseEntity *m_pSource = nullptr;
	int m_nPatchesBefore = 0;
};
