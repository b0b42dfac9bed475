// The pool's creation operations: how many gibs a break model makes, shells
// only while "cl_ejectbrass" is on, a one-piece sprite trail at its start,
// sprites following a player until they are killed, and the bounce sounds of
// shells and debris with their chances and volumes.
#include "localtempentsfixture.h"

#include "cl_dll/clienteffects/tempents/tempentsconvars.h"
#include "ostrum1/convar/convar.h"

#include <string>

namespace
{
using namespace localtempentstest;

class LocalTempEntsCreationTest : public LocalTempEntsTest
{
protected:
	void SetUp() override
	{
		LocalTempEntsTest::SetUp();
		// The bounce sounds are for the local player.
		m_pPlayer = MakeLocalPlayer();
	}
	void TearDown() override
	{
		// The console variables are shared beyond one test. Left at 0 or 20, they would stop a
		// later test's shells or change how many gibs it makes, so both go back even when an
		// assertion ended the test early.
		cl_ejectbrass.SetValue(1);
		func_break_max_pieces.SetValue(15);
		LocalTempEntsTest::TearDown();
	}
	// Leaves open only what decides the number and the looks of the gibs. A count of 0 leaves the
	// number to the size of the box; the life of 5 seconds passed here is the base of the 5 to 6
	// second die times checked below.
	void Break(const Vector &size, int nCount, unsigned char nFlags = 0)
	{
		m_Pool.BreakModel(Vector(0.0f, 0.0f, 100.0f), QAngle(0.0f, 0.0f, 0.0f), size, Vector(0.0f, 0.0f, 0.0f),
						  10.0f, 5.0f, nCount, baseentitytest::kStudioModel, nFlags);
	}
	// How many of the tries of a bounce at that vertical speed were heard.
	int BouncesHeard(int nHitSound, float flSpeed, int nTries)
	{
		C_LocalTempEntity *pTemp = Spawn(Vector(0.0f, 0.0f, 10.0f));
		pTemp->m_nHitSound = nHitSound;
		pTemp->SetVelocity(Vector(0.0f, 0.0f, flSpeed));
		// The list may still hold sounds from an earlier run. Once it is cleared, its size is the
		// number heard now and its first entry belongs to this run.
		m_EngineSound.m_Sounds.clear();
		// The sound is asked for directly, without a simulated frame, so every try sees the speed
		// set above and not one damped by an earlier bounce.
		for (int i = 0; i < nTries; ++i)
			m_Pool.PlayBounceSound(pTemp, 0.5f);
		return static_cast<int>(m_EngineSound.m_Sounds.size());
	}

	C_BasePlayer *m_pPlayer = nullptr;
};

TEST_F(LocalTempEntsCreationTest, ABreakModelMakesAPiecePer432SquareUnitsOfFacesUpToTheCap)
{
	// Counting one face of each opposite pair, a 12-unit cube has 3 x 144 = 432 square units, one
	// piece; an 11-unit cube has 363, rounded down to none; a 60-unit cube has 10800, or 25
	// pieces, cut to the cap of 15. A count other than 0 replaces the size but not the cap: 40
	// becomes 15 or 20, and 3 stays 3.
	const struct
	{
		Vector m_vecSize;
		int m_nCount;
		int m_nCap;
		int m_nPieces;
	} cases[] = {
		{Vector(12, 12, 12), 0, 15, 1},
		{Vector(11, 11, 11), 0, 15, 0},
		{Vector(60, 60, 60), 0, 15, 15},
		{Vector(1, 1, 1), 40, 15, 15},
		{Vector(1, 1, 1), 40, 20, 20},
		{Vector(1, 1, 1), 3, 15, 3},
	};
	for (const auto &c : cases)
	{
		m_Pool.Clear();
		func_break_max_pieces.SetValue(c.m_nCap);
		Break(c.m_vecSize, c.m_nCount);
		EXPECT_EQ(m_Pool.ActiveCount(), c.m_nPieces) << c.m_vecSize.x << " " << c.m_nCount << " " << c.m_nCap;
	}
	m_Pool.Clear();
	// A box of this size made 15 gibs above, so a count of zero here can come only from the model
	// index.
	m_Pool.BreakModel(Vector(0, 0, 0), QAngle(0, 0, 0), Vector(60, 60, 60), Vector(0, 0, 0), 1.0f, 1.0f, 0, 0, 0);
	EXPECT_EQ(m_Pool.ActiveCount(), 0) << "model index 0";
}

TEST_F(LocalTempEntsCreationTest, BreakModelGibsTakeTheMaterialSoundAndGlassLooks)
{
	// The hit sound keeps the material bits and drops the others: 0x28 leaves 8 and 0xD0 leaves
	// 0x40. Either 0x01 or 0x20 brings the lower render amount of 128 and the weaker bounce of
	// 0.3.
	const struct
	{
		unsigned char m_nFlags;
		int m_nHitSound;
		int m_nRenderAmount;
		float m_flBounceFactor;
	} cases[] = {
		{0x08, 8, 255, 1.0f},
		{0x01, 1, 128, 0.3f},
		{0x28, 8, 128, 0.3f},
		{0xD0, 0x40, 255, 1.0f},
	};
	for (const auto &c : cases)
	{
		m_Pool.Clear();
		// The count has to be given, since a unit cube by its size alone would make no gibs and
		// the loop below would check nothing.
		Break(Vector(1, 1, 1), 4, c.m_nFlags);
		for (C_LocalTempEntity *pTemp : Active())
		{
			EXPECT_EQ(pTemp->m_nHitSound, c.m_nHitSound) << int(c.m_nFlags);
			EXPECT_EQ(pTemp->m_nRenderAmount, c.m_nRenderAmount) << int(c.m_nFlags);
			EXPECT_EQ(pTemp->m_flBounceFactor, c.m_flBounceFactor) << int(c.m_nFlags);
			EXPECT_EQ(pTemp->m_nFlags & 0xA8, 0xA8) << "slow gravity, collide world, fade out";
			EXPECT_GE(pTemp->m_flDieTime, m_Globals.m_flCurTime + 5.0f);
			EXPECT_LE(pTemp->m_flDieTime, m_Globals.m_flCurTime + 6.0f);
		}
	}
}

TEST_F(LocalTempEntsCreationTest, ShellsFlyOnlyWhileEjectBrassIsOn)
{
	// Types 0 and 1 share hit sound 32, and type 2 has 128. A valid type makes nothing while the
	// variable is 0, and types on either side of 0 to 2 make nothing even while it is 1.
	const struct
	{
		int m_nEject;
		int m_nType;
		bool m_bShell;
		int m_nHitSound;
	} cases[] = {
		{1, 0, true, 32}, {1, 1, true, 32}, {1, 2, true, 128}, {0, 0, false, 0}, {1, 3, false, 0}, {1, -1, false, 0},
	};
	for (const auto &c : cases)
	{
		m_Pool.Clear();
		cl_ejectbrass.SetValue(c.m_nEject);
		C_LocalTempEntity *pShell =
			m_Pool.EjectBrass(Vector(1, 2, 3), QAngle(0, 90, 0), QAngle(0, 45, 0), c.m_nType);
		ASSERT_EQ(pShell != nullptr, c.m_bShell) << c.m_nEject << " " << c.m_nType;
		EXPECT_EQ(m_Pool.ActiveCount(), c.m_bShell ? 1 : 0);
		if (!pShell)
			continue;
		EXPECT_EQ(pShell->m_nFlags, 0xA6);
		EXPECT_EQ(pShell->m_nHitSound, c.m_nHitSound);
		EXPECT_EQ(pShell->GetAbsOrigin(), Vector(1, 2, 3));
		// Along the gun's forward (+y) at 150..200, give or take 64 across.
		EXPECT_GE(pShell->GetVelocity().y, 150.0f - 64.0f);
		EXPECT_LE(pShell->GetVelocity().y, 200.0f + 64.0f);
		EXPECT_GE(pShell->m_flDieTime, m_Globals.m_flCurTime + 1.0f);
		EXPECT_LE(pShell->m_flDieTime, m_Globals.m_flCurTime + 2.0f);
	}
}

TEST_F(LocalTempEntsCreationTest, ASpriteTrailOfOnePiecePutsItAtTheStart)
{
	const Vector start(10, 20, 30);
	const Vector end(110, 20, 30);
	// With one piece the front and the back of the list are the same entity, which sits at the
	// start; with three, the last lands exactly on the end.
	for (const int nCount : {1, 3})
	{
		m_Pool.Clear();
		m_Pool.SpriteTrail(start, end, baseentitytest::kStudioModel, nCount, 1.0f, 0.5f, 0.0f, 200, 0.0f);
		const std::vector<C_LocalTempEntity *> active = Active();
		ASSERT_EQ(active.size(), static_cast<size_t>(nCount));
		EXPECT_EQ(active.front()->GetLocalOrigin(), start);
		EXPECT_EQ(active.back()->GetLocalOrigin(), nCount == 1 ? start : end);
		EXPECT_EQ(active.front()->m_nFlags, 0x8A8);
	}
}

TEST_F(LocalTempEntsCreationTest, SpritesFollowTheirPlayerUntilKilled)
{
	C_BasePlayer *pPlayer = m_pPlayer;
	pPlayer->SetLocalOrigin(Vector(100, 0, 0));
	const int nPlayer = pPlayer->entindex();
	// The sprite rides 72 units above the player's origin, so a player at x = 100 puts it at (100,
	// 0, 72), and the move to x = 200 puts it at (200, 0, 72) once a frame has run.
	m_Pool.AttachTentToPlayer(nPlayer, baseentitytest::kStudioModel, 72.0f, 30.0f);
	ASSERT_EQ(m_Pool.ActiveCount(), 1);
	C_LocalTempEntity *pTemp = Active()[0];
	EXPECT_EQ(pTemp->GetLocalOrigin(), Vector(100, 0, 72));
	pPlayer->SetLocalOrigin(Vector(200, 0, 0));
	Step(0.015f);
	EXPECT_EQ(pTemp->GetLocalOrigin(), Vector(200, 0, 72));
	// A neighbouring index must leave the sprite alone. Both counts are read after a frame, so the
	// test doesn't depend on whether the kill itself or the next frame takes the sprite out.
	m_Pool.KillAttachedTents(nPlayer + 1);
	Step(0.015f);
	EXPECT_EQ(m_Pool.ActiveCount(), 1) << "another player's";
	m_Pool.KillAttachedTents(nPlayer);
	Step(0.015f);
	EXPECT_EQ(m_Pool.ActiveCount(), 0);
}

TEST_F(LocalTempEntsCreationTest, AFastShellAlwaysSoundsLouderTheFasterItFalls)
{
	// The volume grows with the size of the speed, up or down, and stops at the script's own
	// volume: 300 gives 0.5 x 300 / 350, about 0.43, while 1000 gives 0.5 and no more.
	const struct
	{
		int m_nHitSound;
		float m_flSpeed;
		const char *m_pszWave;
		float m_flVolume;
	} cases[] = {
		// The fixture's scripts play at volume 0.5: 300 / 350 of it.
		{32, -300.0f, "Bounce.Shell.wav", 0.5f * 300.0f / 350.0f},
		{128, 200.0f, "Bounce.ShotgunShell.wav", 0.5f * 200.0f / 350.0f},
		{32, 1000.0f, "Bounce.Shell.wav", 0.5f},
	};
	for (const auto &c : cases)
	{
		// At a chance of one in four, twenty sounds out of twenty would be next to impossible, so
		// a full count shows that no chance is involved at these speeds.
		ASSERT_EQ(BouncesHeard(c.m_nHitSound, c.m_flSpeed, 20), 20) << c.m_pszWave << " " << c.m_flSpeed;
		const clientsimtest::StartedSound &sound = m_EngineSound.m_Sounds[0];
		EXPECT_EQ(sound.m_Sample, c.m_pszWave);
		EXPECT_NEAR(sound.m_flVolume, c.m_flVolume, 1e-5f);
		EXPECT_EQ(sound.m_nEntity, 0);
		EXPECT_TRUE(sound.m_bHasOrigin);
		EXPECT_EQ(sound.m_vecOrigin, Vector(0.0f, 0.0f, 10.0f));
	}
}

TEST_F(LocalTempEntsCreationTest, SlowShellsAndDebrisSoundOnlySometimes)
{
	// With this many tries the expected counts are 1500 and 1000, with standard deviations of
	// about 34 and 29. A margin of 300 is some nine deviations or more, so random draws don't fail
	// the test, yet the two chances are still told apart.
	constexpr int kTries = 6000;
	// A shotgun shell at 199 is just below the 200 that sounded every time in the test above.
	// Debris stays at one in six even at 1000, so speed doesn't raise its chance, and hit sounds 3
	// and 0 are silent.
	const struct
	{
		int m_nHitSound;
		float m_flSpeed;
		int m_nLeast;
		int m_nMost;
	} cases[] = {
		// One in four, and one in six, with a wide margin.
		{32, 100.0f, kTries / 4 - 300, kTries / 4 + 300},
		{128, 199.0f, kTries / 4 - 300, kTries / 4 + 300},
		{8, 300.0f, kTries / 6 - 300, kTries / 6 + 300},
		{64, 1000.0f, kTries / 6 - 300, kTries / 6 + 300},
		{3, 1000.0f, 0, 0},
		{0, 1000.0f, 0, 0},
	};
	for (const auto &c : cases)
	{
		m_Pool.Clear();
		const int nHeard = BouncesHeard(c.m_nHitSound, c.m_flSpeed, kTries);
		EXPECT_GE(nHeard, c.m_nLeast) << c.m_nHitSound << " at " << c.m_flSpeed;
		EXPECT_LE(nHeard, c.m_nMost) << c.m_nHitSound << " at " << c.m_flSpeed;
	}
}

TEST_F(LocalTempEntsCreationTest, ABounceOffTheFloorPlaysTheGibsSound)
{
	C_LocalTempEntity *pTemp = Spawn(Vector(0.0f, 0.0f, 1.0f), 10.0f, LTE_GRAVITY | LTE_COLLIDE_WORLD);
	pTemp->m_nHitSound = 32;
	// At 400 units a second a step of 0.015 s covers 6 units, so the floor 1 unit below is met
	// within it. The speed is also above those at which shells sounded every time, so exactly one
	// sound is certain.
	pTemp->SetVelocity(Vector(0.0f, 0.0f, -400.0f));
	Step(0.015f);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "Bounce.Shell.wav");
}
} // namespace
