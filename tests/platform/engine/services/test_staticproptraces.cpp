// The host's traces meet the level's solid static props: each by its model's
// box turned with the prop, nearer than the world behind it, reported as the
// world with the prop's index + 1 as the hitbox; a prop of "solid" "0" or
// without collision and a mask without solid contents pass through, as do
// traces of entities only.
// The client's static-prop service clips a ray to one prop the same way.
#include "../tracefixture.h"
#include "support/tempgamefilesystem.h"

#include "engine/services/staticpropmgrclient.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/itracefilter.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace staticproptracetest
{
// A slab 64 units across and 16 high standing on its origin.
constexpr const char *kTraceSlabModel = "{ \"mins\" \"-32 -32 0\" \"maxs\" \"32 32 16\"\n"
										"\"collision\" \"solid { surfaceprop default box -32 -32 0 32 32 16 }\" }\n";
// The same slab without a collision part.
constexpr const char *kTraceBareModel = "{ \"mins\" \"-32 -32 0\" \"maxs\" \"32 32 16\" }\n";

// A floor at 0; prop 0 is not solid, prop 1 stands at x 100 turned an eighth
// round and raised 8 units, prop 2 has no collision part.
constexpr const char *kTraceSlabLevel =
	"{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
	"{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"origin\" \"-100 0 0\" \"solid\" \"0\" }\n"
	"{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"origin\" \"100 0 8\" \"angles\" \"0 45 0\" }\n"
	"{ \"classname\" \"prop_static\" \"model\" \"models/bare.mdl\" \"origin\" \"0 200 0\" }\n";

// Traces entities only, every one of them.
class CEntitiesOnly final : public ITraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *, int) override { return true; }
	TraceType_t GetTraceType() const override { return TRACETYPE_ENTITIES_ONLY; }
};

class StaticPropTraceTest : public CTraceFixture
{
protected:
	void SetUp() override
	{
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models);
		std::ofstream(models / "slab.mdl") << kTraceSlabModel;
		std::ofstream(models / "bare.mdl") << kTraceBareModel;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		LoadLevel(kTraceSlabLevel);
	}
	void TearDown() override
	{
		CTraceFixture::TearDown();
		HostLevel().SetFileSystem(nullptr);
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace staticproptracetest

using staticproptracetest::StaticPropTraceTest;

TEST_F(StaticPropTraceTest, ADownwardLineStopsOnTheTurnedPropOrTheFloor)
{
	struct Case
	{
		float m_flX;
		float m_flY;
		// The height the line stops at; the hitbox it reports (0: the world's own).
		float m_flStop;
		int m_nHitbox;
	};
	// The prop's corners lie 32 x sqrt 2 out along the axes from x 100.
	const float flReach = 32.0f * std::sqrt(2.0f);
	const Case cases[] = {
		{100.0f, 0.0f, 24.0f, 2},
		{100.0f + flReach - 2.0f, 0.0f, 24.0f, 2},
		// Inside the unturned box's corner, outside the turned one.
		{128.0f, 28.0f, 0.0f, 0},
		{100.0f + flReach + 2.0f, 0.0f, 0.0f, 0},
		// The prop that is not solid, and the one without collision.
		{-100.0f, 0.0f, 0.0f, 0},
		{0.0f, 200.0f, 0.0f, 0},
	};
	for (const Case &c : cases)
	{
		const traceresult_t trace = Line(Vector(c.m_flX, c.m_flY, 100.0f), Vector(c.m_flX, c.m_flY, -8.0f));
		EXPECT_LT(trace.m_flFraction, 1.0f) << c.m_flX << " " << c.m_flY;
		EXPECT_NEAR(trace.m_vecEndPos.z, c.m_flStop, 0.1f) << c.m_flX << " " << c.m_flY;
		EXPECT_EQ(trace.m_nHitbox, c.m_nHitbox) << c.m_flX << " " << c.m_flY;
		if (c.m_nHitbox)
		{
			EXPECT_NEAR(trace.m_Plane.m_vecNormal.z, 1.0f, 1e-4f);
		}
	}
}

TEST_F(StaticPropTraceTest, ASideLineMeetsTheTurnedFaceAndTheClientTracesTheSame)
{
	auto *pClientTrace =
		static_cast<IEngineTraceClient *>(CreateInterface(ENGINETRACECLIENT_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pClientTrace, nullptr);
	raydesc_t ray;
	ray.Init(Vector(0, 0, 16), Vector(200, 0, 16));
	traceresult_t clientTrace;
	pClientTrace->TraceRay(ray, MASK_MOVE_SOLID, nullptr, &clientTrace);
	const traceresult_t serverTrace = Line(Vector(0, 0, 16), Vector(200, 0, 16), MASK_MOVE_SOLID);
	const traceresult_t *const traces[] = {&serverTrace, &clientTrace};
	for (const traceresult_t *pTrace : traces)
	{
		EXPECT_EQ(pTrace->m_nHitbox, 2);
		EXPECT_NEAR(pTrace->m_vecEndPos.x, 100.0f - 32.0f * std::sqrt(2.0f), 0.1f);
		EXPECT_NEAR(pTrace->m_Plane.m_vecNormal.x, -std::sqrt(0.5f), 1e-3f);
		EXPECT_FALSE(pTrace->m_bStartSolid);
	}
}

TEST_F(StaticPropTraceTest, NonSolidMasksAndEntityTracesPassThroughAndAStartInsideIsSolid)
{
	const Vector above(100, 0, 100);
	const Vector below(100, 0, 4);
	EXPECT_EQ(Line(above, below, CONTENTS_WATER).m_flFraction, 1.0f);
	staticproptracetest::CEntitiesOnly entitiesOnly;
	EXPECT_EQ(Line(above, below, MASK_MOVE_SOLID, &entitiesOnly).m_flFraction, 1.0f);
	const traceresult_t inside = Line(Vector(100, 0, 16), Vector(100, 0, 100), MASK_MOVE_SOLID);
	EXPECT_TRUE(inside.m_bStartSolid);
	EXPECT_EQ(inside.m_flFraction, 0.0f);
	EXPECT_EQ(inside.m_nHitbox, 2);
}

TEST_F(StaticPropTraceTest, TheClientServiceClipsARayToOnePropAndLeavesTheTraceOnAMiss)
{
	raydesc_t ray;
	ray.Init(Vector(100, 0, 100), Vector(100, 0, -8));
	struct Case
	{
		int m_nProp;
		bool m_bHit;
	};
	// Prop 0 is not solid, prop 2 has no collision; there is no prop 3 nor -1.
	const Case cases[] = {{1, true}, {0, false}, {2, false}, {3, false}, {-1, false}};
	for (const Case &c : cases)
	{
		traceresult_t trace;
		trace.m_flFraction = 0.5f;
		trace.m_nHitbox = -7;
		StaticPropMgrClient().ClipRayToStaticProp(ray, MASK_MOVE_SOLID, c.m_nProp, trace);
		if (!c.m_bHit)
		{
			EXPECT_EQ(trace.m_flFraction, 0.5f) << c.m_nProp;
			EXPECT_EQ(trace.m_nHitbox, -7) << c.m_nProp;
			continue;
		}
		EXPECT_NEAR(trace.m_vecEndPos.z, 24.0f, 0.1f);
		EXPECT_EQ(trace.m_nHitbox, 2);
		EXPECT_EQ(trace.m_pEntity, nullptr);
	}
	// A ray that passes the prop by misses it.
	traceresult_t trace;
	trace.m_flFraction = 0.5f;
	ray.Init(Vector(0, 0, 100), Vector(0, 0, -8));
	StaticPropMgrClient().ClipRayToStaticProp(ray, MASK_MOVE_SOLID, 1, trace);
	EXPECT_EQ(trace.m_flFraction, 0.5f);
}
