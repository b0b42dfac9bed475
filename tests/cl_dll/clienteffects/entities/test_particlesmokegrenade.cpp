// The smoke grenade's cloud: its client class and table, the stage it is sent
// and when that fills the lattice, cells in walls, growth, the fade between
// the server's times, how puffs are drawn, the dynamic lights that reach
// them, the flight trail and the share of the smoke-fog overlay an eye inside
// the cloud gets.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_particlesmokegrenade.h"
#include "cl_dll/clienteffects/entities/smokegrenadefades.h"
#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/clienteffects/smokefogoverlay.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/qdclient.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "cl_dll/view/viewrender.h"
#include "engine/services/enginecache.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/recvtable.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace particlesmokegrenadetest
{
// Takes a smoke grenade's client entity through its life by hand: made, started, sent its stage,
// updated, asked to think and removed. A cloud needs that order: the start puts it in the particle
// manager, stage 1 fills the lattice, updates grow, fade and churn it, and ClientThink adds its
// share to the screen overlay. The cases share the clock, the effect matrix that stands for the
// eye, the overlay's alpha and a list of dynamic lights, which the fixture sets up for each test.
// The small fade, edge and colour functions are also checked alone, with inputs that include the
// two values below.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The engine's live lights as a test sets them.
class CListedLights final : public IQEngineEffects
{
public:
	// Hands out the one spare light, which is not in the list, so an allocation cannot change what
	// the cloud gathers.
	DynamicLight_t *AllocDynamicLight(int, const Vector &, float, float) override { return &m_Spare; }
	void ClearDynamicLights() override { m_Lights.clear(); }
	int CopyActiveDynamicLights(DynamicLight_t *pLights, int nMaxLights) const override
	{
		// The caller's array holds nMaxLights entries, so a longer list is cut to its first ones.
		const int nCount = std::min(static_cast<int>(m_Lights.size()), nMaxLights);
		std::copy_n(m_Lights.begin(), nCount, pLights);
		return nCount;
	}
	void DecalShoot(int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &, const Vector *,
					int) override
	{
	}
	void PlayerDecalShoot(IQMaterial *, int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &,
						  const Vector *, int, const unsigned char[4]) override
	{
	}

	std::vector<DynamicLight_t> m_Lights;
	DynamicLight_t m_Spare;
};

// Sets only the fields the cases vary. The colour's strength is byte / 255 * 2^exponent, so 255 at
// exponent 1 counts as 2.
DynamicLight_t Light(const Vector &origin, float flRadius, unsigned char r, unsigned char g, unsigned char b,
					 signed char nExponent)
{
	DynamicLight_t light;
	light.m_vecOrigin = origin;
	light.m_flRadius = flRadius;
	light.m_nRed = r;
	light.m_nGreen = g;
	light.m_nBlue = b;
	light.m_nExponent = nExponent;
	return light;
}

// Owns the grenades of a test and the lights they see. Made stops short of the start, for cases
// about what arrives before it; Started goes on to send the created notice. Tests leave the
// release to TearDown.
class ParticleSmokeGrenadeTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		MakeWorld();
		RandomSeed(7);
		// Updates read the live lights through this pointer, so a case changes them just by
		// assigning to the list.
		g_pEngineEffects = &m_Lights;
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		SetSmokeFogOverlayAlpha(0.0f);
	}
	void TearDown() override
	{
		// The grenades go before the base fixture takes down what it set up in its own SetUp.
		for (C_ParticleSmokeGrenade *pGrenade : m_Grenades)
			pGrenade->Release();
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		SetSmokeFogOverlayAlpha(0.0f);
		TempEntsTest::TearDown();
	}

	// A grenade as the network makes it (not yet started), high above the
	// floor, gone off now with that fade window.
	C_ParticleSmokeGrenade *Made(const Vector &origin = Vector(0.0f, 0.0f, 1000.0f), float flFadeStart = 17.0f,
								 float flFadeEnd = 22.0f)
	{
		// Each grenade gets the next entity index from 60 on, so several can live at once. The
		// parent entity of a later test uses 70, which leaves room for ten.
		auto *pGrenade = Networked<C_ParticleSmokeGrenade>(60 + static_cast<int>(m_Grenades.size()));
		m_Grenades.push_back(pGrenade);
		pGrenade->SetAbsOrigin(origin);
		// The fade times count from the spawn, so the grenade's age is 0 here and grows only as
		// the clock is moved.
		pGrenade->m_flSpawnTime = m_Globals.m_flCurTime;
		pGrenade->m_FadeStartTime = flFadeStart;
		pGrenade->m_FadeEndTime = flFadeEnd;
		return pGrenade;
	}
	C_ParticleSmokeGrenade *Started(const Vector &origin = Vector(0.0f, 0.0f, 1000.0f), float flFadeStart = 17.0f,
									float flFadeEnd = 22.0f)
	{
		C_ParticleSmokeGrenade *pGrenade = Made(origin, flFadeStart, flFadeEnd);
		pGrenade->OnDataChanged(DATA_UPDATE_CREATED);
		return pGrenade;
	}
	// The stage as the receive table delivers it.
	static void Receive(C_ParticleSmokeGrenade &grenade, int nStage)
	{
		const ClientClassRegistration *pClass = FindClientClass("ParticleSmokeGrenade");
		const RecvPropDesc &prop = RecvPropNamed(*pClass->m_pRecvTable, "m_CurrentStage");
		RecvValue value;
		value.m_pProp = &prop;
		value.m_nInt = nStage;
		// Goes through the property's proxy instead of writing the field, because the proxy is
		// what decides whether a value fills the lattice, waits for the start or is ignored.
		prop.m_ValueProxy(&value, &grenade, reinterpret_cast<char *>(&grenade) + prop.m_nOffset);
	}
	// Updates of the grenade and its clock, a frame at a time.
	void Run(C_ParticleSmokeGrenade &grenade, float flSeconds, float flFrame = 0.1f)
	{
		// Rounded, not truncated: 2.75 / 0.05 may come out just under 55 in floats, and truncation
		// would then lose a frame.
		for (long frame = std::lround(flSeconds / flFrame); frame > 0; --frame)
		{
			// The fade reads the clock while Update gets only the frame's length, so both must
			// advance together. A bare Update call elsewhere leaves the grenade's age as it is.
			m_Globals.m_flCurTime += flFrame;
			grenade.Update(flFrame);
		}
	}
	static int PuffCount(const CSmokeGrenadeLattice &lattice)
	{
		// Counts cells that hold a puff. This can't pass CELL_COUNT, so only the binding's
		// particle count can reveal a second fill.
		int nPuffs = 0;
		for (int i = 0; i < CSmokeGrenadeLattice::CELL_COUNT; ++i)
			nPuffs += lattice.Cell(i).m_pPuff ? 1 : 0;
		return nPuffs;
	}
	// Every puff of the grenade through its own drawing.
	static std::vector<particletest::CRecordingMesh::Vertex_t> Drawn(C_ParticleSmokeGrenade &grenade)
	{
		return particletest::DrawnThroughBinding(grenade, grenade.GetBinding());
	}
	// The eye looks down -z from far enough above that no puff fades near it.
	static void LookFromAbove() { g_ParticleMgr.GetEffectMatrix()[2][3] = -5000.0f; }
	C_BasePlayer *EyeAt(const Vector &eye)
	{
		// A test may move the eye several times; the player made by the first call is used again.
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (!pPlayer)
			pPlayer = MakeLocalPlayer();
		// With no view offset the eye is exactly at the origin set below, so distances to a cloud
		// can be worked out from that alone.
		pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 0.0f));
		pPlayer->SetLocalOrigin(eye);
		return pPlayer;
	}

	CListedLights m_Lights;
	std::vector<C_ParticleSmokeGrenade *> m_Grenades;
};

TEST(ParticleSmokeGrenadeTableTest, TheClassPairsWithTheServersAndReceivesItsFourProperties)
{
	const ClientClassRegistration *pClass = FindClientClass("ParticleSmokeGrenade");
	// The lines below go through this pointer, so a missing class has to end the test here.
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_ParticleSmokeGrenade");
	// Compares the whole list in order, so an added, missing or moved property fails. The first
	// entry is the base class's table, not one of the four.
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_flSpawnTime", "m_FadeStartTime", "m_FadeEndTime",
										"m_CurrentStage"}));
	EXPECT_EQ(RecvPropNamed(*pClass->m_pRecvTable, "m_FadeEndTime").m_RecvKind, RECVPROP_FLOAT);
	EXPECT_EQ(RecvPropNamed(*pClass->m_pRecvTable, "m_CurrentStage").m_RecvKind, RECVPROP_INT);
}

TEST_F(ParticleSmokeGrenadeTest, AStartedGrenadeTrailsSmokeAndThinksEveryFrame)
{
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(10.0f, 20.0f, 300.0f));
	EXPECT_TRUE(pGrenade->HasStarted());
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pGrenade->GetBinding()));
	C_SmokeTrail &trail = pGrenade->GetFlightTrail();
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&trail.GetBinding()));
	ASSERT_NE(trail.GetPuffEmitter(), nullptr);
	EXPECT_FLOAT_EQ(trail.m_ParticleLifetime, 0.5f);
	EXPECT_FLOAT_EQ(trail.m_SpawnTimer.m_flInterval, 1.0f / 40.0f);
	EXPECT_EQ(trail.m_MinSpeed, 0.0f);
	EXPECT_EQ(trail.m_MaxSpeed, 0.0f);
	EXPECT_EQ(trail.m_StartSize, 3.0f);
	EXPECT_EQ(trail.m_EndSize, 10.0f);
	EXPECT_EQ(trail.m_SpawnRadius, 0.0f);
	EXPECT_EQ(trail.GetAbsOrigin(), Vector(10.0f, 20.0f, 300.0f));
	EXPECT_TRUE(trail.m_bEmit);
	EXPECT_NE(pGrenade->GetThinkHandle(), INVALID_THINK_HANDLE);
	EXPECT_EQ(pGrenade->m_CurrentStage, C_ParticleSmokeGrenade::STAGE_FLYING);
	// The trail's puffs belong to the trail's own emitter; the grenade's binding stays empty until
	// the lattice fills.
	EXPECT_EQ(pGrenade->GetBinding().GetParticleCount(), 0);
	// Runs the manager instead of the grenade's Update, since the trail is an effect of its own
	// there. At 40 a second, 0.1 s gives 4 puffs plus the one at once; rounding of the interval
	// decides between 4 and 5.
	g_ParticleMgr.Update(0.1f);
	// 40 puffs a second, the first at once.
	const int nPuffs = trail.GetPuffEmitter()->GetBinding().GetParticleCount();
	EXPECT_GE(nPuffs, 4);
	EXPECT_LE(nPuffs, 5);

	Receive(*pGrenade, 1);
	EXPECT_FALSE(trail.m_bEmit) << "the trail stops once the cloud is there";
}

TEST_F(ParticleSmokeGrenadeTest, TheStageFillsOnceWhateverOrderItComesIn)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<int> m_BeforeStart;
		std::vector<int> m_AfterStart;
		bool m_bFillArgument;
		// The stage held before the start: 2 marks a 1 that came too early and waits. A 2 from the
		// network is not stored, so it leaves 0 and can't pass for that mark.
		unsigned char m_ucStageBeforeStart;
		bool m_bFilled;
	};
	const Case cases[] = {
		{"a 1 after the start", {}, {1}, false, 0, true},
		{"a 1 before the start waits for it", {1}, {}, false, 2, true},
		{"a second 1 never fills again", {1}, {0, 1, 1}, false, 2, true},
		{"other values are ignored", {0, 2}, {2, 0}, false, 0, false},
		{"a 2 from the network is no pending fill", {2}, {}, false, 0, false},
		{"the start's argument fills", {}, {}, true, 0, true},
		{"the argument and a pending fill fill once", {1}, {1}, true, 2, true},
	};
	for (const Case &c : cases)
	{
		C_ParticleSmokeGrenade *pGrenade = Made();
		for (const int nStage : c.m_BeforeStart)
			Receive(*pGrenade, nStage);
		EXPECT_EQ(pGrenade->m_CurrentStage, c.m_ucStageBeforeStart) << c.m_pszWhat;
		EXPECT_EQ(pGrenade->GetBinding().GetParticleCount(), 0) << c.m_pszWhat;
		KeyValues *pArgs = new KeyValues("args");
		if (c.m_bFillArgument)
			pArgs->SetInt("-FillVolume", 1);
		// Calls Start directly, because the created notice used by Started gives a case no way to
		// pass arguments.
		pGrenade->Start(&g_ParticleMgr, pArgs);
		pArgs->Destroy();
		for (const int nStage : c.m_AfterStart)
			Receive(*pGrenade, nStage);
		const int nExpected = c.m_bFilled ? CSmokeGrenadeLattice::CELL_COUNT : 0;
		// Both counts are needed: the particle count would go past 216 on a second fill, and the
		// lattice count shows that every cell got its puff.
		EXPECT_EQ(pGrenade->GetBinding().GetParticleCount(), nExpected) << c.m_pszWhat;
		EXPECT_EQ(PuffCount(pGrenade->GetLattice()), nExpected) << c.m_pszWhat;
		// A waiting 2 has become 1 once the start has filled the lattice.
		EXPECT_EQ(pGrenade->m_CurrentStage, c.m_bFilled ? 1 : 0) << c.m_pszWhat;
	}
}

TEST_F(ParticleSmokeGrenadeTest, TheLatticeSpansTheCubeAroundTheGrenadeAndEachPuffIsLitByTheWorld)
{
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(100.0f, -50.0f, 1000.0f));
	Receive(*pGrenade, 1);
	const CSmokeGrenadeLattice &lattice = pGrenade->GetLattice();
	EXPECT_EQ(lattice.Side(), 6);
	EXPECT_EQ(pGrenade->GetCentre(), Vector(100.0f, -50.0f, 1000.0f));
	// Six points spread over 330 units are 330 / 5 = 66 apart, from -165 to 165, so none lies on
	// the centre itself.
	const float offsets[] = {-165.0f, -99.0f, -33.0f, 33.0f, 99.0f, 165.0f};
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_NEAR(CSmokeGrenadeLattice::PointOffset(i, 0, 0).x, offsets[i], 1e-4f) << i;
		EXPECT_NEAR(CSmokeGrenadeLattice::PointOffset(0, 0, i).z, offsets[i], 1e-4f) << i;
	}
	const SmokeGrenadeCell &cell = lattice.Cell(CSmokeGrenadeLattice::CellIndex(5, 1, 2));
	ASSERT_NE(cell.m_pPuff, nullptr);
	// x runs fastest and z slowest: 5 + (1 + 2 * 6) * 6 = 83.
	EXPECT_EQ(CSmokeGrenadeLattice::CellIndex(5, 1, 2), 5 + (1 + 2 * 6) * 6);
	EXPECT_NEAR(cell.m_pPuff->m_vecPos.x, 165.0f, 1e-4f) << "kept relative to the centre";
	EXPECT_NEAR(cell.m_pPuff->m_vecPos.y, -99.0f, 1e-4f);
	// The centre is added only when the position is asked for: 100 + 165 = 265 for x and 1000 - 33
	// = 967 for z.
	const Vector *pWorld = pGrenade->GetParticlePos(cell.m_pPuff);
	EXPECT_NEAR(pWorld->x, 265.0f, 1e-4f);
	EXPECT_NEAR(pWorld->z, 967.0f, 1e-4f);
	EXPECT_EQ(cell.m_flAlpha, 1.0f);
	// -1 means no partner. Filling pairs no cells; that is left to the first update.
	EXPECT_EQ(cell.m_iPartner, -1);
	EXPECT_EQ(cell.m_LightColour[0], 255) << "full light, as bytes";
	for (int i = 0; i < CSmokeGrenadeLattice::CELL_COUNT; ++i)
	{
		const SmokeGrenadePuff *pPuff = lattice.Cell(i).m_pPuff;
		ASSERT_NE(pPuff, nullptr);
		EXPECT_GE(pPuff->m_flRollRate, -0.6f);
		EXPECT_LE(pPuff->m_flRollRate, 0.6f);
		EXPECT_GE(pPuff->m_flRoll, -6.0f);
		EXPECT_LE(pPuff->m_flRoll, 6.0f);
	}
}

TEST_F(ParticleSmokeGrenadeTest, CellsInTheFloorHoldNoPuffAndNeverBecomePartners)
{
	// The floor's top is z = 0: the lowest layer of points (z = -65) is in it.
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(0.0f, 0.0f, 100.0f));
	Receive(*pGrenade, 1);
	const CSmokeGrenadeLattice &lattice = pGrenade->GetLattice();
	// Points sit at 100 - 165 = -65, then 100 - 99 = 1 and up. Just one layer of 36 is in the
	// floor, and the next clears it by a single unit.
	EXPECT_EQ(pGrenade->GetBinding().GetParticleCount(), 5 * 36);
	int nPaired = 0;
	// 300 frames make 30 s. A trade lasts ten at most, so cells finish trades and choose partners
	// again several times.
	for (int frame = 0; frame < 300; ++frame)
	{
		Run(*pGrenade, 0.1f);
		for (int i = 0; i < CSmokeGrenadeLattice::CELL_COUNT; ++i)
		{
			const SmokeGrenadeCell &cell = lattice.Cell(i);
			// z is the slowest index, so cells 0 to 35 are the lowest layer.
			if (i < 36)
			{
				ASSERT_EQ(cell.m_pPuff, nullptr) << i;
				ASSERT_EQ(cell.m_iPartner, -1) << i;
			}
			else if (cell.m_iPartner != -1)
			{
				ASSERT_GE(cell.m_iPartner, 36) << i;
				// Partners point at each other; a one-sided link would let two cells claim the
				// same puff.
				ASSERT_EQ(lattice.Cell(cell.m_iPartner).m_iPartner, i);
				++nPaired;
			}
		}
	}
	EXPECT_GT(nPaired, 0) << "the open cells do churn";
	EXPECT_EQ(PuffCount(lattice), 5 * 36) << "trades keep every puff";
}

TEST_F(ParticleSmokeGrenadeTest, TwoCellsTradeTheirPuffsAlongAnEasedPathOverFiveToTenSeconds)
{
	C_ParticleSmokeGrenade *pGrenade = Started();
	Receive(*pGrenade, 1);
	const CSmokeGrenadeLattice &lattice = pGrenade->GetLattice();
	// An update of no length pairs the cells but moves no trade along, so both puffs are still at
	// their own points.
	pGrenade->Update(0.0f);
	const SmokeGrenadeCell &first = lattice.Cell(0);
	ASSERT_NE(first.m_iPartner, -1);
	const SmokeGrenadeCell &second = lattice.Cell(first.m_iPartner);
	EXPECT_EQ(second.m_iPartner, 0);
	const float flDuration = first.m_flTransitionDuration;
	EXPECT_GE(flDuration, 5.0f);
	EXPECT_LE(flDuration, 10.0f);
	EXPECT_EQ(second.m_flTransitionDuration, flDuration);
	const Vector A = CSmokeGrenadeLattice::PointOffsetOf(0);
	const Vector B = CSmokeGrenadeLattice::PointOffsetOf(first.m_iPartner);
	// Kept now because the end of the trade swaps the cells' pointers, after which the cells can't
	// say which puff was whose.
	SmokeGrenadePuff *pFirst = first.m_pPuff;
	SmokeGrenadePuff *pSecond = second.m_pPuff;

	pGrenade->Update(flDuration * 0.25f);
	// The cosine eases both ends of the path: at a quarter of the time u = 1 - (0.7071 + 1) / 2 =
	// 0.146, so the puff has gone about 15 percent of the way.
	const float u = 1.0f - (std::cos(3.1415927f * 0.25f) + 1.0f) * 0.5f;
	EXPECT_NEAR((pFirst->m_vecPos - (A + (B - A) * u)).Length(), 0.0f, 1e-3f);
	EXPECT_NEAR((pSecond->m_vecPos - (A + (B - A) * (1.0f - u))).Length(), 0.0f, 1e-3f);

	// This brings the trade to 1.25 times its duration. The puffs must stop exactly on the other
	// cell's point and not run past it.
	pGrenade->Update(flDuration);
	EXPECT_EQ(first.m_pPuff, pSecond);
	EXPECT_EQ(second.m_pPuff, pFirst);
	EXPECT_EQ(pFirst->m_vecPos, B);
	EXPECT_EQ(pSecond->m_vecPos, A);
}

TEST_F(ParticleSmokeGrenadeTest, TheCloudGrowsInOverFiveAndAHalfSecondsAndFadesBetweenTheServersTimes)
{
	// The radius follows a quarter sine: halfway through 5.5 s it is 330 * sin(45 degrees) =
	// 233.345. The alpha carries the same share, 0.7071, times the fade between the server's
	// times.
	struct Step
	{
		// Counted from the step before, so the steps end at 2.75, 5.5, 10.5, 19.5, 22 and 25 s
		// after the spawn.
		float m_flSeconds;
		float m_flRadius;
		float m_flFadeAlpha;
	};
	// Fades from 17 to 22 s after the spawn.
	const Step steps[] = {
		{2.75f, 233.345f, 0.7071f}, {2.75f, 330.0f, 1.0f}, {5.0f, 330.0f, 1.0f},
		{9.0f, 330.0f, 0.5f},		{2.5f, 330.0f, 0.0f},  {3.0f, 330.0f, 0.0f},
	};
	C_ParticleSmokeGrenade *pGrenade = Started();
	Receive(*pGrenade, 1);
	float flElapsed = 0.0f;
	for (const Step &step : steps)
	{
		// A frame of 0.05 s divides 2.75 evenly into 55; the default of 0.1 would not.
		Run(*pGrenade, step.m_flSeconds, 0.05f);
		flElapsed += step.m_flSeconds;
		EXPECT_NEAR(pGrenade->GetExpandRadius(), step.m_flRadius, 0.05f) << flElapsed;
		// The alpha of an update uses the radius of the update before.
		pGrenade->Update(0.0f);
		EXPECT_NEAR(pGrenade->GetFadeAlpha(), step.m_flFadeAlpha, 2e-3f) << flElapsed;
	}
}

TEST_F(ParticleSmokeGrenadeTest, FadeTimesOfZeroMakeTheCloudInvisibleAtOnceAndSoDoTimesThatMakeNoNumber)
{
	struct Case
	{
		float m_flT;
		float m_flStart;
		float m_flEnd;
		float m_flAlpha;
	};
	// The alpha is 1 - (t - start) / (end - start), held between 0 and 1: at 19.5 that is 1 - 2.5
	// / 5 = 0.5. An empty window is a plain step, 1 before it and 0 from it on. Infinite times
	// divide infinity by infinity, and that result, like a NaN age, must give 0.
	const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f, 0.0f}, {16.0f, 17.0f, 22.0f, 1.0f},
						  {19.5f, 17.0f, 22.0f, 0.5f}, {22.0f, 17.0f, 22.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 1.0f},
						  {0.0f, -kInfinity, kInfinity, 0.0f}, {kNaN, 0.0f, 5.0f, 0.0f}};
	for (const Case &c : cases)
		EXPECT_NEAR(SmokeGrenadeFadeAlpha(c.m_flT, c.m_flStart, c.m_flEnd), c.m_flAlpha, 1e-5f) << c.m_flT;

	// Puffs near z = 1000 now lie about 4000 units from the eye, far past the near fade, so an
	// empty drawing can only come from the fade alpha.
	LookFromAbove();
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(0.0f, 0.0f, 1000.0f), 0.0f, 0.0f);
	Receive(*pGrenade, 1);
	// At the centre the overlay's share is greatest, so anything above zero would show.
	EyeAt(pGrenade->GetCentre());
	// Eight seconds reach past the 5.5 s of growth, so a cloud that is merely still small can't
	// pass.
	for (int frame = 0; frame < 80; ++frame)
	{
		Run(*pGrenade, 0.1f);
		pGrenade->ClientThink();
		ASSERT_EQ(pGrenade->GetFadeAlpha(), 0.0f) << frame;
		ASSERT_TRUE(Drawn(*pGrenade).empty()) << frame;
	}
	EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f) << "and darkens no screen";

	C_ParticleSmokeGrenade *pEndless = Started(Vector(0.0f, 0.0f, 1000.0f), -kInfinity, kInfinity);
	// Makes the age NaN on top of the infinite window, so both bad inputs go through a whole
	// update, draw and think.
	pEndless->m_flSpawnTime = kNaN;
	Receive(*pEndless, 1);
	Run(*pEndless, 6.0f);
	pEndless->ClientThink();
	// NaN equals nothing, so this also fails if one gets through to the alpha.
	EXPECT_EQ(pEndless->GetFadeAlpha(), 0.0f);
	EXPECT_TRUE(Drawn(*pEndless).empty());
	EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f);
}

TEST_F(ParticleSmokeGrenadeTest, PuffsBeyondHalfTheRadiusAreDrawnOnItsSphereAndThinTowardsTheEdge)
{
	LookFromAbove();
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(0.0f, 0.0f, 1000.0f), 100.0f, 200.0f);
	Receive(*pGrenade, 1);
	Run(*pGrenade, 2.0f);
	// The alpha trails the radius by one update; this one, with no time in it, brings them level
	// before both are read.
	pGrenade->Update(0.0f);
	const float R = pGrenade->GetExpandRadius();
	const float flFade = pGrenade->GetFadeAlpha();
	// After 2 s the radius is about 178, so some lattice points lie inside it and the corners,
	// about 286 away, lie outside.
	ASSERT_GT(R, 100.0f);
	ASSERT_LT(R, 200.0f);
	int nInside = 0;
	for (int i = 0; i < CSmokeGrenadeLattice::CELL_COUNT; ++i)
		nInside += CSmokeGrenadeLattice::PointOffsetOf(i).Length() <= R ? 1 : 0;
	const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(*pGrenade);
	// Each puff is drawn as four vertices.
	ASSERT_EQ(drawn.size(), static_cast<size_t>(nInside) * 4u) << "none beyond the radius";
	for (size_t q = 0; q < drawn.size(); q += 4)
	{
		// The corners turn about the puff's centre, so their mean gives it whatever the roll. The
		// grenade is at x = y = 0 and the eye looks along z, so x and y in view are offsets from
		// the cloud's centre.
		Vector centre(0.0f, 0.0f, 0.0f);
		for (size_t k = 0; k < 4; ++k)
			centre += Vector(drawn[q + k].m_flPosition[0], drawn[q + k].m_flPosition[1], 0.0f);
		centre /= 4.0f;
		EXPECT_LE(centre.Length(), R * 0.5f + 1e-2f) << "drawn within half the radius";
		// Edge factor x fade: the puffs that far out are the faintest.
		EXPECT_LE(static_cast<int>(drawn[q].m_nColour >> 24), static_cast<int>(flFade * 255.0f) + 1);
	}
	// Full up to 0.3 of the radius, then falling evenly to 0 at the edge: 50 of 100 gives 1 - 20 /
	// 70 = 5 / 7.
	const struct
	{
		float m_flDistance;
		float m_flFactor;
	} edges[] = {{0.0f, 1.0f}, {29.0f, 1.0f}, {50.0f, 5.0f / 7.0f}, {100.0f, 0.0f}};
	for (const auto &edge : edges)
		EXPECT_NEAR(SmokeGrenadeEdgeFactor(edge.m_flDistance, 100.0f), edge.m_flFactor, 1e-5f) << edge.m_flDistance;
}

TEST_F(ParticleSmokeGrenadeTest, PuffsFadeOutBetweenTwoHundredAndOneHundredUnitsFromTheEye)
{
	// The factor is (depth - 100) / 100 held between 0 and 1, so 150 gives 0.5.
	const struct
	{
		float m_flDepth;
		float m_flFade;
	} cases[] = {{250.0f, 1.0f}, {200.0f, 1.0f}, {150.0f, 0.5f}, {100.0f, 0.0f}, {20.0f, 0.0f}};
	for (const auto &c : cases)
		EXPECT_NEAR(SmokeGrenadeNearFade(c.m_flDepth), c.m_flFade, 1e-5f) << c.m_flDepth;
}

TEST_F(ParticleSmokeGrenadeTest, DynamicLightsThatReachTheCubeAreGatheredAndBrightenNearbyPuffs)
{
	const Vector centre(0.0f, 0.0f, 1000.0f);
	struct Case
	{
		const char *m_pszWhat;
		DynamicLight_t m_Light;
		bool m_bGathered;
	};
	// The second light reaches in to 200 - 40 = 160, inside the outermost points at 165; the third
	// stops at 260. A black light or one with exponent 0 is left out however close it is.
	const Case cases[] = {
		{"inside", Light(centre, 50.0f, 255, 0, 0, 1), true},
		{"its sphere touches the cube", Light(centre + Vector(200.0f, 0.0f, 0.0f), 40.0f, 255, 0, 0, 1), true},
		{"too far", Light(centre + Vector(300.0f, 0.0f, 0.0f), 40.0f, 255, 0, 0, 1), false},
		{"black", Light(centre, 50.0f, 0, 0, 0, 1), false},
		{"exponent 0", Light(centre, 50.0f, 255, 255, 255, 0), false},
	};
	C_ParticleSmokeGrenade *pGrenade = Started(centre);
	Receive(*pGrenade, 1);
	for (const Case &c : cases)
	{
		m_Lights.m_Lights = {c.m_Light};
		// The lights are gathered anew in each update, so one from the case before doesn't linger.
		pGrenade->Update(0.0f);
		EXPECT_EQ(pGrenade->GetLights().Count(), c.m_bGathered ? 1 : 0) << c.m_pszWhat;
	}
	// Forty lights all qualify, so only the limit of the list can hold the count down.
	m_Lights.m_Lights.assign(40, Light(centre, 50.0f, 255, 0, 0, 1));
	pGrenade->Update(0.0f);
	EXPECT_EQ(pGrenade->GetLights().Count(), CSmokeGrenadeLights::MAX_LIGHTS);

	// Red 255 at exponent 1 is 2 in linear light; at the light, a tenth of it.
	const SmokeGrenadeLight light = CSmokeGrenadeLights::LightOf(Light(centre, 45.0f, 255, 0, 0, 1));
	EXPECT_NEAR(light.m_vecColour.x, 2.0f, 1e-5f);
	EXPECT_FLOAT_EQ(light.m_flReachSquared, 100.0f * 100.0f);
	m_Lights.m_Lights = {Light(centre, 45.0f, 255, 0, 0, 1)};
	pGrenade->Update(0.0f);
	const CSmokeGrenadeLights &lights = pGrenade->GetLights();
	const Vector grey(0.5f, 0.5f, 0.5f);
	// The light adds 2 * 0.1 * (1 - d * d / reach * reach) to red. With a reach of 100 that is 0.2
	// at the light, 0.15 at 50 and nothing at 100; green gets none from a red light.
	const struct
	{
		Vector m_vecAt;
		float m_flRed;
	} shades[] = {{centre, 0.7f}, {centre + Vector(50.0f, 0.0f, 0.0f), 0.65f}, {centre + Vector(100.0f, 0, 0), 0.5f}};
	for (const auto &shade : shades)
	{
		const Vector lit = lights.Lit(grey, shade.m_vecAt);
		EXPECT_NEAR(lit.x, shade.m_flRed, 1e-4f) << shade.m_vecAt.x;
		EXPECT_NEAR(lit.y, 0.5f, 1e-5f);
	}
	// Red comes to 0.95 + 0.2 = 1.15. All channels are divided by that, which keeps their
	// proportions where clamping red alone would shift the hue.
	const Vector bright = lights.Lit(Vector(0.95f, 0.5f, 0.1f), centre);
	EXPECT_NEAR(bright.x, 1.0f, 1e-5f) << "the brightest channel is brought back to 1";
	EXPECT_NEAR(bright.y, 0.5f / 1.15f, 1e-4f);
}

TEST_F(ParticleSmokeGrenadeTest, TheColourBlendsBetweenTheLeastAndGreatestGreyUnderTheCellsLight)
{
	const unsigned char full[3] = {255, 255, 255};
	const unsigned char half[3] = {255, 128, 0};
	const Vector least(0.5f, 0.5f, 0.5f);
	const Vector greatest(0.6f, 0.6f, 0.6f);
	EXPECT_FLOAT_EQ(SmokeGrenadePuffColour(least, greatest, 0, full).x, 0.5f);
	// The blend divides the byte by 255.1, so even 255 stops just short of the greatest grey, at
	// about 0.59996.
	EXPECT_NEAR(SmokeGrenadePuffColour(least, greatest, 255, full).x, 0.5f + 0.1f * 255.0f / 255.1f, 1e-6f);
	// Each channel is scaled by its own light byte: green becomes 0.5 * 128 / 255 = 0.251 and blue
	// goes out.
	const Vector shaded = SmokeGrenadePuffColour(least, greatest, 0, half);
	EXPECT_NEAR(shaded.y, 0.5f * 128.0f / 255.0f, 1e-6f);
	EXPECT_EQ(shaded.z, 0.0f);
}

TEST_F(ParticleSmokeGrenadeTest, AnEyeInsideTheCloudGreysTheScreenByItsDepthInIt)
{
	// Full strength within 0.15 of the radius, then falling evenly to 0 at the edge: (57.5 - 15) /
	// 85 = 0.5, and half of 0.8 is 0.4.
	const struct
	{
		float m_flDistance;
		float m_flStrength;
	} cases[] = {{0.0f, 0.8f}, {14.0f, 0.8f}, {57.5f, 0.4f}, {100.0f, 0.0f}, {150.0f, 0.0f}};
	for (const auto &c : cases)
		EXPECT_NEAR(SmokeGrenadeFogStrength(c.m_flDistance, 100.0f, 0.8f), c.m_flStrength, 1e-5f) << c.m_flDistance;

	C_ParticleSmokeGrenade *pGrenade = Started(Vector(0.0f, 0.0f, 1000.0f));
	EyeAt(Vector(0.0f, 0.0f, 1000.0f));
	pGrenade->ClientThink();
	EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f) << "a flying grenade darkens nothing";
	Receive(*pGrenade, 1);
	// Six seconds complete the growth, and the fade doesn't begin until 17.
	Run(*pGrenade, 6.0f);
	pGrenade->ClientThink();
	EXPECT_NEAR(SmokeFogOverlayAlpha(), 1.0f, 1e-5f);
	C_ParticleSmokeGrenade *pSecond = Started(Vector(100.0f, 0.0f, 1000.0f));
	Receive(*pSecond, 1);
	Run(*pSecond, 6.0f);
	// Only the second cloud thinks here, and its share lands on the 1 the first one left. The
	// first is 12 s old and not yet fading.
	pSecond->ClientThink();
	// The eye is 100 from the second centre: (100 - 49.5) / 280.5 = 0.18, so the share is about
	// 0.82 and the sum 1.82.
	const float flShare = 1.0f - (100.0f - 0.15f * 330.0f) / (330.0f * 0.85f);
	EXPECT_NEAR(SmokeFogOverlayAlpha(), 1.0f + flShare, 1e-4f) << "the clouds an eye is in add up";
	EyeAt(Vector(0.0f, 0.0f, 1400.0f));
	// A think only adds to the alpha, so the old sum has to be cleared by hand. The eye is now 400
	// and about 412 from the centres, beyond the radius of 330.
	SetSmokeFogOverlayAlpha(0.0f);
	pGrenade->ClientThink();
	pSecond->ClientThink();
	EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f) << "outside both";
}

TEST_F(ParticleSmokeGrenadeTest, EachRenderStartClearsTheLayerAndOnlyACloudTheEyeIsInRaisesItAgain)
{
	// Put back at the end so the swap doesn't reach later tests. The checks in between are all
	// EXPECTs, which don't leave the test early.
	IQEngineCache *pSavedCache = g_pEngineCache;
	g_pEngineCache = &EngineCache();
	CQDClient client;
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(0.0f, 0.0f, 1000.0f));
	Receive(*pGrenade, 1);
	Run(*pGrenade, 6.0f);
	EyeAt(Vector(0.0f, 0.0f, 1000.0f));
	// A leftover that must vanish: without the clear, the cloud's think would make it 6.
	SetSmokeFogOverlayAlpha(5.0f);
	client.FrameStageNotify(FRAME_RENDER_START);
	EXPECT_NEAR(SmokeFogOverlayAlpha(), 1.0f, 1e-5f) << "cleared, then raised by the cloud's think";

	EyeAt(Vector(0.0f, 0.0f, 2000.0f));
	client.FrameStageNotify(FRAME_RENDER_START);
	EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f) << "no cloud holds the eye this frame";
	g_pEngineCache = pSavedCache;
	// The render starts made the eye the view; later tests start without one.
	ViewRender().LevelInit();
}

TEST_F(ParticleSmokeGrenadeTest, AGrenadeRidingAParentTakesItsTrailAlongAndTintsItByTheLight)
{
	C_ParticleSmokeGrenade *pGrenade = Started(Vector(0.0f, 0.0f, 500.0f));
	C_SmokeTrail &trail = pGrenade->GetFlightTrail();
	pGrenade->SetLocalOrigin(Vector(50.0f, 0.0f, 500.0f));
	pGrenade->Update(0.1f);
	EXPECT_EQ(trail.GetAbsOrigin(), Vector(0.0f, 0.0f, 500.0f)) << "without a parent the trail stays";
	EXPECT_EQ(trail.m_StartColor, Vector(0.5f, 0.5f, 0.5f)) << "the trail's own colour";

	C_BaseEntity *pParent = Networked(70);
	pParent->SetLocalOrigin(Vector(30.0f, 40.0f, 200.0f));
	// The tint expected below equals the trail's own colour, so black is set first to show whether
	// an update really wrote it.
	trail.m_StartColor = trail.m_EndColor = Vector(0.0f, 0.0f, 0.0f);
	pGrenade->SetParent(pParent);
	pGrenade->Update(0.1f);
	EXPECT_EQ(trail.m_StartColor, Vector(0.0f, 0.0f, 0.0f)) << "a parent alone is not enough";
	// The trail follows only with both a parent and this flag; the update before had the parent
	// alone.
	pGrenade->AddEffects(EF_FOLLOW_PARENT_BONES);
	pGrenade->Update(0.1f);
	EXPECT_EQ(trail.GetAbsOrigin(), pGrenade->GetAbsOrigin()) << "where the grenade rides";
	EXPECT_EQ(trail.m_StartColor, Vector(0.5f, 0.5f, 0.5f)) << "half the light where it is";
	EXPECT_EQ(trail.m_EndColor, Vector(0.5f, 0.5f, 0.5f));
	// The grenade lives until TearDown, so it lets go of the parent before the parent is released.
	pGrenade->SetParent(nullptr);
	pParent->Release();
}

TEST_F(ParticleSmokeGrenadeTest, AfterTheRemovalNoticeNoCellIsTouched)
{
	C_ParticleSmokeGrenade *pGrenade = Started();
	Receive(*pGrenade, 1);
	// Starts trades, so that puffs are on their way when the notice comes.
	pGrenade->Update(0.1f);
	std::vector<Vector> before;
	for (int i = 0; i < CSmokeGrenadeLattice::CELL_COUNT; ++i)
		before.push_back(pGrenade->GetLattice().Cell(i).m_pPuff->m_vecPos);
	pGrenade->NotifyRemove();
	// With a side of 0, loops over the lattice have nothing to visit. The cells and their puff
	// pointers stay, which is how they can still be compared below.
	EXPECT_EQ(pGrenade->GetLattice().Side(), 0);
	// Twice the longest trade: one still running would have moved its puffs by now.
	Run(*pGrenade, 20.0f);
	for (int i = 0; i < CSmokeGrenadeLattice::CELL_COUNT; ++i)
		EXPECT_EQ(pGrenade->GetLattice().Cell(i).m_pPuff->m_vecPos, before[static_cast<size_t>(i)]) << i;
}

TEST_F(ParticleSmokeGrenadeTest, PuffsRollAtTheirOwnRate)
{
	C_ParticleSmokeGrenade *pGrenade = Started();
	Receive(*pGrenade, 1);
	// A binding's first update simulates nothing.
	g_ParticleMgr.Update(0.0f);
	// Holds the puff and not its cell, since a trade can put another puff there.
	const SmokeGrenadePuff *pPuff = pGrenade->GetLattice().Cell(100).m_pPuff;
	const float flRoll = pPuff->m_flRoll;
	// The roll is advanced when the manager simulates the binding's particles, so this goes
	// through the manager and not the grenade's Update.
	g_ParticleMgr.Update(0.1f);
	EXPECT_NEAR(pPuff->m_flRoll, flRoll + pPuff->m_flRollRate * 0.1f, 1e-5f);
}
} // namespace particlesmokegrenadetest
