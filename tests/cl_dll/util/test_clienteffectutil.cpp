// The client's one-call effects: the tracer's record, the impact a trace makes,
// bubbles up to the water's surface, the smoke puff's whole frame rate, the
// water-surface search far from the origin. Bubbles and puffs show the sprites
// the world kept for the level.
#include "../baseentity/baseentityfixture.h"
#include "../baseentity/fakeworldtrace.h"

#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "cl_dll/clientframework/util/entityutil.h"
#include "cl_dll/clientworld/commonsprites.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/simulation/waterheight.h"
#include "support/fakeengineclient.h"

#include <cmath>
#include <limits>

namespace
{
using namespace baseentitytest;

// Each case sends one tracer and reads back the recorded effect, so both the flags and the plain
// fields are checked on their way through the dispatch.
TEST(ClientEffectUtilTest, TracerRecordsWhizAndAttachment)
{
	struct Case
	{
		int m_nAttachment;
		bool m_bWhiz;
		const char *m_pszCustom;
		const char *m_pszName;
		int m_nFlags;
		int m_nAttachmentIndex;
	};
	// Attachment -1 means none: the flag stays clear and the index is 0. Attachment 0 is a real
	// one and also records index 0, so only the flag tells the two apart. A null custom name falls
	// back to "Tracer".
	const Case cases[] = {
		{-1, false, nullptr, "Tracer", 0, 0},
		{-1, true, nullptr, "Tracer", TRACER_FLAG_WHIZ, 0},
		{0, false, nullptr, "Tracer", TRACER_FLAG_USEATTACHMENT, 0},
		{2, true, "AirboatGunTracer", "AirboatGunTracer", TRACER_FLAG_WHIZ | TRACER_FLAG_USEATTACHMENT, 2},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nAttachment);
		// The record outlives a pass, so it is emptied first; otherwise the size check would count
		// the tracers of earlier cases.
		ClearDispatchedEffects();
		UTIL_Tracer(Vector(1, 2, 3), Vector(4, 5, 6), 9, c.m_nAttachment, 3000.0f, c.m_bWhiz, c.m_pszCustom);
		ASSERT_EQ(DispatchedEffects().size(), 1u);
		const dispatchedeffect_t &tracer = DispatchedEffects()[0];
		EXPECT_EQ(tracer.m_strName, c.m_pszName);
		EXPECT_EQ(tracer.m_data.m_vStart, Vector(1, 2, 3));
		EXPECT_EQ(tracer.m_data.m_vOrigin, Vector(4, 5, 6));
		EXPECT_EQ(tracer.m_data.m_nEntIndex, 9);
		EXPECT_EQ(tracer.m_data.m_flScale, 3000.0f);
		EXPECT_EQ(tracer.m_data.m_fFlags, c.m_nFlags);
		EXPECT_EQ(tracer.m_data.m_nAttachmentIndex, c.m_nAttachmentIndex);
	}
	ClearDispatchedEffects();
}

// Puts a fake world and a fake engine client behind the global pointers and creates a local
// player, which the bubble and puff helpers need before they show anything.
class ClientEffectUtilWorldTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineTrace = &m_World;
		// The bubbles and puffs play for the local player.
		g_pEngineClient = &m_EngineClient;
		Networked<C_BasePlayer>(m_EngineClient.m_nLocalPlayer)->PostDataUpdate(DATA_UPDATE_CREATED);
		ClearTempEntArrivals();
	}
	void TearDown() override
	{
		// The base class is torn down while both globals still point at the fakes. They are
		// cleared last because the fakes are members and die with the fixture.
		ClearTempEntArrivals();
		BaseEntityTest::TearDown();
		g_pEngineClient = nullptr;
		g_pEngineTrace = nullptr;
	}
	CFakeWorldTrace m_World;
	testsupport::CFakeEngineClient m_EngineClient;
};

TEST_F(ClientEffectUtilWorldTest, BubblesRiseToTheSurface)
{
	struct Case
	{
		float m_flWaterZ;
		float m_flLowestHeight;
		float m_flHighestHeight;
	};
	// The box reaches from z 0 to 16, so its middle is at 8 and the deep-water limit is 8 + 1024 =
	// 1032. Equal bounds in a row demand an exact height; only the searched surface gets a
	// tolerance.
	const Case cases[] = {
		{40.0f, 39.0f, 41.0f},		// the surface found to within a unit
		{-100.0f, 8.0f, 8.0f},		// no water: up to the box's middle
		{5000.0f, 1032.0f, 1032.0f}, // deep water: 1024 units above the middle
	};
	g_sModelIndexBubbles = 14;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flWaterZ);
		ClearTempEntArrivals();
		// The floor stays far below the box in every case, so the water level is all that changes
		// the height.
		m_World.SetFloor(-1000.0f, nullptr, c.m_flWaterZ);
		UTIL_Bubbles(Vector(-8, -8, 0), Vector(8, 8, 16), 12);
		const std::vector<tempentarrival_t> arrivals = TempEntArrivalsOf("Bubbles");
		ASSERT_EQ(arrivals.size(), 1u);
		const tempentarrival_t &bubbles = arrivals[0];
		EXPECT_TRUE(bubbles.m_bLocal);
		EXPECT_GE(bubbles.NumberOf("m_fHeight"), c.m_flLowestHeight);
		EXPECT_LE(bubbles.NumberOf("m_fHeight"), c.m_flHighestHeight);
		EXPECT_EQ(bubbles.VectorOf("m_vecMins"), Vector(-8, -8, 0));
		EXPECT_EQ(bubbles.VectorOf("m_vecMaxs"), Vector(8, 8, 16));
		EXPECT_EQ(bubbles.NumberOf("m_nModelIndex"), 14);
		EXPECT_EQ(bubbles.NumberOf("m_nCount"), 12);
		EXPECT_EQ(bubbles.NumberOf("m_fSpeed"), 8.0f);
	}
}

TEST_F(ClientEffectUtilWorldTest, SpritePuffTakesTheWholeFrameRate)
{
	struct Case
	{
		float m_flRate;
		int m_nRate;
	};
	// The fraction is cut towards zero, so -3.5 gives -3 and not -4. A finite rate too large for
	// an int stops at 2147483520, the largest float below 2^31, while NaN and infinity give 0.
	const Case cases[] = {
		{12.7f, 12},
		{-3.5f, -3},
		{std::numeric_limits<float>::quiet_NaN(), 0},
		{1e20f, 2147483520},
		{-std::numeric_limits<float>::infinity(), 0},
	};
	g_sModelIndexSmoke = 13;
	for (const Case &c : cases)
	{
		ClearTempEntArrivals();
		UTIL_SpritePuff(Vector(1, 2, 3), 0.5f, c.m_flRate);
		const std::vector<tempentarrival_t> arrivals = TempEntArrivalsOf("Sprite");
		ASSERT_EQ(arrivals.size(), 1u);
		const tempentarrival_t &sprite = arrivals[0];
		// The puff's frame rate goes where the sprite's brightness does.
		EXPECT_EQ(sprite.NumberOf("m_nBrightness"), c.m_nRate) << c.m_flRate;
		EXPECT_EQ(sprite.VectorOf("m_vecOrigin"), Vector(1, 2, 3));
		EXPECT_EQ(sprite.NumberOf("m_fScale"), 0.5f);
		EXPECT_EQ(sprite.NumberOf("m_nModelIndex"), 13);
	}
}

TEST(ClientEffectUtilTest, TheWaterSurfaceSearchEndsFarFromTheOrigin)
{
	// Out here neighbouring floats lie far more than a unit apart.
	const float low = 1e30f;
	// Two steps up from low leaves exactly one float between the ends. Near 1e30 neighbours are
	// about 7.6e22 apart, so a search that only stopped once the gap was under a unit would never
	// finish.
	const float high = std::nextafter(std::nextafter(low, 2e30f), 2e30f);
	int probes = 0;
	const float level = WaterLevelBetween(low, high, [&](float z) {
		++probes;
		// Only low itself counts as under water, so the surface lies between low and the next
		// float up.
		return z <= low;
	});
	EXPECT_TRUE(level == low || level == high);
	// The bound on probes catches a search that keeps halving a gap which can no longer shrink.
	EXPECT_LT(probes, 10);
}
TEST_F(ClientEffectUtilWorldTest, AnImpactShowsOnlyWhereATraceHitAnEntityThatTakesIt)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bEntity;
		float m_flFraction;
		int m_nSurfaceFlags;
		const char *m_pszCustom;
		const char *m_pszName;
	};
	// A null expected name means that no effect may be sent. The last four rows each spoil one
	// condition of the plain wall hit: the fraction, the entity or the surface flags.
	const Case cases[] = {
		{"a wall", true, 0.5f, 0, nullptr, "Impact"},
		{"a custom impact", true, 0.5f, 0, "KnifeSlash", "KnifeSlash"},
		{"nothing hit", true, 1.0f, 0, nullptr, nullptr},
		{"no entity", false, 0.5f, 0, nullptr, nullptr},
		{"the sky", true, 0.5f, 0x4, nullptr, nullptr},
		{"a surface that takes no decals", true, 0.5f, 0x80, nullptr, nullptr},
	};
	C_BaseEntity *pWall = Networked(4);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		ClearDispatchedEffects();
		traceresult_t trace;
		trace.m_vecStartPos = Vector(0, 0, 0);
		trace.m_vecEndPos = Vector(10, 0, 0);
		trace.m_flFraction = c.m_flFraction;
		trace.m_nSurfaceFlags = static_cast<uint16_t>(c.m_nSurfaceFlags);
		// The trace declares its own entity pointer type, so the client entity is passed through a
		// cast; the index check below shows that the same entity comes out.
		trace.m_pEntity = c.m_bEntity ? reinterpret_cast<decltype(trace.m_pEntity)>(pWall) : nullptr;
		UTIL_ImpactTrace(&trace, 0x2, c.m_pszCustom);
		if (!c.m_pszName)
		{
			EXPECT_TRUE(DispatchedEffects().empty());
			// There is no record to look at in these cases, so the checks on element 0 have to be
			// skipped.
			continue;
		}
		ASSERT_EQ(DispatchedEffects().size(), 1u);
		EXPECT_EQ(DispatchedEffects()[0].m_strName, c.m_pszName);
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_nEntIndex, 4);
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_nDamageType, 0x2);
	}
	ClearDispatchedEffects();
}
} // namespace
