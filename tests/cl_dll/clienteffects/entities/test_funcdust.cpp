// The dust volume over the simulated client, in a box whose brush fills the
// part of it below an edge on x: its receive table against the server's, its
// spawns (ten tries each at points of the box, the first inside the brush
// taken), the frame-time cap and the frozen fill, the particles' drift with
// the wind and their life, and how they are drawn and faded.
#include "cl_dll/clienteffects/fx/sparksfixture.h"

#include "cl_dll/clienteffects/entities/c_funcdust.h"
#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "engine/net/netclasses.h"
#include "game_shared/effects/envwindshared.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "support/testsupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace funcdusttest
{
// The brush fills the volume's box below the edge on x; every other question
// finds nothing.
class CBrushEdgeTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	// Solid strictly below the edge, whatever y and z are: with the edge at 50, x = 49.9 is inside
	// and x = 50 is not. Each call is counted and the collideable kept, so that a test can tell
	// how many tries a spawn took and whose brush it asked.
	int GetCollideablePointContents(ICollideable *pCollide, const Vector &point) override
	{
		++m_nQuestions;
		m_pAsked = pCollide;
		return point.x < m_flBrushEdgeX ? CONTENTS_SOLID : 0;
	}
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		// Reports a clean miss: the fraction is 1 and the end is the ray's full reach. The result
		// is reset first so that nothing the caller left in it remains.
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta;
		pTrace->m_flFraction = 1.0f;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	float m_flBrushEdgeX = 0.0f;
	// Adds up over all volumes until a test sets it back to zero.
	int m_nQuestions = 0;
	ICollideable *m_pAsked = nullptr;
};

// The volume's box: 100 units along x, in front of an identity view (z negative).
const Vector DUST_BOX_MINS(0.0f, -50.0f, -300.0f);
const Vector DUST_BOX_MAXS(100.0f, 50.0f, -100.0f);
// The alphas expected of drawn particles are fractions of this, such as 0.75 * 200 = 150.
constexpr unsigned char DUST_ALPHA = 200;

class FuncDustTest : public sparkstest::SparksTest
{
protected:
	// Puts the brush in place of the engine's trace and makes the starting state the same for each
	// test. With the edge at the box's far side the brush fills the whole box, so a spawn succeeds
	// at its first try unless a draw lands on that side itself.
	void SetUp() override
	{
		SparksTest::SetUp();
		m_pSavedTrace = g_pEngineTrace;
		g_pEngineTrace = &m_Brush;
		m_Brush.m_flBrushEdgeX = DUST_BOX_MAXS.x;
		// With an identity matrix world and view space are the same, so a particle's depth is
		// simply its negated z.
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		// The wind is shared state outside the fixture, so a test that raises one would push the
		// particles of the next; it is reset here and again in TearDown.
		ResetWindVelocity();
	}
	void TearDown() override
	{
		// Releases the volumes while the brush is still installed, then undoes SetUp in reverse.
		for (C_Func_Dust *pDust : m_Made)
			pDust->Release();
		ResetWindVelocity();
		g_pEngineTrace = m_pSavedTrace;
		SparksTest::TearDown();
	}
	// A volume over the box with the settings, before its first update.
	C_Func_Dust &Prepared(int nSpawnRate, int nFlags)
	{
		// The index grows with the number of volumes held, so volumes alive together never share
		// one. After a release and pop_back it is used again.
		auto *pDust = Networked<C_Func_Dust>(60 + static_cast<int>(m_Made.size()));
		m_Made.push_back(pDust);
		// The bounds and settings have to be in place before the creation update, because a frozen
		// volume spawns its particles during that update.
		pDust->CollisionProp()->SetCollisionBounds(DUST_BOX_MINS, DUST_BOX_MAXS);
		pDust->m_Color = Color(250, 200, 100, DUST_ALPHA);
		pDust->m_SpawnRate = nSpawnRate;
		pDust->m_flSizeMin = 2.0f;
		pDust->m_flSizeMax = 6.0f;
		pDust->m_LifetimeMin = 4;
		pDust->m_LifetimeMax = 8;
		pDust->m_SpeedMax = 30;
		pDust->m_DistMax = 400;
		pDust->m_DustFlags = nFlags;
		return *pDust;
	}
	// The same as the network delivers it, with its first update.
	C_Func_Dust &Dust(int nSpawnRate, int nFlags = C_Func_Dust::DUSTFLAG_ON)
	{
		C_Func_Dust &dust = Prepared(nSpawnRate, nFlags);
		dust.OnDataChanged(DATA_UPDATE_CREATED);
		// Clears the skip so that a test's first SimulateParticles call counts as a full step.
		dust.GetEffect().GetBinding().SetSkipNextSimulation(false);
		return dust;
	}
	// One client frame of that length for the volume: its think.
	void Frame(C_Func_Dust &dust, float flFrameTime)
	{
		// The think takes its frame length from the globals, so this is set first. A frame only
		// spawns as far as these tests go; they move and age the particles through
		// SimulateParticles.
		m_Globals.m_flFrameTime = flFrameTime;
		dust.ClientThink();
	}
	static int Count(C_Func_Dust &dust) { return dust.GetEffect().GetBinding().GetParticleCount(); }
	static std::vector<DustMoteParticle *> Particles(C_Func_Dust &dust)
	{
		// Sized for the most an effect can hold, then cut to the number actually written. The
		// static casts below rely on this effect holding nothing but DustMoteParticle.
		std::vector<Particle *> list(CParticleEffectBinding::MAX_PARTICLES);
		list.resize(static_cast<size_t>(
			dust.GetEffect().GetBinding().GetParticleList(CParticleEffectBinding::MAX_PARTICLES, list.data())));
		std::vector<DustMoteParticle *> particles;
		for (Particle *pParticle : list)
			particles.push_back(static_cast<DustMoteParticle *>(pParticle));
		return particles;
	}
	static std::vector<particletest::CRecordingMesh::Vertex_t> Drawn(C_Func_Dust &dust)
	{
		return particletest::DrawnThroughBinding(dust.GetEffect(), dust.GetEffect().GetBinding());
	}

	CBrushEdgeTrace m_Brush;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	// The volumes TearDown has to release. A test that releases its newest one itself must also
	// pop it, or it would be released twice.
	std::vector<C_Func_Dust *> m_Made;
};

TEST(FuncDustTableTest, ItsTableHoldsTheServersPropertiesInTheServersOrderAndPairsWithIt)
{
	const ClientClassRegistration *pClass = FindClientClass("CFunc_Dust");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable &table = *pClass->m_pRecvTable;
	EXPECT_STREQ(table.m_pNetTableName, "DT_Func_Dust");
	const char *const names[] = {"m_Color",		"m_SpawnRate",	 "m_SpeedMax",	  "m_flSizeMin",
								 "m_flSizeMax", "m_DistMax",	 "m_LifetimeMin", "m_LifetimeMax",
								 "m_DustFlags", "m_nModelIndex", "m_Collision"};
	// An assert, as the loop below indexes names by the table's count and would run past its end
	// if the table were longer.
	ASSERT_EQ(table.m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < table.m_nProps; ++i)
		EXPECT_STREQ(table.m_pProps[i].m_pName, names[i]) << i;
	// Index 10 is m_Collision, the last of the names above.
	EXPECT_STREQ(table.m_pProps[10].m_pChildTable->m_pNetTableName, "DT_CollisionProperty");

	// Declared before the class table so that it is destroyed after it: the table is built from
	// class records that live in the library.
	testsupport::CLoadedLibrary server("server.so");
	auto *pServer = server.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
	ASSERT_NE(pServer, nullptr);
	CNetClassTable classes(pServer->GetAllServerClasses(), ClientClassListHead());
	bool bPaired = false;
	for (int i = 0; i < classes.Count(); ++i)
		bPaired = bPaired || classes.Class(i).m_pClientClass == C_Func_Dust::GetClientClassStatic();
	EXPECT_TRUE(bPaired);
	// Only mismatches that name this class count; those of other classes are left alone here.
	for (const std::string &mismatch : classes.Mismatches())
		EXPECT_EQ(mismatch.find("CFunc_Dust:"), std::string::npos) << mismatch;
}

TEST_F(FuncDustTest, TheColourArrivesAsTheFourBytesTheServerSendsInOneWord)
{
	C_Func_Dust &dust = Prepared(1, 0);
	const RecvPropTable &table = *C_Func_Dust::GetClientClassStatic()->m_pRecvTable;
	const RecvPropDesc &colourProp = table.m_pProps[0];
	ASSERT_STREQ(colourProp.m_pName, "m_Color");
	// Four different values, so that two channels swapped on the way would show.
	const Color sent(255, 240, 200, 128);
	uint32_t nWord = 0;
	std::memcpy(&nWord, &sent, sizeof(nWord));
	RecvValue value;
	value.m_pProp = &colourProp;
	value.m_nInt = static_cast<int>(nWord);
	// Calls the property's proxy by hand, with the address worked out from the volume's start and
	// the property's offset, so a wrong offset in the table fails here too.
	colourProp.m_ValueProxy(&value, &dust, reinterpret_cast<char *>(&dust) + colourProp.m_nOffset);
	EXPECT_EQ(dust.m_Color.r(), 255);
	EXPECT_EQ(dust.m_Color.g(), 240);
	EXPECT_EQ(dust.m_Color.b(), 200);
	EXPECT_EQ(dust.m_Color.a(), 128);
}

TEST_F(FuncDustTest, EachSpawnTriesTenPointsOfTheBoxAndTakesTheFirstInsideTheBrush)
{
	struct Case
	{
		float m_flBrushEdgeX;
		// Every platform draw lies this far into its range: every try picks the same point.
		float m_flFraction;
		int m_nParticles;
		int m_nQuestions;
	};
	// The box spans x from 0 to 100, so the fraction gives x directly: 25 lies below both edges
	// and is taken at once, while 75 lies beyond the edge at 50 on all ten tries. In the last row
	// x = 0 equals the edge and so is outside.
	const Case cases[] = {
		{100.0f, 0.25f, 1, 1},
		{50.0f, 0.25f, 1, 1},
		{50.0f, 0.75f, 0, 10},
		{0.0f, 0.0f, 0, 10},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "brush to x " << c.m_flBrushEdgeX << ", fraction " << c.m_flFraction);
		UseFraction(c.m_flFraction);
		m_Brush.m_flBrushEdgeX = c.m_flBrushEdgeX;
		C_Func_Dust &dust = Dust(10);
		// Set to zero after the creation update, so that only the questions of the frame are
		// counted.
		m_Brush.m_nQuestions = 0;
		// The first spawn is due at once.
		Frame(dust, 0.0f);
		EXPECT_EQ(Count(dust), c.m_nParticles);
		EXPECT_EQ(m_Brush.m_nQuestions, c.m_nQuestions);
		EXPECT_EQ(m_Brush.m_pAsked, dust.GetCollideable()) << "the volume's own brush is asked";
		if (c.m_nParticles == 0)
			continue;
		const DustMoteParticle &mote = *Particles(dust).front();
		// For fraction 0.25 this is (25, -25, -250).
		const Vector expected = DUST_BOX_MINS + (DUST_BOX_MAXS - DUST_BOX_MINS) * c.m_flFraction;
		// The 15-bit draw holds the fraction to within 1 / 32767.
		EXPECT_NEAR(mote.m_vecPos.x, expected.x, 0.01f);
		EXPECT_NEAR(mote.m_vecPos.y, expected.y, 0.01f);
		EXPECT_NEAR(mote.m_vecPos.z, expected.z, 0.01f);
	}
}

TEST_F(FuncDustTest, ABrushThatFillsLessOfItsBoxSpawnsFewerParticlesAllInsideIt)
{
	struct Case
	{
		float m_flBrushEdgeX;
		// With half the box filled a spawn fails with chance 0.5 to the tenth, about 0.001, so
		// roughly one in 1000 is lost. With a tenth filled it is 0.9 to the tenth, about 0.35,
		// which leaves some 650. The limits allow for the spread around these.
		int m_nLeast;
		int m_nMost;
	};
	// Of 1000 spawns one gives up with the chance (1 - fill) to the tenth.
	const Case cases[] = {
		{100.0f, 1000, 1000},
		{50.0f, 990, 1000},
		{10.0f, 600, 700},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "brush to x " << c.m_flBrushEdgeX);
		UseSeed(3);
		m_Brush.m_flBrushEdgeX = c.m_flBrushEdgeX;
		// A frozen volume makes all 1000 spawns in its creation update, so no frames are needed.
		C_Func_Dust &dust = Dust(1000, C_Func_Dust::DUSTFLAG_FROZEN);
		EXPECT_GE(Count(dust), c.m_nLeast);
		EXPECT_LE(Count(dust), c.m_nMost);
		for (const DustMoteParticle *pMote : Particles(dust))
			ASSERT_LT(pMote->m_vecPos.x, c.m_flBrushEdgeX);
		// Released here, and popped so that TearDown does not release it again.
		dust.Release();
		m_Made.pop_back();
	}
}

TEST_F(FuncDustTest, AFrozenVolumeFillsItselfOnceWhenItArrivesAndNeverChanges)
{
	UseSeed(8);
	// Both flags are set, and the frozen one wins: the frames below add nothing although the
	// volume is on.
	C_Func_Dust &frozen = Dust(30, C_Func_Dust::DUSTFLAG_FROZEN | C_Func_Dust::DUSTFLAG_ON);
	// The fill makes as many spawns as the rate says, here 30, with the brush filling the whole
	// box.
	ASSERT_EQ(Count(frozen), 30);
	std::vector<Vector> positions;
	for (const DustMoteParticle *pMote : Particles(frozen))
		positions.push_back(pMote->m_vecPos);
	for (int frame = 0; frame < 40; ++frame)
	{
		Frame(frozen, 0.1f);
		frozen.GetEffect().GetBinding().SimulateParticles(0.1f);
		// A later data update must not fill the volume a second time.
		if (frame == 20)
			frozen.OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	}
	const std::vector<DustMoteParticle *> after = Particles(frozen);
	ASSERT_EQ(after.size(), positions.size()) << "nothing more is spawned and nothing dies past its life";
	for (size_t i = 0; i < after.size(); ++i)
	{
		EXPECT_EQ(after[i]->m_vecPos, positions[i]) << i;
		EXPECT_EQ(after[i]->m_flLifetime, 0.0f) << i;
	}

	C_Func_Dust &flowing = Dust(30);
	EXPECT_EQ(Count(flowing), 0) << "a volume that is not frozen spawns as its frames pass";
}

TEST_F(FuncDustTest, AFrameOverATenthOfASecondSpawnsATenthOfASecondsWorth)
{
	// Every try lands at x = 25, inside the brush, so no spawn is lost and the count shows the
	// timing alone.
	UseFraction(0.25f);
	C_Func_Dust &tenth = Dust(100);
	// At 100 a second the spawns are 0.01 s apart, so this frame holds ten of them.
	Frame(tenth, 0.1f);
	const int nTenth = Count(tenth);
	// The first is due at once: ten a tenth of a second, and perhaps the one due at its end.
	EXPECT_GE(nTenth, 10);
	EXPECT_LE(nTenth, 11);
	for (const float flFrameTime : {0.3f, 1.0f, 10.0f})
	{
		C_Func_Dust &dust = Dust(100);
		Frame(dust, flFrameTime);
		// Compared with the volume above and not with a fixed ten, as rounding decides whether the
		// spawn due at the very end falls in. Uncapped, 0.3 s would give about 30.
		EXPECT_EQ(Count(dust), nTenth) << flFrameTime;
	}
	C_Func_Dust &steady = Dust(100);
	// Ten frames of 0.05 s are half a second, about 50 spawns; none of them reaches the cap.
	for (int frame = 0; frame < 10; ++frame)
		Frame(steady, 0.05f);
	EXPECT_NEAR(Count(steady), 50, 1) << "shorter frames keep the rate";
}

TEST_F(FuncDustTest, AVolumeThatIsOffOrHasNoRateSpawnsNothingAndAHugeRateStopsAtAnEffectsWorth)
{
	struct Case
	{
		int m_nSpawnRate;
		int m_nFlags;
		int m_nParticles;
	};
	// The motes flag alone does not switch a volume on, and a negative rate counts as none. At
	// 2000000000 a second one frame of 0.1 s would owe 200 million spawns, so the effect's limit
	// has to end the loop.
	const Case cases[] = {
		{100, 0, 0},
		{100, C_Func_Dust::DUSTFLAG_MOTES, 0},
		{0, C_Func_Dust::DUSTFLAG_ON, 0},
		{-5, C_Func_Dust::DUSTFLAG_ON, 0},
		{-5, C_Func_Dust::DUSTFLAG_FROZEN, 0},
		{2000000000, C_Func_Dust::DUSTFLAG_ON, CParticleEffectBinding::MAX_PARTICLES},
		{2000000000, C_Func_Dust::DUSTFLAG_FROZEN, CParticleEffectBinding::MAX_PARTICLES},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "rate " << c.m_nSpawnRate << ", flags " << c.m_nFlags);
		UseFraction(0.25f);
		C_Func_Dust &dust = Dust(c.m_nSpawnRate, c.m_nFlags);
		Frame(dust, 0.1f);
		Frame(dust, 0.1f);
		EXPECT_LE(Count(dust), c.m_nParticles);
		// The lower limit leaves a tenth of slack for the full effects. Where nothing is expected
		// both limits are zero, so the count must be exactly zero.
		EXPECT_GE(Count(dust), c.m_nParticles * 9 / 10);
		dust.Release();
		m_Made.pop_back();
	}
}

TEST_F(FuncDustTest, AParticleStartsWithinItsRangesAndTurnsTowardTheWindAtFiftyUnitsASecond)
{
	CEnvWindShared wind;
	// Equal limits pin the wind's speed.
	wind.m_iMinWind = wind.m_iMaxWind = 100;
	wind.Init(1, 0, 0.0f, 0, 100.0f);
	wind.WindThink(0.0f);
	Vector windVelocity;
	GetCurrentWindVelocity(0.0f, windVelocity);
	// The x velocity starts at 30 and reaches 42.5 after the first step, so the wind must be
	// faster than that for the step not to be cut short.
	ASSERT_GT(windVelocity.x, 50.0f);

	// Every draw at the top of its range.
	UseFraction(1.0f);
	C_Func_Dust &dust = Dust(1);
	Frame(dust, 0.0f);
	ASSERT_EQ(Count(dust), 0) << "the box's far corner lies outside the brush, which ends there";
	// At the top of its range x is 100, right on the old edge and therefore outside. Moving the
	// edge out lets the same draw succeed for a new volume.
	m_Brush.m_flBrushEdgeX = 1000.0f;
	C_Func_Dust &inside = Dust(1);
	Frame(inside, 0.0f);
	ASSERT_EQ(Count(inside), 1);
	DustMoteParticle &mote = *Particles(inside).front();
	EXPECT_EQ(mote.m_vecVelocity, Vector(30.0f, 30.0f, 30.0f));
	EXPECT_EQ(mote.m_flLifetime, 0.0f);
	EXPECT_EQ(mote.m_flDieTime, 8.0f);
	EXPECT_EQ(mote.m_flSize, 6.0f);
	EXPECT_EQ(mote.m_ucColor[0], 250);
	EXPECT_EQ(mote.m_ucColor[3], DUST_ALPHA);

	const Vector start = mote.m_vecPos;
	inside.GetEffect().GetBinding().SimulateParticles(0.25f);
	// A quarter second at 50 units a second squared changes each level component by 12.5 at most.
	// Downward the change stops at the wind's own y.
	EXPECT_FLOAT_EQ(mote.m_vecVelocity.x, 30.0f + 12.5f);
	EXPECT_FLOAT_EQ(mote.m_vecVelocity.y, std::max(30.0f - 12.5f, windVelocity.y));
	EXPECT_EQ(mote.m_vecVelocity.z, 30.0f) << "the wind leaves the height alone";
	// The position moves by the velocity after the turn, 42.5 * 0.25 = 10.625 units, not by the
	// old 30.
	EXPECT_FLOAT_EQ(mote.m_vecPos.x, start.x + mote.m_vecVelocity.x * 0.25f);
	EXPECT_FLOAT_EQ(mote.m_vecPos.z, start.z + 30.0f * 0.25f);
	EXPECT_EQ(mote.m_flLifetime, 0.25f);
	// Five more seconds allow a change of up to 250, ample to reach the wind. The particle is then
	// 5.25 s old, short of its 8 s, so the reference to it still holds.
	for (int step = 0; step < 20; ++step)
		inside.GetEffect().GetBinding().SimulateParticles(0.25f);
	EXPECT_FLOAT_EQ(mote.m_vecVelocity.x, windVelocity.x) << "and never passes it";
	EXPECT_FLOAT_EQ(mote.m_vecVelocity.y, windVelocity.y);
	EXPECT_EQ(mote.m_vecVelocity.z, 30.0f);
}

TEST_F(FuncDustTest, AParticleDiesAtItsDieTimeUnlessFrozen)
{
	UseFraction(0.0f);
	for (const int nFlags : {C_Func_Dust::DUSTFLAG_ON, C_Func_Dust::DUSTFLAG_FROZEN})
	{
		SCOPED_TRACE(nFlags);
		// Uses Prepared so that the lifetimes are set before the creation update, where the frozen
		// volume already draws them.
		C_Func_Dust &dust = Prepared(1, nFlags);
		dust.m_LifetimeMin = dust.m_LifetimeMax = 2;
		dust.OnDataChanged(DATA_UPDATE_CREATED);
		dust.GetEffect().GetBinding().SetSkipNextSimulation(false);
		// Spawns the flowing volume's first particle; the frozen one has its own already and gets
		// no second.
		Frame(dust, 0.0f);
		ASSERT_EQ(Count(dust), 1);
		// Seven steps of 0.25 s make 1.75 s. Quarters add up without rounding, so the eighth step
		// lands on 2 s exactly and the particle dies at that time, not after it.
		for (int step = 0; step < 7; ++step)
			dust.GetEffect().GetBinding().SimulateParticles(0.25f);
		EXPECT_EQ(Count(dust), 1) << "at 1.75 s";
		dust.GetEffect().GetBinding().SimulateParticles(0.25f);
		EXPECT_EQ(Count(dust), nFlags == C_Func_Dust::DUSTFLAG_FROZEN ? 1 : 0) << "at 2 s";
	}
}

TEST_F(FuncDustTest, ParticlesSwellInAndOutOverTheirLifeAndFadeWithDistanceUpToTheGreatest)
{
	struct Case
	{
		int m_nFlags;
		// Of the die time.
		float m_flLifeFraction;
		// Distance in front of the view, along negative z.
		float m_flDepth;
		// 0 for none drawn.
		float m_flAlpha;
		float m_flHalfSize;
	};
	// Size 4; the volume vanishes at 400 units.
	const Case cases[] = {
		{C_Func_Dust::DUSTFLAG_ON, 0.5f, 100.0f, 0.75f * DUST_ALPHA, 4.0f},
		{C_Func_Dust::DUSTFLAG_ON, 0.25f, 100.0f, 0.5f * 0.75f * DUST_ALPHA, 4.0f},
		{C_Func_Dust::DUSTFLAG_ON, 0.5f, 300.0f, 0.25f * DUST_ALPHA, 4.0f},
		{C_Func_Dust::DUSTFLAG_ON, 0.0f, 100.0f, 0.0f, 0.0f},
		{C_Func_Dust::DUSTFLAG_ON, 0.5f, 401.0f, 0.0f, 0.0f},
		{C_Func_Dust::DUSTFLAG_FROZEN, 0.0f, 100.0f, 0.75f * DUST_ALPHA, 4.0f},
		{C_Func_Dust::DUSTFLAG_ON | C_Func_Dust::DUSTFLAG_MOTES, 0.5f, 200.0f, 0.5f * DUST_ALPHA, 0.08f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "flags " << c.m_nFlags << ", life " << c.m_flLifeFraction << ", depth "
										<< c.m_flDepth);
		// Draws in the middle of the range 2..6 give the size 4 used above.
		UseFraction(0.5f);
		C_Func_Dust &dust = Dust(1, c.m_nFlags);
		Frame(dust, 0.0f);
		std::vector<DustMoteParticle *> motes = Particles(dust);
		ASSERT_EQ(motes.size(), 1u);
		DustMoteParticle &mote = *motes.front();
		// The particle is moved after its spawn, so the depth and age of the case do not depend on
		// where it was made.
		mote.m_vecPos = Vector(10.0f, 20.0f, -c.m_flDepth);
		mote.m_flLifetime = c.m_flLifeFraction * mote.m_flDieTime;
		const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(dust);
		if (c.m_flAlpha == 0.0f)
		{
			EXPECT_TRUE(drawn.empty());
			// This volume stays in m_Made, and TearDown releases it.
			continue;
		}
		ASSERT_EQ(drawn.size(), 4u);
		const uint32_t colour = drawn[0].m_nColour;
		// The packed colour holds alpha in the top byte, then red, green and blue. The tolerance
		// covers the cut to a whole byte.
		EXPECT_NEAR(static_cast<float>(colour >> 24), c.m_flAlpha, 1.5f);
		EXPECT_EQ((colour >> 16) & 0xFF, 250u);
		EXPECT_EQ((colour >> 8) & 0xFF, 200u);
		EXPECT_EQ(colour & 0xFF, 100u);
		float flLeast = drawn[0].m_flPosition[0];
		float flMost = flLeast;
		for (const particletest::CRecordingMesh::Vertex_t &vertex : drawn)
		{
			flLeast = std::min(flLeast, vertex.m_flPosition[0]);
			flMost = std::max(flMost, vertex.m_flPosition[0]);
		}
		// The quad reaches its half size to either side of x = 10, so from 6 to 14 for a particle
		// of size 4.
		EXPECT_NEAR(flLeast, 10.0f - c.m_flHalfSize, 1e-3f);
		EXPECT_NEAR(flMost, 10.0f + c.m_flHalfSize, 1e-3f);
		dust.Release();
		m_Made.pop_back();
	}
}

TEST_F(FuncDustTest, TheEffectSortsAtTheBoxCentreAndItsBoxIsTheVolumesGrownByTheLargestSize)
{
	C_Func_Dust &dust = Dust(10);
	EXPECT_EQ(dust.GetEffect().GetSortOrigin(), (DUST_BOX_MINS + DUST_BOX_MAXS) * 0.5f);
	Frame(dust, 0.1f);
	Vector mins;
	Vector maxs;
	dust.GetEffect().GetBinding().GetBounds(mins, maxs);
	// The largest size is 6, so the box runs from (-6, -56, -306) to (106, 56, -94) and takes in a
	// particle centred on its very edge.
	EXPECT_EQ(mins, DUST_BOX_MINS - Vector(6.0f, 6.0f, 6.0f));
	EXPECT_EQ(maxs, DUST_BOX_MAXS + Vector(6.0f, 6.0f, 6.0f));
	// With automatic bounds on, the box would follow the particles and not stay at the volume's
	// own.
	EXPECT_FALSE(dust.GetEffect().GetBinding().HasFlag(CParticleEffectBinding::FLAGS_AUTOMATIC_BOUNDS));
}
} // namespace funcdusttest
