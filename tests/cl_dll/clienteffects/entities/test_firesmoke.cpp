// The fire-smoke entity over the simulated client under a ceiling the test
// places: whether it smokes and how long its smoke lives, the scale its
// handlers ramp, its flame sprites, and a fire on an owner that is not drawn.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_firesmoke.h"
#include "cl_dll/clienteffects/particles/litsmokeemitter.h"
#include "interfaces/recvtable.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace firesmoketest
{
using baseentitytest::kSpriteModel;

// A ceiling at a height: rays going up stop on it; nothing else is hit.
class CCeilingTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int nMask, ITraceFilter *, traceresult_t *pTrace) override
	{
		// Kept so that a test can count the traces and check the mask they were made with.
		m_Masks.push_back(nMask);
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 1.0f;
		const float flTop = ray.m_vecStart.z + ray.m_vecDelta.z;
		// Only a ray that rises past the ceiling hits it; level, falling and shorter rays keep the
		// full fraction. From 100 up, a rise of 184 under a ceiling at 173.6 stops at 73.6 / 184 =
		// 0.4.
		if (ray.m_vecDelta.z > 0.0f && flTop > m_flHeight)
		{
			pTrace->m_flFraction = (m_flHeight - ray.m_vecStart.z) / ray.m_vecDelta.z;
			pTrace->m_Plane.m_vecNormal = Vector(0.0f, 0.0f, -1.0f);
			// The normal points down, so for a point on the ceiling its dot product with the
			// normal is minus the height.
			pTrace->m_Plane.m_flDist = -m_flHeight;
		}
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	// High enough that a fire meets no ceiling unless the test lowers it.
	float m_flHeight = 1.0e6f;
	std::vector<unsigned int> m_Masks;
};

// Runs fires through their client life with the ceiling as the only thing a trace can hit. Fire
// makes an entity and gives it its first update, Receive hands it a networked value through that
// property's own handler, and Frame advances the clock and simulates. Because the handlers work
// out a scale change from the current clock, the order of Receive and Frame calls matters: the
// target scale is sent first, then its time, then the frames that show it. The fixture releases
// what is in m_Entities, so a test must add whatever it makes itself.
class FireSmokeTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		g_pEngineTrace = &m_Ceiling;
	}
	void TearDown() override
	{
		for (C_BaseEntity *pEntity : m_Entities)
			pEntity->Release();
		TempEntsTest::TearDown();
	}
	// A fire of the flags, at 100 units up, as its first update makes it.
	C_FireSmoke *Fire(int nFlags)
	{
		auto *pFire = Networked<C_FireSmoke>(50 + static_cast<int>(m_Entities.size()));
		m_Entities.push_back(pFire);
		// The place, flags and start scale are set before the first update, so the fire is set up
		// from them.
		pFire->SetLocalOrigin(Vector(0.0f, 0.0f, 100.0f));
		pFire->m_nFlags = nFlags;
		pFire->m_nFlameModelIndex = kSpriteModel;
		pFire->m_flStartScale = 1.0f;
		pFire->OnDataChanged(DATA_UPDATE_CREATED);
		return pFire;
	}
	// Calls the property's proxy instead of writing the member, because the proxies are what start
	// a scale change. A property without a proxy, or a name not in the table, fails the test.
	void Receive(C_FireSmoke *pFire, const char *pszName, float flValue)
	{
		const RecvPropTable *pTable = C_FireSmoke::GetClientClassStatic()->m_pRecvTable;
		for (int i = 0; i < pTable->m_nProps; ++i)
		{
			const RecvPropDesc &prop = pTable->m_pProps[i];
			if (std::strcmp(prop.m_pName, pszName) != 0)
				continue;
			ASSERT_NE(prop.m_ValueProxy, nullptr) << pszName;
			RecvValue value;
			value.m_pProp = &prop;
			value.m_flFloat = flValue;
			// The address handed over is that of the field itself: the start of the entity plus
			// the property's offset.
			prop.m_ValueProxy(&value, pFire, reinterpret_cast<char *>(pFire) + prop.m_nOffset);
			return;
		}
		FAIL() << pszName;
	}
	void Frame(C_FireSmoke *pFire, float flSeconds)
	{
		m_Globals.m_flFrameTime = flSeconds;
		// The clock and the frame time move together before the simulation, so both agree on how
		// long the frame was.
		m_Globals.m_flCurTime += flSeconds;
		pFire->Simulate();
	}
	static std::vector<LitSmokeParticle *> SmokeOf(C_FireSmoke *pFire)
	{
		// A fire that has not smoked may have no emitter, which counts as no smoke.
		if (!pFire->m_pSmokeEmitter)
			return {};
		Particle *particles[64];
		const int count = pFire->m_pSmokeEmitter->GetBinding().GetParticleList(64, particles);
		std::vector<LitSmokeParticle *> smoke;
		for (int i = 0; i < count; ++i)
			smoke.push_back(static_cast<LitSmokeParticle *>(particles[i]));
		return smoke;
	}

	CCeilingTrace m_Ceiling;
	std::vector<C_BaseEntity *> m_Entities;
};

TEST_F(FireSmokeTest, TheTableCarriesTheServersPropertiesInOrder)
{
	const char *names[] = {"baseclass", "m_flStartScale", "m_flScale", "m_flScaleTime", "m_nFlags",
						   "m_nFlameModelIndex"};
	const RecvPropTable *pTable = C_FireSmoke::GetClientClassStatic()->m_pRecvTable;
	// Must hold before the loop, which reads the names by the table's count.
	ASSERT_EQ(pTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < pTable->m_nProps; ++i)
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]) << i;
	EXPECT_STREQ(C_FireSmoke::GetClientClassStatic()->m_pNetworkName, "CFireSmoke");
}

TEST_F(FireSmokeTest, TheRoomAboveDecidesWhetherTheFireSmokesAndHowLongItsSmokeLives)
{
	struct Case_t
	{
		// Where the 184-unit upward trace from the fire stops.
		float m_flFraction;
		bool m_bSmokes;
		bool m_bCapped;
		float m_flSmokeScale;
	};
	// At 0.4 the ceiling is 73.6 units above the fire and there is no smoke. At 0.8 it is 147.2
	// units above, and the smoke is capped to 0.4 of its usual life. At 1.0 the trace runs its
	// full length and nothing is cut.
	const Case_t cases[] = {
		{0.4f, false, false, 1.0f},
		{0.8f, true, true, 0.4f},
		{1.0f, true, false, 1.0f},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.m_flFraction);
		// The fire stands at 100, so a fraction of 0.8 puts the ceiling at 100 + 184 * 0.8 =
		// 247.2.
		m_Ceiling.m_flHeight = 100.0f + C_FireSmoke::SMOKE_TRACE_LENGTH * c.m_flFraction;
		// The ceiling is shared by all the cases, and the count below must be of this fire's
		// traces only.
		m_Ceiling.m_Masks.clear();
		C_FireSmoke *pFire = Fire(C_FireSmoke::FLAG_ACTIVE | C_FireSmoke::FLAG_SMOKE);
		// Three half-second intervals: a puff at once and one after each.
		for (int i = 0; i < 100; ++i)
			Frame(pFire, 0.01f);
		EXPECT_EQ((pFire->m_nFlags & C_FireSmoke::FLAG_SMOKE) != 0, c.m_bSmokes);
		EXPECT_EQ((pFire->m_nFlags & C_FireSmoke::FLAG_SMOKE_CAPPED) != 0, c.m_bCapped);
		EXPECT_NEAR(pFire->m_flSmokeScale, c.m_flSmokeScale, 1e-5f);
		// One trace in a hundred frames: the outcome is kept in the flags and the smoke scale.
		ASSERT_EQ(m_Ceiling.m_Masks.size(), 1u) << "the room is looked for once";
		EXPECT_EQ(m_Ceiling.m_Masks[0], C_FireSmoke::SMOKE_TRACE_MASK);
		const auto smoke = SmokeOf(pFire);
		if (!c.m_bSmokes)
		{
			EXPECT_TRUE(smoke.empty());
			continue;
		}
		ASSERT_FALSE(smoke.empty());
		for (const LitSmokeParticle *pPuff : smoke)
		{
			// A puff lives 1.5 to 2 seconds times the smoke scale, so under the low ceiling of the
			// second case 0.6 to 0.8 seconds.
			EXPECT_GE(pPuff->m_flDieTime, 1.5f * c.m_flSmokeScale - 1e-5f);
			EXPECT_LE(pPuff->m_flDieTime, 2.0f * c.m_flSmokeScale + 1e-5f);
			// With a start size of at most 48 the end size is at most 144, which still fits in a
			// byte.
			EXPECT_EQ(pPuff->m_ucEndSize, pPuff->m_ucStartSize * 3);
			EXPECT_GE(pPuff->m_ucStartSize, 32);
			EXPECT_LE(pPuff->m_ucStartSize, 48);
		}
	}
}

TEST_F(FireSmokeTest, AScaleTimeOfMinusOneJumpsAndAnyOtherRampsOverThatTime)
{
	C_FireSmoke *pFire = Fire(C_FireSmoke::FLAG_ACTIVE);
	// Part way up a long ramp when the jump arrives.
	Receive(pFire, "m_flScale", 10.0f);
	Receive(pFire, "m_flScaleTime", 10.0f);
	// The ramp goes from 0 to 10 in 10 seconds, so one second in shows 1.
	Frame(pFire, 1.0f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 1.0f);
	Receive(pFire, "m_flScale", 2.0f);
	Receive(pFire, "m_flScaleTime", -1.0f);
	// The change ended a second ago.
	EXPECT_FLOAT_EQ(pFire->m_flScaleStartTime, m_Globals.m_flCurTime - 1.0f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleEndTime, m_Globals.m_flCurTime - 1.0f);
	// With the end of the change already past, any frame shows the target, however short it is and
	// however far the old ramp had come.
	Frame(pFire, 0.01f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 2.0f);
	// The scale reached becomes the start of the next ramp, which therefore runs from 2 and not
	// from 0.
	EXPECT_FLOAT_EQ(pFire->m_flStartScale, 2.0f);

	Receive(pFire, "m_flScale", 6.0f);
	Receive(pFire, "m_flScaleTime", 2.0f);
	// Halfway through the ramp from 2 to 6 over 2 seconds: 2 + 4 * 0.5 = 4.
	Frame(pFire, 1.0f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 4.0f);
	EXPECT_FLOAT_EQ(pFire->m_Sprites[0].m_flSpriteScale, 4.0f);
	// Now 2.5 seconds into a ramp of 2. The scale stops at its target of 6; carried on, it would
	// have reached 7.
	Frame(pFire, 1.5f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 6.0f);

	// A scale time of no length is over at once too.
	Receive(pFire, "m_flScale", 1.0f);
	Receive(pFire, "m_flScaleTime", 0.0f);
	// No time passes in this frame, and the change has no length to divide by, yet the target must
	// show at once.
	Frame(pFire, 0.0f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 1.0f);
}

TEST_F(FireSmokeTest, AScaleOrScaleTimeThatIsNoNumberLeavesTheChangeAsItWas)
{
	C_FireSmoke *pFire = Fire(C_FireSmoke::FLAG_ACTIVE);
	// A sound change comes first, from 0 to 4 over 2 seconds, so that there is something for the
	// bad values to spoil.
	Receive(pFire, "m_flScale", 4.0f);
	Receive(pFire, "m_flScaleTime", 2.0f);
	const float flInf = std::numeric_limits<float>::infinity();
	for (const float flBad : {std::numeric_limits<float>::quiet_NaN(), flInf, -flInf})
	{
		SCOPED_TRACE(flBad);
		Receive(pFire, "m_flScale", flBad);
		Receive(pFire, "m_flScaleTime", flBad);
		// Neither the target nor the length of the change may take over a bad value, whichever of
		// the three it is.
		EXPECT_FLOAT_EQ(pFire->m_flScaleTarget, 4.0f);
		EXPECT_FLOAT_EQ(pFire->m_flScaleEndTime - pFire->m_flScaleStartTime, 2.0f);
	}
	// Halfway through the change as first sent, so 2. The bad values have not restarted it either.
	Frame(pFire, 1.0f);
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 2.0f);
	for (const C_FireSprite &sprite : pFire->m_Sprites)
		EXPECT_TRUE(std::isfinite(sprite.m_flSpriteScale));
}

TEST_F(FireSmokeTest, TheFlamesStandAboveTheFireSpreadOutAndAnimate)
{
	C_FireSmoke *pFire = Fire(C_FireSmoke::FLAG_ACTIVE);
	// The first flame has the full scale; the others get a share between a half and one.
	EXPECT_FLOAT_EQ(pFire->m_flSpriteScale[0], 1.0f);
	for (int i = 0; i < C_FireSmoke::NUM_SPRITES; ++i)
	{
		const C_FireSprite &sprite = pFire->m_Sprites[i];
		EXPECT_EQ(sprite.m_nRenderMode, 7) << i;
		EXPECT_GE(sprite.m_flSpriteFramerate, 15.0f) << i;
		EXPECT_LE(sprite.m_flSpriteFramerate, 30.0f) << i;
		EXPECT_GE(pFire->m_flSpriteScale[i], 0.5f) << i;
		EXPECT_LE(pFire->m_flSpriteScale[i], 1.0f) << i;
		EXPECT_NE(sprite.m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE) << i;
	}
	Receive(pFire, "m_flScale", 0.5f);
	Receive(pFire, "m_flScaleTime", -1.0f);
	// A single frame, because the flames are sized from the new scale at once but placed from the
	// one before it. The fire stands at 100, so 228 is 128 above it.
	Frame(pFire, 0.01f);
	// Placed from the scale they had before this frame, the start scale of 1.
	EXPECT_EQ(pFire->m_Sprites[0].GetLocalOrigin(), Vector(0.0f, 0.0f, 228.0f));
	for (int i = 1; i < C_FireSmoke::NUM_SPRITES; ++i)
	{
		const C_FireSprite &sprite = pFire->m_Sprites[i];
		// A flame's own share times the fire's scale. A share of 0.8 gives 0.4, and so a distance
		// of 64 * 0.4 = 25.6 from the middle flame.
		const float s = pFire->m_flSpriteScale[i] * 0.5f;
		EXPECT_FLOAT_EQ(sprite.m_flSpriteScale, s) << i;
		const Vector offset = sprite.GetLocalOrigin() - pFire->m_Sprites[0].GetLocalOrigin();
		// Only the distance across is checked; the direction is left open.
		EXPECT_NEAR(std::hypot(offset.x, offset.y), 64.0f * s, 1e-3f) << i;
		EXPECT_EQ(sprite.GetEffects() & 0x50, 0x50) << i;
	}
	// One frame only: the fixture's sprite has no frames to step through.
	EXPECT_LT(pFire->m_Sprites[1].m_flFrame, 1.0f);
}

TEST_F(FireSmokeTest, AFireOnAnOwnerWithNoAlphaIsNotDrawnAndStopsSmoking)
{
	struct Case_t
	{
		int m_nOwnerAlpha;
		bool m_bDrawn;
	};
	// An alpha of 1 is the edge: the fire is hidden only when its owner's alpha is exactly zero.
	for (const Case_t &c : {Case_t{0, false}, Case_t{255, true}, Case_t{1, true}})
	{
		SCOPED_TRACE(c.m_nOwnerAlpha);
		// Owners count from 60 and fires from 50 by the same list, so the indices stay apart while
		// a test makes fewer than ten entities.
		auto *pOwner = Networked<C_BaseEntity>(60 + static_cast<int>(m_Entities.size()));
		m_Entities.push_back(pOwner);
		pOwner->SetRenderColor(255, 255, 255, c.m_nOwnerAlpha);
		C_FireSmoke *pFire = Fire(C_FireSmoke::FLAG_ACTIVE | C_FireSmoke::FLAG_SMOKE);
		// The owner comes after the fire's first update, so it is the next frame that has to
		// notice it.
		pFire->SetOwnerEntity(pOwner);
		Frame(pFire, 0.01f);
		EXPECT_EQ(pFire->ShouldDraw(), c.m_bDrawn);
		// The smoke flag itself is taken away, so the fire does not merely pause its smoke while
		// hidden.
		EXPECT_EQ((pFire->m_nFlags & C_FireSmoke::FLAG_SMOKE) != 0, c.m_bDrawn);
		EXPECT_EQ(SmokeOf(pFire).empty(), !c.m_bDrawn);
		// The flames are either fully there or not at all: an owner with an alpha of 1 still gives
		// them 255.
		for (const C_FireSprite &sprite : pFire->m_Sprites)
			EXPECT_EQ(sprite.m_clrRender.a(), c.m_bDrawn ? 255 : 0);
	}
	auto *pFire = Fire(C_FireSmoke::FLAG_ACTIVE);
	EXPECT_TRUE(pFire->ShouldDraw()) << "a fire of no owner";
}

TEST_F(FireSmokeTest, AnInactiveFireDoesNothing)
{
	// Smoke is asked for, but without the active flag that must have no effect.
	C_FireSmoke *pFire = Fire(C_FireSmoke::FLAG_SMOKE);
	Receive(pFire, "m_flScale", 3.0f);
	Receive(pFire, "m_flScaleTime", -1.0f);
	// A whole second would be time enough for several puffs and for the jump in scale to show.
	Frame(pFire, 1.0f);
	// The handlers were given a jump to 3, but an inactive fire does not apply it when simulated.
	EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 0.0f);
	EXPECT_FALSE(pFire->m_bSmokeStarted);
	EXPECT_TRUE(SmokeOf(pFire).empty());
}
} // namespace firesmoketest
