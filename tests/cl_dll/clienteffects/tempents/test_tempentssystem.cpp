// The client's temporary-entity system: every operation plays its kind's local
// form at once for the local player, whatever the delay, and nothing at all
// with nobody to play for, while a repeated prediction run suppresses events,
// or while filtering is disabled.
#include "tempentsfixture.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/tempents/c_tebeamspline.h"
#include "cl_dll/clienteffects/tempents/c_teparticlekinds.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "game_shared/effectdata.h"
#include "support/testsupport.h"

#include <functional>
#include <string>

namespace
{
using namespace tempentstest;

int s_nSystemEffectRuns = 0;
void RunSystemTestEffect(const CEffectData &)
{
	++s_nSystemEffectRuns;
}
const CClientEffectRecord s_SystemTestEffect("TempEntsSystemTestEffect", RunSystemTestEffect);

class TempEntsSystemTest : public TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		s_nSystemEffectRuns = 0;
		g_GlowOverlaySystem.LevelShutdownPostEntity();
	}
	void TearDown() override
	{
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		TempEntsTest::TearDown();
	}
	// What every operation left behind: effect recipes, recorded kinds, lights,
	// particle effects, listed effects, glow overlays, sounds and named effects run.
	size_t Played() const
	{
		return FxCalls().size() + TempEntArrivals().size() + m_Effects.m_Keys.size() +
			   static_cast<size_t>(g_ParticleMgr.GetEffectCount()) +
			   static_cast<size_t>(static_cast<const CEffectsList &>(*g_pEffectsList).Count()) +
			   static_cast<size_t>(g_GlowOverlaySystem.Count()) + m_EngineSound.m_Sounds.size() +
			   static_cast<size_t>(s_nSystemEffectRuns);
	}
	// Calls every operation of the system once with the filter and the delay.
	void CallEveryOperation(C_RecipientFilter &filter, float delay)
	{
		ITempEntsSystem &te = TempEntsSystem();
		const Vector a(1, 2, 3);
		const Vector b(4, 5, 6);
		const QAngle angles(10, 20, 30);
		const Vector points[2] = {a, b};
		CEffectData data;
		te.ArmorRicochet(filter, delay, a, b);
		te.BeamEntPoint(filter, delay, 1, &a, 2, &b, 3, 4, 0, 10, 1.0f, 2.0f, 3.0f, 4, 5.0f, 1, 2, 3, 4, 5);
		te.BeamEnts(filter, delay, 1, 2, 3, 4, 0, 10, 1.0f, 2.0f, 3.0f, 4, 5.0f, 1, 2, 3, 4, 5);
		te.BeamFollow(filter, delay, 1, 2, 3, 1.0f, 2.0f, 3.0f, 4.0f, 1, 2, 3, 4);
		te.BeamPoints(filter, delay, a, b, 3, 4, 0, 10, 1.0f, 2.0f, 3.0f, 4, 5.0f, 1, 2, 3, 4, 5);
		te.BeamLaser(filter, delay, 1, 2, 3, 4, 0, 10, 1.0f, 2.0f, 3.0f, 4, 5.0f, 1, 2, 3, 4, 5);
		te.BeamRing(filter, delay, 1, 2, 3, 4, 0, 10, 1.0f, 2.0f, 30, 5.0f, 1, 2, 3, 4, 5, 6);
		te.BeamRingPoint(filter, delay, a, 1.0f, 2.0f, 3, 4, 0, 10, 1.0f, 2.0f, 30, 5.0f, 1, 2, 3, 4, 5, 6);
		te.BeamSpline(filter, delay, 2, points);
		te.BloodStream(filter, delay, a, b, 1, 2, 3, 4, 5);
		te.BloodSprite(filter, delay, a, b, 1, 2, 3, 4, 5);
		te.BreakModel(filter, delay, a, angles, b, b, 1, 2, 3, 4.0f, 5);
		te.BSPDecal(filter, delay, a, 1, 2);
		te.ProjectedDecal(filter, delay, a, angles, 100.0f, 2);
		te.Bubbles(filter, delay, a, b, 10.0f, 1, 2, 3.0f);
		te.BubbleTrail(filter, delay, a, b, 10.0f, 1, 2, 3.0f);
		te.Decal(filter, delay, a, b, 1, 2, 3);
		te.DynamicLight(filter, delay, a, 1, 2, 3, 0, 10.0f, 1.0f, 2.0f);
		te.Explosion(filter, delay, a, 1, 2.0f, 3, 4, 5, 6);
		te.ShatterSurface(filter, delay, a, angles, b, b, 1.0f, 2.0f, 3.0f, 0, 1, 2, 3, 4, 5, 6);
		te.GlowSprite(filter, delay, a, 1, 2.0f, 3.0f, 4);
		te.FootprintDecal(filter, delay, a, b, 1, 2, 'C');
		te.Fizz(filter, delay, m_pPlayer, 1, 2, 3);
		te.KillPlayerAttachments(filter, delay, 1);
		te.LargeFunnel(filter, delay, a, 1, 0);
		te.MetalSparks(filter, delay, a, b);
		te.EnergySplash(filter, delay, a, b, false);
		te.PlayerDecal(filter, delay, a, 1, 2);
		te.ShowLine(filter, delay, a, b);
		te.Smoke(filter, delay, a, 1, 2.0f, 3);
		te.Sparks(filter, delay, a, 1, 2, &b);
		te.Sprite(filter, delay, a, 1, 2.0f, 3);
		te.SpriteSpray(filter, delay, a, b, 1, 2, 3.0f, 4);
		te.WorldDecal(filter, delay, a, 1);
		te.MuzzleFlash(filter, delay, a, angles, 1.0f, 4);
		te.Dust(filter, delay, a, b, 1.0f, 2.0f);
		te.GaussExplosion(filter, delay, a, b, 1);
		te.DispatchEffect(filter, delay, a, "TempEntsSystemTestEffect", data);
		te.PhysicsProp(filter, delay, 1, a, angles, b, 0);
	}

	C_BasePlayer *m_pPlayer = nullptr;
};

// The 39 operations: seven beam kinds that go to the beam manager (not started
// here, so it makes none), 17 recorded kinds, four particle effects (blood stream,
// funnel, line, and the shatter's emitter, the pane too narrow for a shard),
// one light, one named effect, the spline's message, the explosion (silent by
// its flags: its fireball, sparks and flecks are three particle effects, and
// its flash a glow overlay) and seven
// that play recipes (metal sparks, the ricochet's two, splash, smoke, sparks,
// muzzle flash, the gauss burst and its electric spark); the message is not
// counted. Of the recipes, the flashes of
// the metal sparks, the ricochet and the splash (two) are listed effects and
// the ricochet's sound is started,
// and their emitters join the particle effects: the metal sparks' and the
// ricochet's sparks, the splash's sparks, the smoke's four puffs (an emitter
// each), the sparks' streaks, fine sparks and flash, the muzzle flash's, and
// the gauss burst's streaks with its spark's streaks, fine sparks and flash;
// the blood sprite's burst is one more: 56 in all.
constexpr size_t EVERY_OPERATION_PLAYS = 56;

TEST_F(TempEntsSystemTest, EveryOperationPlaysAtOnceForTheLocalPlayerWhateverTheDelay)
{
	m_pPlayer = MakeLocalPlayer();
	for (float delay : {0.0f, 2.0f})
	{
		SCOPED_TRACE(delay);
		ClearFxCalls();
		ClearTempEntArrivals();
		g_ParticleMgr.RemoveAllEffects();
		g_pEffectsList->ClearEffects();
		m_EngineSound.m_Sounds.clear();
		m_Effects.m_Keys.clear();
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		s_nSystemEffectRuns = 0;
		CLocalPlayerFilter filter;
		ASSERT_EQ(filter.GetRecipientCount(), 1);
		CallEveryOperation(filter, delay);
		EXPECT_EQ(Played(), EVERY_OPERATION_PLAYS);
		EXPECT_EQ(s_nSystemEffectRuns, 1);
		EXPECT_EQ(m_Effects.m_Keys.size(), 1u);
		for (const tempentarrival_t &arrival : TempEntArrivals())
			EXPECT_TRUE(arrival.m_bLocal) << arrival.m_Kind;
	}
}

TEST_F(TempEntsSystemTest, NothingPlaysWithoutALocalPlayerOrWhileSuppressed)
{
	struct Case
	{
		const char *m_pszWhy;
		bool m_bPlayer;
		bool m_bSuppress;
		bool m_bDisableFilter;
	};
	const Case cases[] = {
		{"no local player", false, false, false},
		{"a repeated prediction run", true, true, false},
		{"filtering disabled", true, false, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhy);
		if (c.m_bPlayer && !m_pPlayer)
			m_pPlayer = MakeLocalPlayer();
		C_RecipientFilter filter;
		filter.AddLocalPlayer();
		IPredictionSystem::SuppressEvents(c.m_bSuppress);
		if (c.m_bDisableFilter)
			ClientTempEntsSystem().DisableFilter();
		CallEveryOperation(filter, 0.0f);
		if (c.m_bDisableFilter)
			ClientTempEntsSystem().EnableFilter();
		IPredictionSystem::SuppressEvents(false);
		// The effects object runs its own test as well, so a disabled system
		// filter stops the operations at the system.
		EXPECT_EQ(Played(), 0u);
	}
}

TEST_F(TempEntsSystemTest, TheFirstPredictionOfACommandPlaysAndItsRepeatsDoNot)
{
	m_pPlayer = MakeLocalPlayer();
	for (bool bRepeat : {false, true, true, false})
	{
		ClearFxCalls();
		g_pEffectsList->ClearEffects();
		IPredictionSystem::SuppressEvents(bRepeat);
		CLocalPlayerFilter filter;
		TempEntsSystem().MetalSparks(filter, 0.0f, Vector(1, 2, 3), Vector(0, 0, 1));
		IPredictionSystem::SuppressEvents(false);
		// The sparks and their flash.
		EXPECT_EQ(FxCalls().size(), bRepeat ? 0u : 1u) << bRepeat;
		EXPECT_EQ(static_cast<const CEffectsList &>(*g_pEffectsList).Count(), bRepeat ? 0 : 1) << bRepeat;
	}
}

TEST_F(TempEntsSystemTest, ASplineDrawsNothingAndTellsItsPointsFromEitherRoad)
{
	m_pPlayer = MakeLocalPlayer();
	const int nDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(1);
	const Vector points[5] = {};
	testsupport::CSpewCapture spew;
	CLocalPlayerFilter filter;
	TempEntsSystem().BeamSpline(filter, 0.0f, 5, points);
	TEBeamSplineReceiver().m_nPoints = 5;
	TEBeamSplineReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	SetDeveloperLevel(nDeveloper);
	EXPECT_EQ(spew.Text(), "Beam spline with 5 points invoked\nBeam spline with 5 points received\n");
	EXPECT_EQ(Played(), 0u);
}

TEST_F(TempEntsSystemTest, AShowLineFillsItsReceiverAndPlaysIt)
{
	m_pPlayer = MakeLocalPlayer();
	CLocalPlayerFilter filter;
	TempEntsSystem().ShowLine(filter, 0.0f, Vector(0, 0, 0), Vector(10, 0, 0));
	// The line's four particles moved the receiver's origin on by 3 units each.
	EXPECT_EQ(TEShowLineReceiver().m_vecOrigin, Vector(12, 0, 0));
	EXPECT_EQ(TEShowLineReceiver().m_vecEnd, Vector(10, 0, 0));
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 4);
	EXPECT_TRUE(TempEntArrivalsOf("ShowLine").empty());
}

TEST_F(TempEntsSystemTest, RecordedKindsKeepTheValuesTheirEffectsWillBeMadeFrom)
{
	m_pPlayer = MakeLocalPlayer();
	CLocalPlayerFilter filter;
	TempEntsSystem().Decal(filter, 0.0f, Vector(100, 0, 0), Vector(0, 0, 0), 5, 4, 2);
	TempEntsSystem().PhysicsProp(filter, 0.0f, 7, Vector(1, 1, 1), QAngle(0, 0, 0), Vector(0, 0, 0), 2);
	TempEntsSystem().Fizz(filter, 0.0f, nullptr, 1, 2, 3);
	ASSERT_EQ(TempEntArrivals().size(), 2u) << "a fizz without an entity plays nothing";
	const tempentarrival_t &decal = TempEntArrivals()[0];
	EXPECT_EQ(decal.m_Kind, "Decal");
	EXPECT_EQ(decal.VectorOf("m_vecOrigin"), Vector(100, 0, 0));
	EXPECT_EQ(decal.NumberOf("m_nEntity"), 5);
	EXPECT_EQ(decal.NumberOf("m_nHitbox"), 4);
	EXPECT_EQ(decal.NumberOf("m_nIndex"), 2);
	EXPECT_EQ(TempEntArrivals()[1].NumberOf("m_nFlags"), 1) << "a local prop's flags shrink to 1";
}
} // namespace
