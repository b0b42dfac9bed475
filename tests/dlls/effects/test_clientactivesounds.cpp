// What a client entering the game hears at once: the looping sounds the
// sound-envelope controller plays join it, and the speech lines the scene
// manager kept for a listener play from where they had got to.
#include "soundtestfixture.h"

#include "dlls/animation/scenes/scenemanager.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// The fixture connects two players at a fixed server time, and the tests read the engine sound
// server's log to learn what was started and for whom. Each test notes the log size just before
// the step under test and checks only how far it grows, so sounds from the setup do not count. One
// test takes a sound patch through play, restart and stop, and the other queues speech lines,
// removes one of their actors and flushes the queue for each player in turn.
class ClientActiveSoundsTest : public SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		ASSERT_NO_FATAL_FAILURE(StartSounds("", ""));
		// The sound time checked later is counted back from this value, so it has to be fixed
		// before anything is queued.
		m_Globals.m_flCurTime = 20.0f;
		for (const char *pszWave :
			 {"test/loop.wav", "test/other.wav", "test/line.wav", "test/old.wav", "test/gone.wav"})
			SoundEmitterSystem().PrecacheScriptSound(pszWave);
		m_Globals.m_nMaxClients = 2;
		EngineServer().SetMaxClients(2);
		// Players have edicts 1 and 2 but array places 0 and 1, so a logged recipient of 2 means
		// m_pPlayers[1].
		for (int index = 1; index <= 2; ++index)
		{
			EngineServer().Clients().Connect(index == 1 ? "one" : "two", false);
			m_pPlayers[index - 1] = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(index));
			ASSERT_NE(m_pPlayers[index - 1], nullptr);
		}
	}
	void TearDown() override
	{
		EngineServer().SetMaxClients(1);
		SoundTest::TearDown();
	}

	size_t LogSize() const { return EngineSoundServer().Log().size(); }
	// The log must not be empty here, since back() on an empty one is undefined.
	const SoundLogEntry_t &Newest() const { return EngineSoundServer().Log().back(); }

	CBasePlayer *m_pPlayers[2] = {};
};
} // namespace

TEST_F(ClientActiveSoundsTest, APlayingPatchStartsForAnEnteringPlayerOnceAndOnlyForIt)
{
	CSoundEnvelopeController &controller = CSoundEnvelopeController::GetController();
	CBaseEntity *pSource = Create("info_landmark");
	ASSERT_NE(pSource, nullptr);
	CSingleUserRecipientFilter first(m_pPlayers[0]);
	CSoundPatch *pPatch = controller.CreatePatch(first, pSource->entindex(), "test/loop.wav");
	const size_t before = LogSize();
	controller.Play(pPatch, 0.5f, 90.0f);
	EXPECT_EQ(LogSize(), before + 1);
	EXPECT_EQ(Newest().m_Sample, "test/loop.wav");
	EXPECT_EQ(Newest().m_Recipients, std::vector<int>{1});

	// The patch's own filter names only player 1, yet the restart must go to player 2 alone, at
	// the volume the patch was played with.
	controller.RestartForPlayer(m_pPlayers[1]);
	EXPECT_EQ(LogSize(), before + 2);
	EXPECT_EQ(Newest().m_Recipients, std::vector<int>{2});
	EXPECT_EQ(Newest().m_nEntityIndex, pSource->entindex());
	EXPECT_FLOAT_EQ(Newest().m_flVolume, 0.5f);

	controller.RestartForPlayer(m_pPlayers[1]);
	controller.RestartForPlayer(nullptr);
	EXPECT_EQ(LogSize(), before + 2) << "a player already hearing it, or none, starts nothing";

	controller.StopPatch(pPatch);
	ASSERT_EQ(LogSize(), before + 3);
	EXPECT_TRUE(Newest().m_bStop);
	// This patch is created but not played, so the next restart meets one stopped patch and one
	// that never started.
	CSoundPatch *pOther = controller.CreatePatch(first, pSource->entindex(), "test/other.wav");
	controller.RestartForPlayer(m_pPlayers[1]);
	EXPECT_EQ(LogSize(), before + 3) << "stopped and never played patches stay silent";
	controller.DestroyPatch(pPatch);
	controller.DestroyPatch(pOther);
}

TEST_F(ClientActiveSoundsTest, QueuedSceneLinesPlayFromWhereTheyWereAndOnlyOnce)
{
	CBaseEntity *pActor = Create("info_landmark");
	CBaseEntity *pGone = Create("info_landmark");
	ASSERT_NE(pActor, nullptr);
	ASSERT_NE(pGone, nullptr);
	CSceneManager *pManager = GetSceneManager();
	ASSERT_NE(pManager, nullptr);
	CSceneManager &manager = *pManager;
	manager.QueueSceneSound(pActor, "test/line.wav", 80, 2.5f);
	manager.QueueSceneSound(pActor, "test/old.wav", 75, 10.5f);
	manager.QueueSceneSound(pGone, "test/gone.wav", 75, 0.0f);
	// The actor has to be gone before the flush, so it is removed at once and not left for a later
	// cleanup.
	UTIL_RemoveImmediate(pGone);

	const size_t before = LogSize();
	FlushQueuedSceneSounds(m_pPlayers[0]);
	ASSERT_EQ(LogSize(), before + 1) << "lines more than 10 s along and lines of vanished actors are dropped";
	EXPECT_EQ(Newest().m_Sample, "test/line.wav");
	EXPECT_EQ(Newest().m_nEntityIndex, pActor->entindex());
	EXPECT_EQ(Newest().m_nChannel, 2);
	EXPECT_EQ(Newest().m_nSoundLevel, 80);
	// The line was 2.5 s along at time 20, so it is given a start time of 17.5.
	EXPECT_FLOAT_EQ(Newest().m_flSoundTime, 17.5f);
	// The flush empties the whole queue, dropped lines included, which is why the second player
	// gets nothing below.
	EXPECT_EQ(manager.QueuedCount(), 0);

	FlushQueuedSceneSounds(m_pPlayers[1]);
	EXPECT_EQ(LogSize(), before + 1);
}
