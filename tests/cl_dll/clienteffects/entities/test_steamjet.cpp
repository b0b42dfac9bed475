// The steam jet: its client class and table, its materials, that it emits
// only while it was drawn the frame before, the direction, life, growth and
// fading of its puffs, steam turned by its roll and heat shimmer not, the
// light it takes along the jet, and the rates, speeds and lengths it will not
// divide by.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/entities/c_steamjet.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "interfaces/iqmaterialsystem.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace steamjettest
{
class SteamJetTest : public sparkstest::SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		// The effect matrix is shared by everything that draws particles, so it is reset here lest
		// an earlier test's transform shift the vertices these tests measure.
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
	}
	void TearDown() override
	{
		// The jets are released before the base fixture is torn down, the reverse of the order in
		// which they were set up.
		for (C_SteamJet *pJet : m_Jets)
			pJet->Release();
		SparksTest::TearDown();
	}

	// The jet is placed but has had no update yet, so a test can still set its fields before
	// OnDataChanged reads them. Indices count up from 70 with the list, which gives each jet of a
	// test its own.
	C_SteamJet *Prepared(const QAngle &angles = QAngle(0.0f, 0.0f, 0.0f))
	{
		auto *pJet = Networked<C_SteamJet>(70 + static_cast<int>(m_Jets.size()));
		m_Jets.push_back(pJet);
		pJet->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		pJet->SetAbsAngles(angles);
		return pJet;
	}
	// A jet with the server's values after its first update, drawn from now on.
	C_SteamJet *SeenJet(const QAngle &angles = QAngle(0.0f, 0.0f, 0.0f))
	{
		C_SteamJet *pJet = Prepared(angles);
		pJet->OnDataChanged(DATA_UPDATE_CREATED);
		// Nothing renders the jet in these tests, so the flag is set by hand. Without it the jet
		// would count as unseen and emit nothing.
		pJet->GetBinding().SetDrawnLastFrame(true);
		return pJet;
	}
	static std::vector<SteamJetParticle *> Puffs(C_SteamJet &jet)
	{
		std::vector<Particle *> list(CParticleEffectBinding::MAX_PARTICLES);
		list.resize(static_cast<size_t>(
			jet.GetBinding().GetParticleList(CParticleEffectBinding::MAX_PARTICLES, list.data())));
		std::vector<SteamJetParticle *> puffs;
		// An unchecked cast, right only while the jet puts nothing but SteamJetParticle in its
		// binding.
		for (Particle *pParticle : list)
			puffs.push_back(static_cast<SteamJetParticle *>(pParticle));
		return puffs;
	}
	// This steps the whole manager, so every jet a test has started so far emits and ages, not
	// just the latest. Puffs looks at one jet's binding and keeps them apart.
	static void Frames(int nFrames, float flFrameTime = 0.01f)
	{
		for (int i = 0; i < nFrames; ++i)
			g_ParticleMgr.Update(flFrameTime);
	}
	static std::vector<particletest::CRecordingMesh::Vertex_t> Drawn(C_SteamJet &jet)
	{
		return particletest::DrawnThroughBinding(jet, jet.GetBinding());
	}
	// Alpha is the top byte of the packed colour, so 0xFF000000 gives 255. The shift is done
	// unsigned, which keeps the result from turning negative.
	static int Alpha(uint32_t colour) { return static_cast<int>(colour >> 24); }

	// TearDown releases whatever is listed here, so a test must not release such a jet itself.
	std::vector<C_SteamJet *> m_Jets;
};

TEST_F(SteamJetTest, TheClassPairsWithTheServersAndStartsWithItsDefaults)
{
	const ClientClassRegistration *pClass = FindClientClass("CSteamJet");
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_SteamJet");
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_SpreadSpeed", "m_Speed", "m_StartSize", "m_EndSize", "m_Rate",
										"m_JetLength", "m_bEmit", "m_bFaceLeft", "m_nType", "m_spawnflags"}));
	// The value arrives as an integer but the field is a bool, and a plain integer proxy would
	// write past it.
	EXPECT_EQ(RecvPropNamed(*pClass->m_pRecvTable, "m_bFaceLeft").m_ValueProxy, RecvProxy_Int32ToBool);
	C_SteamJet *pJet = Prepared();
	EXPECT_STREQ(pJet->GetClientClassName(), "C_SteamJet");
	EXPECT_FALSE(pJet->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_UNREAD)) << "nothing emits it unseen";
	// The interval is -1 until the first update works it out from the rate, 1 / 26 s by default.
	EXPECT_FLOAT_EQ(pJet->m_SpawnTimer.m_flInterval, -1.0f);
	RecvPropTable *pTable = nullptr;
	void *pObject = nullptr;
	EXPECT_TRUE(pJet->GetPropEditInfo(&pTable, &pObject));
	EXPECT_EQ(pTable, pClass->m_pRecvTable);
	// The object must be the jet itself, since the table's offsets are counted from its start.
	EXPECT_EQ(pObject, static_cast<void *>(pJet));
	pJet->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pJet->GetBinding()));
	EXPECT_FLOAT_EQ(pJet->m_SpawnTimer.m_flInterval, 1.0f / 26.0f);
	// The lifetime is the jet's length over its speed, 80 / 120, or about 0.667 s.
	EXPECT_FLOAT_EQ(pJet->GetPuffLifetime(), 80.0f / 120.0f);
}

TEST_F(SteamJetTest, ItsKindChoosesItsMaterialAndItsRegistrationHoldsBoth)
{
	C_SteamJet *pSteam = Prepared();
	pSteam->m_nType = 0;
	pSteam->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(pSteam->GetMaterial(), g_ParticleMgr.FindOrAddParticleMaterial("particle/particle_smokegrenade"));
	C_SteamJet *pHeat = Prepared();
	pHeat->m_nType = C_SteamJet::STEAM_TYPE_HEATWAVE;
	pHeat->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(pHeat->GetMaterial(), g_ParticleMgr.FindOrAddParticleMaterial("sprites/heatwave"));

	glowrendertest::CGlowRenderContext context;
	glowrendertest::CGlowMaterialSystem materials(context);
	// The global material system is swapped for one that counts references and is put back at the
	// end. The checks between are EXPECTs because a failing ASSERT would return early and leave
	// the global pointing at a dead local.
	IQMaterialSystem *pSaved = g_pMaterialSystem;
	g_pMaterialSystem = &materials;
	PrecacheSteamJet().Cache(true);
	EXPECT_EQ(materials.References("particle/particle_smokegrenade"), 1);
	EXPECT_EQ(materials.References("sprites/heatwave"), 1);
	PrecacheSteamJet().Cache(false);
	EXPECT_EQ(materials.References("particle/particle_smokegrenade"), 0);
	EXPECT_EQ(materials.References("sprites/heatwave"), 0);
	g_pMaterialSystem = pSaved;
}

TEST_F(SteamJetTest, AJetEmitsOnlyWhileItWasDrawnTheFrameBefore)
{
	struct Case
	{
		const char *m_pszName;
		int m_bEmit;
		bool m_bSeen;
		bool m_bPuffs;
	};
	const Case cases[] = {
		{"unseen", 1, false, false},
		{"seen", 1, true, true},
		{"seen but switched off", 0, true, false},
	};
	for (const Case &c : cases)
	{
		C_SteamJet *pJet = Prepared();
		pJet->m_bEmit = c.m_bEmit;
		pJet->OnDataChanged(DATA_UPDATE_CREATED);
		pJet->GetBinding().SetDrawnLastFrame(c.m_bSeen);
		// 100 frames of 0.01 s outlast a puff's life of 0.667 s, so puffs found afterwards show
		// that the jet kept on emitting.
		Frames(100);
		EXPECT_EQ(!Puffs(*pJet).empty(), c.m_bPuffs) << c.m_pszName;
	}
	// The first case's jet has stayed unseen through the frames of all three cases, 3 s in all.
	C_SteamJet *pLate = m_Jets[0];
	pLate->GetBinding().SetDrawnLastFrame(true);
	Frames(1);
	// At 26 a second those 3 s would be 78 puffs. Only one appears, so unseen time is not saved up
	// and let out in a burst.
	EXPECT_EQ(Puffs(*pLate).size(), 1u) << "once seen it starts at once";
}

TEST_F(SteamJetTest, APuffLivesTwoThirdsOfASecondAndGrowsByItsAgeInSeconds)
{
	C_SteamJet *pJet = SeenJet();
	Frames(1);
	ASSERT_EQ(Puffs(*pJet).size(), 1u);
	SteamJetParticle *pPuff = Puffs(*pJet)[0];
	EXPECT_FLOAT_EQ(pPuff->m_flLifetime, 80.0f / 120.0f);
	EXPECT_EQ(pPuff->m_ucStartSize, 10);
	EXPECT_EQ(pPuff->m_ucEndSize, 25);
	// Switched off so that no second puff joins the one being measured. Puffs already out go on
	// ageing.
	pJet->m_bEmit = 0;
	Frames(66);
	ASSERT_EQ(Puffs(*pJet).size(), 1u) << "alive at 0.66 s";
	// 66 frames give an age of 0.66, so the frame that made the puff added nothing to it.
	EXPECT_NEAR(pPuff->m_flAge, 0.66f, 1e-4f);
	pPuff->m_flRoll = 0.0f;
	const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(*pJet);
	ASSERT_EQ(drawn.size(), 4u);
	// The distance between two neighbouring corners is the side of the quad.
	const float flWidth = std::hypot(drawn[1].m_flPosition[0] - drawn[2].m_flPosition[0],
									 drawn[1].m_flPosition[1] - drawn[2].m_flPosition[1]);
	// The sizes are half widths. Growth is multiplied by the age in seconds, 10 + 15 * 0.66 =
	// 19.9, and not by the share of life spent, which would give nearly 25. A puff thus ends near
	// size 20.
	EXPECT_NEAR(flWidth, 2.0f * (10.0f + 15.0f * 0.66f), 1e-3f) << "not 25 at its end";
	pJet->GetBinding().RemoveAllParticles();
	Frames(1);
	C_SteamJet *pDying = SeenJet();
	Frames(1);
	pDying->m_bEmit = 0;
	// One frame more than above passes the lifetime: 0.67 against 0.6667.
	Frames(67);
	EXPECT_TRUE(Puffs(*pDying).empty()) << "gone past 0.67 s";
}

TEST_F(SteamJetTest, FacingLeftTurnsTheJetNinetyDegreesToTheEntitysLeft)
{
	struct Case
	{
		float m_flYaw;
		bool m_bFaceLeft;
		Vector m_vecVelocity;
	};
	const Case cases[] = {
		{0.0f, false, Vector(120.0f, 0.0f, 0.0f)},
		{0.0f, true, Vector(0.0f, 120.0f, 0.0f)},
		{90.0f, false, Vector(0.0f, 120.0f, 0.0f)},
		{90.0f, true, Vector(-120.0f, 0.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		C_SteamJet *pJet = Prepared(QAngle(0.0f, c.m_flYaw, 0.0f));
		pJet->m_bFaceLeft = c.m_bFaceLeft;
		// With no spread the velocity is the jet's direction times its speed and has no random
		// part.
		pJet->m_SpreadSpeed = 0.0f;
		pJet->OnDataChanged(DATA_UPDATE_CREATED);
		pJet->GetBinding().SetDrawnLastFrame(true);
		Frames(1);
		const std::vector<SteamJetParticle *> puffs = Puffs(*pJet);
		ASSERT_EQ(puffs.size(), 1u);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(puffs[0]->m_vecVelocity[i], c.m_vecVelocity[i], 1e-3f)
				<< c.m_flYaw << " " << c.m_bFaceLeft << " " << i;
		Vector mins;
		Vector maxs;
		// Without spread the box is just the line from the origin to the velocity times one
		// second, so its diagonal is 120. That is longer than the 80 units a puff covers in its
		// life.
		pJet->GetBinding().GetBounds(mins, maxs);
		EXPECT_NEAR((maxs - mins).Length(), 120.0f, 1e-3f) << "its box spans one second of the jet";
	}
}

TEST_F(SteamJetTest, HeatShimmerIgnoresTheRollThatTurnsSteam)
{
	struct Case
	{
		int m_nType;
		bool m_bTurned;
	};
	const Case cases[] = {{0, true}, {C_SteamJet::STEAM_TYPE_HEATWAVE, false}};
	for (const Case &c : cases)
	{
		C_SteamJet *pJet = Prepared();
		pJet->m_nType = c.m_nType;
		pJet->OnDataChanged(DATA_UPDATE_CREATED);
		pJet->GetBinding().SetDrawnLastFrame(true);
		Frames(1);
		ASSERT_EQ(Puffs(*pJet).size(), 1u);
		SteamJetParticle &puff = *Puffs(*pJet)[0];
		// Place, age and roll are forced to the same values for both kinds, so that only the kind
		// can make the drawings differ.
		puff.m_vecPos = Vector(0.0f, 0.0f, 0.0f);
		puff.m_flAge = puff.m_flLifetime * 0.5f;
		puff.m_flRoll = 0.5f;
		const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(*pJet);
		ASSERT_EQ(drawn.size(), 4u) << c.m_nType;
		// An unturned quad's first two corners share their x.
		const bool bTurned = std::fabs(drawn[0].m_flPosition[0] - drawn[1].m_flPosition[0]) > 1e-3f;
		EXPECT_EQ(bTurned, c.m_bTurned) << c.m_nType;
		EXPECT_EQ(Alpha(drawn[0].m_nColour), 255) << "full at half its life";
	}
}

TEST_F(SteamJetTest, ThePuffsTakeTheLightAlongTheJetTintedOrLitByTheRenderColour)
{
	struct Case
	{
		const char *m_pszName;
		int m_nSpawnFlags;
		Vector m_vecRamp;
	};
	// The stage's world is fully lit.
	const Case cases[] = {
		{"tinted", 0, Vector(0.4f, 0.2f, 1.0f)},
		{"added", C_SteamJet::SF_STEAM_ADD_LIGHT, Vector(1.0f, 1.0f, 1.0f)},
	};
	for (const Case &c : cases)
	{
		C_SteamJet *pJet = Prepared();
		pJet->m_spawnflags = c.m_nSpawnFlags;
		// As fractions of 255 these are 0.4, 0.2 and 1. In full light the tinted ramp equals them,
		// while the added one stays at 1 and does not go above it.
		pJet->SetRenderColor(102, 51, 255, 255);
		pJet->OnDataChanged(DATA_UPDATE_CREATED);
		for (int i = 0; i < CSteamJetLightRamp::RAMP_SIZE; ++i)
			for (int axis = 0; axis < 3; ++axis)
				EXPECT_NEAR(pJet->GetLightRamp().Entry(i)[axis], c.m_vecRamp[axis], 1e-6f) << c.m_pszName << i;
	}
	C_SteamJet *pJet = m_Jets[0];
	pJet->GetBinding().SetDrawnLastFrame(true);
	// The new colour does not reach the ramp by itself. It is there to make a fresh sampling
	// visible, as x would then change from 0.4 to 1.
	pJet->SetRenderColor(255, 255, 255, 255);
	pJet->SetAbsOrigin(Vector(0.05f, 0.0f, 0.0f));
	Frames(1);
	EXPECT_NEAR(pJet->GetLightRamp().Entry(0).x, 0.4f, 1e-6f) << "a move within 0.1 keeps the ramp";
	// This is more than 0.1 from the place where the ramp was sampled and from the last place as
	// well.
	pJet->SetAbsOrigin(Vector(0.2f, 0.0f, 0.0f));
	Frames(1);
	EXPECT_NEAR(pJet->GetLightRamp().Entry(0).x, 1.0f, 1e-6f) << "a longer one samples it again";
}

TEST_F(SteamJetTest, ARateSpeedOrLengthOfZeroOrLessEmitsNothingUntilAllArePositive)
{
	struct Case
	{
		const char *m_pszName;
		float m_flRate;
		float m_flSpeed;
		float m_flLength;
	};
	// The last case has only positive values, but 3e38 / 1e-30 is far beyond the largest float and
	// would come out infinite. Testing the signs alone would not catch it.
	const Case cases[] = {
		{"rate 0", 0.0f, 120.0f, 80.0f},
		{"speed 0", 26.0f, 0.0f, 80.0f},
		{"length 0", 26.0f, 120.0f, 0.0f},
		{"rate below 0", -26.0f, 120.0f, 80.0f},
		{"lifetime beyond any number", 26.0f, 1e-30f, 3e38f},
	};
	for (const Case &c : cases)
	{
		C_SteamJet *pJet = Prepared();
		pJet->m_Rate = c.m_flRate;
		pJet->m_Speed = c.m_flSpeed;
		pJet->m_JetLength = c.m_flLength;
		pJet->OnDataChanged(DATA_UPDATE_CREATED);
		pJet->GetBinding().SetDrawnLastFrame(true);
		Frames(10);
		EXPECT_TRUE(Puffs(*pJet).empty()) << c.m_pszName;
		EXPECT_TRUE(std::isfinite(pJet->GetPuffLifetime())) << c.m_pszName;
		pJet->m_Rate = 26.0f;
		pJet->m_Speed = 120.0f;
		pJet->m_JetLength = 80.0f;
		// A later update has to work out the rate and lifetime again, so a jet with unusable
		// values recovers without being made anew.
		pJet->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		Frames(1);
		// Exactly one puff shows that the ten idle frames before are not made up for.
		EXPECT_EQ(Puffs(*pJet).size(), 1u) << c.m_pszName << ", then all positive";
	}
}
} // namespace steamjettest
