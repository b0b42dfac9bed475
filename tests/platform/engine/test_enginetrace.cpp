// The trace service through "EngineTraceServer003": lines and swept boxes against
// the world's brushes and against entities' boxes and brush models, point
// contents, filters and counters.
#include "support/testentity.h"
#include "tracefixture.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/itracefilter.h"
#include "ostrum1/interface/interface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Traces lines and boxes through a small level and compares fractions, planes, contents and hit
// entities with values worked out from the level's numbers. The fixture loads the level and names
// m_World as the world's entity; tests then place entities, link them to the partition and trace
// through the service. Traces stop this distance short of a surface, so expected fractions have
// the form (distance - EPSILON) / length. The last test loads a level of its own for water volumes
// and takes it out again at the end.
constexpr float EPSILON = 0.03125f;

// The expected numbers in the tests come from these brushes: floor top at z 0, sky underside at z
// 256, wall face at x 256 and water top at z 64. The ramp is a box cut by the plane -0.5x + z =
// 128, so its top rises from z 0 at x = -256 to 64 at x = -128. The door is written in world
// coordinates around its origin.
const char *const LEVEL = "{ \"classname\" \"worldspawn\"\n"
						  "  { box ( -512 -512 -16 ) ( 512 512 0 ) surface \"stone/floor\" }\n"
						  "  { box ( -512 -512 256 ) ( 512 512 272 ) surface \"sky\" flags sky }\n"
						  "  { box ( 256 -512 0 ) ( 272 512 256 ) surface \"stone/wall\" }\n"
						  "  { box ( -256 -64 0 ) ( -128 64 64 ) plane ( -0.5 0 1 ) 128 \"ramp\" }\n"
						  "  { box ( 100 -50 0 ) ( 200 50 64 ) contents water surface \"water\" }\n"
						  "}\n"
						  "{ \"classname\" \"func_door\" \"origin\" \"0 300 0\"\n"
						  "  { box ( -40 296 0 ) ( 40 304 100 ) surface \"door\" }\n"
						  "}\n";

// Accepts every entity but the refused one, whatever the contents mask; a null pRefused lets all
// real entities through. The trace type decides whether the world, the entities or both are tried.
class TraceFilter : public ITraceFilter
{
public:
	TraceFilter(TraceType_t type, IHandleEntity *pRefused) : m_nType(type), m_pRefused(pRefused) {}
	bool ShouldHitEntity(IHandleEntity *pEntity, int) override { return pEntity != m_pRefused; }
	TraceType_t GetTraceType() const override { return m_nType; }

private:
	TraceType_t m_nType;
	IHandleEntity *m_pRefused;
};

class EngineTraceTest : public CTraceFixture
{
protected:
	void SetUp() override
	{
		LoadLevel(LEVEL);
		// Hits on world brushes are reported with this entity, which the tests compare against.
		// Its own box is empty, because the brushes come from the loaded level.
		HostLevel().SetWorldEntity(&m_World);
	}

	CTestEntity m_World{SOLIDTYPE_BRUSH, Vector(0, 0, 0), Vector(0, 0, 0)};
};

TEST_F(EngineTraceTest, LinesStopOnWorldBrushesWithTheirPlaneAndSurface)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecStart;
		Vector m_vecEnd;
		unsigned int m_nMask;
		float m_flHitDistance; // along the line, to the surface
		Vector m_vecNormal;
		float m_flDist;
		const char *m_pszSurface;
		int m_nSurfaceFlags;
		int m_nContents;
	};
	// A plane's distance is its normal times a point on the surface, so faces that look down or
	// back have negative ones: the wall at x 256 with normal -x gives -256. The water line is 90
	// long and meets the top at z 64 after 36.
	const Case cases[] = {
		{"floor", Vector(0, 0, 100), Vector(0, 0, -100), MASK_MOVE_SOLID, 100, Vector(0, 0, 1), 0, "stone/floor", 0, 1},
		{"sky", Vector(0, 0, 100), Vector(0, 0, 300), MASK_MOVE_SOLID, 156, Vector(0, 0, -1), -256, "sky", SURF_SKY, 1},
		{"wall", Vector(0, 0, 10), Vector(300, 0, 10), MASK_MOVE_SOLID, 256, Vector(-1, 0, 0), -256, "stone/wall", 0, 1},
		{"water for liquids", Vector(150, 0, 100), Vector(150, 0, 10), MASK_LIQUID, 36, Vector(0, 0, 1), 64, "water", 0,
		 CONTENTS_WATER},
	};
	for (const Case &c : cases)
	{
		traceresult_t trace = Line(c.m_vecStart, c.m_vecEnd, c.m_nMask);
		float length = (c.m_vecEnd - c.m_vecStart).Length();
		// For the floor this is (100 - 0.03125) / 200, about 0.49984.
		EXPECT_FLOAT_EQ(trace.m_flFraction, (c.m_flHitDistance - EPSILON) / length) << c.m_pszWhat;
		Vector expectedEnd = c.m_vecStart + (c.m_vecEnd - c.m_vecStart) * trace.m_flFraction;
		EXPECT_EQ(trace.m_vecStartPos, c.m_vecStart) << c.m_pszWhat;
		EXPECT_EQ(trace.m_vecEndPos, expectedEnd) << c.m_pszWhat;
		EXPECT_EQ(trace.m_Plane.m_vecNormal, c.m_vecNormal) << c.m_pszWhat;
		EXPECT_FLOAT_EQ(trace.m_Plane.m_flDist, c.m_flDist) << c.m_pszWhat;
		// Planes square to an axis have type 0, 1 or 2 for x, y or z; the slanted ramp below has
		// type 3.
		EXPECT_EQ(trace.m_Plane.m_nType, c.m_vecNormal.x != 0 ? 0 : (c.m_vecNormal.y != 0 ? 1 : 2)) << c.m_pszWhat;
		EXPECT_EQ(trace.m_Plane.m_nSignBits, PlaneSignBits(trace.m_Plane)) << c.m_pszWhat;
		EXPECT_STREQ(trace.m_pszSurfaceName, c.m_pszSurface) << c.m_pszWhat;
		EXPECT_EQ(trace.m_nSurfaceFlags, c.m_nSurfaceFlags) << c.m_pszWhat;
		EXPECT_EQ(trace.m_nContents, c.m_nContents) << c.m_pszWhat;
		EXPECT_EQ(trace.m_pEntity, m_World.AsBaseEntity()) << c.m_pszWhat;
		EXPECT_FALSE(trace.m_bStartSolid || trace.m_bAllSolid) << c.m_pszWhat;
	}

	traceresult_t throughWater = Line(Vector(150, 0, 100), Vector(150, 0, 10));
	EXPECT_EQ(throughWater.m_flFraction, 1.0f) << "solid masks pass through water";
	EXPECT_EQ(throughWater.m_pEntity, nullptr);
	EXPECT_STREQ(throughWater.m_pszSurfaceName, "**empty**");
	EXPECT_EQ(throughWater.m_vecEndPos, Vector(150, 0, 10));
}

TEST_F(EngineTraceTest, SlantedPlanesAndSweptBoxes)
{
	// The plane (-0.5 0 1) is brought to unit length by dividing by the square root of 1.25, which
	// gives a normal of about (-0.447, 0, 0.894).
	traceresult_t ramp = Line(Vector(-160, 0, 100), Vector(-160, 0, -50));
	EXPECT_NEAR(ramp.m_Plane.m_vecNormal.x, -0.5f / std::sqrt(1.25f), 1e-5f);
	EXPECT_NEAR(ramp.m_Plane.m_vecNormal.z, 1.0f / std::sqrt(1.25f), 1e-5f);
	EXPECT_EQ(ramp.m_Plane.m_nType, 3);
	EXPECT_STREQ(ramp.m_pszSurfaceName, "ramp");
	// The ramp stands 48 high at x = -160; the stop is a little above it.
	EXPECT_GT(ramp.m_vecEndPos.z, 48.0f);
	// The gap is kept along the normal, so straight down it is longer than EPSILON: 0.03125 /
	// 0.894 is about 0.035, still under the limit of 0.0625.
	EXPECT_LT(ramp.m_vecEndPos.z, 48.0f + 2 * EPSILON);

	// The box reaches from the position up to 72 above it, so its centre is 36 higher than the
	// points passed in. The checks on start and end would be off by that much if the centre leaked
	// out.
	const Vector mins(-16, -16, 0), maxs(16, 16, 72);
	traceresult_t fall = Hull(Vector(0, 0, 10), Vector(0, 0, -10), mins, maxs);
	EXPECT_FLOAT_EQ(fall.m_flFraction, (10 - EPSILON) / 20);
	EXPECT_FLOAT_EQ(fall.m_vecEndPos.z, EPSILON) << "end positions are the caller's, not the box centre";
	EXPECT_EQ(fall.m_vecStartPos, Vector(0, 0, 10));

	traceresult_t walk = Hull(Vector(0, 0, 10), Vector(300, 0, 10), mins, maxs);
	// The front face runs 16 ahead of the position, so it meets the wall at 256 when the position
	// is at 240.
	EXPECT_FLOAT_EQ(walk.m_vecEndPos.x, 256 - 16 - EPSILON);
}

TEST_F(EngineTraceTest, StartAndAllSolidInTheWorld)
{
	// The start is inside the wall (256 to 272) and the line leaves it at x 256, after 8 of its
	// 264 units. Nothing else lies on the way to x 0, hence the full fraction.
	traceresult_t leaving = Line(Vector(264, 0, 10), Vector(0, 0, 10));
	EXPECT_TRUE(leaving.m_bStartSolid);
	EXPECT_FALSE(leaving.m_bAllSolid);
	EXPECT_EQ(leaving.m_flFraction, 1.0f) << "a trace that leaves world brushes goes on";
	EXPECT_FLOAT_EQ(leaving.m_flFractionLeftSolid, (8 - EPSILON) / 264) << "left a little early, on the safe side";
	EXPECT_EQ(leaving.m_nContents, CONTENTS_SOLID);

	// Both ends lie between 256 and 272, so the line never leaves the wall: the fraction is 0 and
	// the end is the start.
	traceresult_t inside = Line(Vector(260, 0, 10), Vector(268, 0, 10));
	EXPECT_TRUE(inside.m_bStartSolid);
	EXPECT_TRUE(inside.m_bAllSolid);
	EXPECT_EQ(inside.m_flFraction, 0.0f);
	EXPECT_EQ(inside.m_vecEndPos, Vector(260, 0, 10));
	EXPECT_EQ(inside.m_nContents, CONTENTS_SOLID);
	EXPECT_EQ(inside.m_pEntity, m_World.AsBaseEntity());
}

TEST_F(EngineTraceTest, BoxEntities)
{
	struct Case
	{
		const char *m_pszWhat;
		SolidType_t m_nSolid;
		Vector m_vecMins;
		Vector m_vecMaxs;
		float m_flYaw;
		Vector m_vecStart;
		Vector m_vecEnd;
		float m_flHalfHull;
		// Expected: the fraction (-1: none, 0 for a start inside), start-solid and all-solid.
		float m_flFraction;
		bool m_bStartSolid;
		bool m_bAllSolid;
	};
	// The entity stands at (0, -200, 150); lines run along +y.
	const Vector a(0, -300, 150), b(0, -100, 150), inside(0, -200, 150);
	const Vector box(10, 10, 10), plank(30, 2, 10);
	// The near face decides each fraction. The box's is at y = -210, 90 from the start, and a hull
	// of half size 4 touches it 4 sooner, after 86. The plank is 2 deep along y when straight,
	// giving 98, and 30 when turned by 90 degrees, giving 70. Unlike a world brush, an entity that
	// the line starts inside and then leaves still stops it at fraction 0.
	const Case cases[] = {
		{"line", SOLIDTYPE_BOX, -box, box, 0, a, b, 0, (90 - EPSILON) / 200, false, false},
		{"hull", SOLIDTYPE_BOX, -box, box, 0, a, b, 4, (86 - EPSILON) / 200, false, false},
		{"miss", SOLIDTYPE_BOX, -box, box, 0, a + Vector(0, 0, 50), b + Vector(0, 0, 50), 0, 1, false, false},
		{"start inside", SOLIDTYPE_BOX, -box, box, 0, inside, b, 0, 0, true, false},
		{"all inside", SOLIDTYPE_BOX, -box, box, 0, inside, inside + Vector(0, 1, 0), 0, 0, true, true},
		{"oriented box turned", SOLIDTYPE_ORIENTED_BOX, -plank, plank, 90, a, b, 0, (70 - EPSILON) / 200, false, false},
		{"oriented box straight", SOLIDTYPE_ORIENTED_BOX, -plank, plank, 0, a, b, 0, (98 - EPSILON) / 200, false, false},
		{"axis-aligned box ignores angles", SOLIDTYPE_BOX, -plank, plank, 90, a, b, 0, (98 - EPSILON) / 200, false,
		 false},
		{"not solid", SOLIDTYPE_NONE, -box, box, 0, a, b, 0, 1, false, false},
	};
	for (const Case &c : cases)
	{
		CTestEntity entity(c.m_nSolid, c.m_vecMins, c.m_vecMaxs);
		// The placement is set before Link, so that the entity enters the partition where the
		// lines expect it.
		entity.m_vecOrigin = inside;
		entity.m_angAngles = QAngle(0, c.m_flYaw, 0);
		entity.Link(m_pPartition);
		Vector half(c.m_flHalfHull, c.m_flHalfHull, c.m_flHalfHull);
		traceresult_t trace = c.m_flHalfHull > 0 ? Hull(c.m_vecStart, c.m_vecEnd, -half, half)
												 : Line(c.m_vecStart, c.m_vecEnd);
		EXPECT_NEAR(trace.m_flFraction, c.m_flFraction, 1e-5f) << c.m_pszWhat;
		EXPECT_EQ(trace.m_bStartSolid, c.m_bStartSolid) << c.m_pszWhat;
		EXPECT_EQ(trace.m_bAllSolid, c.m_bAllSolid) << c.m_pszWhat;
		// A start inside has fraction 0 and therefore counts as a hit, with entity and contents
		// filled in; only its plane and surface go unchecked.
		bool hit = c.m_flFraction < 1;
		EXPECT_EQ(trace.m_pEntity, hit ? entity.AsBaseEntity() : nullptr) << c.m_pszWhat;
		EXPECT_EQ(trace.m_nContents, hit ? CONTENTS_SOLID : 0) << c.m_pszWhat;
		if (hit && !c.m_bStartSolid)
		{
			EXPECT_NEAR(trace.m_Plane.m_vecNormal.y, -1.0f, 1e-5f) << c.m_pszWhat;
			// The plane lies on the entity's face, not where the hull's centre stops. For the hull
			// case the centre ends near y = -214.03, so 214.03 - 4 gives 210.03 against a true
			// distance of 210; the tolerance covers the gap of EPSILON.
			EXPECT_NEAR(trace.m_Plane.m_flDist, -trace.m_vecEndPos.y - c.m_flHalfHull, 0.05f) << c.m_pszWhat;
			EXPECT_STREQ(trace.m_pszSurfaceName, "**studio**") << c.m_pszWhat;
			EXPECT_EQ(trace.m_nContents, CONTENTS_SOLID) << c.m_pszWhat;
		}
	}
}

// The partition hands entities to the trace nearest first and leaves out those
// beyond the nearest hit so far: the result must be the nearest of all.
TEST_F(EngineTraceTest, TracesAmongManyEntitiesFindTheNearestHitOfAll)
{
	// The fixed seed gives the same layout and rays on each run, so a failing index can be traced
	// again.
	std::mt19937 random(5);
	std::uniform_real_distribution<float> across(-480.0f, 480.0f);
	std::uniform_real_distribution<float> height(8.0f, 240.0f);
	std::uniform_real_distribution<float> size(2.0f, 24.0f);
	std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
	std::vector<std::unique_ptr<CTestEntity>> entities;
	for (int i = 0; i < 300; ++i)
	{
		Vector half(size(random), size(random), size(random));
		// Every third entity is an oriented box, for which the yaw set below matters; the others
		// ignore it.
		SolidType_t solid = i % 3 == 0 ? SOLIDTYPE_ORIENTED_BOX : SOLIDTYPE_BOX;
		entities.push_back(std::make_unique<CTestEntity>(solid, -half, half));
		entities.back()->m_vecOrigin = Vector(across(random), across(random), height(random));
		entities.back()->m_angAngles = QAngle(0.0f, yaw(random), 0.0f);
		entities.back()->Link(m_pPartition);
	}

	// ClipRayToEntity below never sees the world, so the world is kept out of TraceRay too;
	// otherwise a wall in front of an entity would make the two answers differ.
	TraceFilter entitiesOnly(TRACETYPE_ENTITIES_ONLY, nullptr);
	int hits = 0;
	for (int i = 0; i < 300; ++i)
	{
		raydesc_t ray;
		Vector start(across(random), across(random), height(random));
		Vector end(across(random), across(random), height(random));
		// Odd rays are lines, even ones sweep a box 16 units wide.
		if (i % 2)
			ray.Init(start, end);
		else
			ray.Init(start, end, Vector(-8, -8, -8), Vector(8, 8, 8));
		traceresult_t trace;
		m_pTrace->TraceRay(ray, MASK_MOVE_SOLID, &entitiesOnly, &trace);

		traceresult_t nearest;
		// These are the values of a trace that hits nothing, so a ray that misses all entities is
		// compared as well.
		nearest.m_flFraction = 1.0f;
		nearest.m_pEntity = nullptr;
		bool startSolid = false;
		for (const auto &pEntity : entities)
		{
			traceresult_t one;
			m_pTrace->ClipRayToEntity(ray, MASK_MOVE_SOLID, pEntity.get(), &one);
			startSolid = startSolid || one.m_bStartSolid;
			if (one.m_pEntity && one.m_flFraction < nearest.m_flFraction)
				nearest = one;
		}
		// For a ray that starts inside an entity only the flag is compared. Such hits have
		// fraction 0, so overlapping entities tie and there is no single nearest one to expect.
		if (startSolid)
		{
			EXPECT_TRUE(trace.m_bStartSolid) << i;
			continue;
		}
		// The comparison is exact: for the same ray and entity, the full trace and the single clip
		// must arrive at the same number.
		EXPECT_EQ(trace.m_flFraction, nearest.m_flFraction) << i;
		EXPECT_EQ(trace.m_pEntity, nearest.m_pEntity) << i;
		hits += nearest.m_pEntity != nullptr;
	}
	// Guards against a run in which nearly every ray misses or starts inside something, which
	// would pass the checks above without testing much.
	EXPECT_GT(hits, 100);
}

TEST_F(EngineTraceTest, FiltersTraceTypesHidingAndTheEntitysOwnTest)
{
	CTestEntity entity(SOLIDTYPE_BOX, Vector(-10, -10, -10), Vector(10, 10, 10));
	entity.m_vecOrigin = Vector(0, 0, 50);
	entity.Link(m_pPartition);
	const Vector above(0, 0, 100), below(0, 0, -100);

	TraceFilter refuse(TRACETYPE_EVERYTHING, &entity);
	// The box covers z 40 to 60, in the way of the line from 100 to -100. With it refused the line
	// goes on to the floor.
	EXPECT_EQ(Line(above, below, MASK_MOVE_SOLID, &refuse).m_pEntity, m_World.AsBaseEntity());
	TraceFilter worldOnly(TRACETYPE_WORLD_ONLY, nullptr);
	EXPECT_EQ(Line(above, below, MASK_MOVE_SOLID, &worldOnly).m_pEntity, m_World.AsBaseEntity());
	TraceFilter entitiesOnly(TRACETYPE_ENTITIES_ONLY, nullptr);
	EXPECT_EQ(Line(above, below, MASK_MOVE_SOLID, &entitiesOnly).m_pEntity, entity.AsBaseEntity());
	// This line starts at z 30, below the box, and crosses the floor; with entities only, the
	// floor does not stop it.
	EXPECT_EQ(Line(Vector(0, 0, 30), below, MASK_MOVE_SOLID, &entitiesOnly).m_flFraction, 1.0f);

	bool wasHidden = m_pPartition->HideElement(entity.PartitionHandle());
	EXPECT_EQ(Line(above, below).m_pEntity, m_World.AsBaseEntity()) << "hidden entities are not hit";
	// HideElement's result goes back into UnhideElement, so the two calls belong together as a
	// pair.
	m_pPartition->UnhideElement(entity.PartitionHandle(), wasHidden);
	EXPECT_EQ(Line(above, below).m_pEntity, entity.AsBaseEntity());

	// Lines (not boxes) ask the entity itself when it says so.
	entity.m_nSolidFlags = SOLIDFLAG_CUSTOM_RAY_TEST;
	entity.m_CustomTest = [](const raydesc_t &, unsigned int, traceresult_t &trace) {
		// The box itself would give (40 - EPSILON) / 200, about 0.2, so 0.25 can come only from
		// this callback. It sets no entity, yet the trace is expected to name the one that was
		// asked.
		trace.m_flFraction = 0.25f;
		trace.m_nHitGroup = 3;
		return true;
	};
	traceresult_t custom = Line(above, below);
	EXPECT_EQ(custom.m_flFraction, 0.25f);
	EXPECT_EQ(custom.m_nHitGroup, 3);
	EXPECT_EQ(custom.m_pEntity, entity.AsBaseEntity());
	// The swept box ignores the custom test and meets the real one: its half size of 1 puts the
	// contact at z 61, 39 below the start.
	EXPECT_NEAR(Hull(above, below, Vector(-1, -1, -1), Vector(1, 1, 1)).m_flFraction, (39 - EPSILON) / 200, 1e-5f);
}

TEST_F(EngineTraceTest, BrushEntitiesCollideByTheirModelAndGiveContents)
{
	const modeldata_t *pDoor = HostLevel().Models().Get(HostLevel().Models().FindIndex("*1"));
	ASSERT_NE(pDoor, nullptr);
	// The model's bounds are relative to the door's origin, so the origin from the level text has
	// to be set on the entity as well.
	CTestEntity door(SOLIDTYPE_BRUSH, pDoor->m_vecMins, pDoor->m_vecMaxs);
	door.m_pModel = pDoor;
	door.m_vecOrigin = Vector(0, 300, 0);
	const Vector inDoor(0, 300, 50);
	EXPECT_EQ(m_pTrace->GetPointContents(inDoor), 0) << "not in the partition yet";
	door.Link(m_pPartition);
	EXPECT_EQ(m_pTrace->GetPointContents(inDoor), CONTENTS_SOLID);
	EXPECT_EQ(m_pTrace->GetPointContents(Vector(150, 0, 30)), CONTENTS_WATER);
	EXPECT_EQ(m_pTrace->GetPointContents(Vector(0, 0, -8)), CONTENTS_SOLID);
	EXPECT_EQ(m_pTrace->GetPointContents(Vector(0, 0, 8)), 0);

	traceresult_t closed = Line(Vector(-100, 300, 50), Vector(100, 300, 50));
	// The closed door reaches from x -40 to 40, so the line from -100 meets it after 60 units.
	EXPECT_FLOAT_EQ(closed.m_flFraction, (60 - EPSILON) / 200);
	EXPECT_STREQ(closed.m_pszSurfaceName, "door");
	EXPECT_EQ(closed.m_Plane.m_vecNormal, Vector(-1, 0, 0));
	EXPECT_FLOAT_EQ(closed.m_Plane.m_flDist, 40);

	door.m_angAngles = QAngle(0, 90, 0);
	// The entity is linked again after its angles change, as the turned door takes up different
	// space. Now its thickness of 8 lies along x, so the near face is at -4, 96 from the start.
	door.Link(m_pPartition);
	traceresult_t turned = Line(Vector(-100, 300, 50), Vector(100, 300, 50));
	EXPECT_NEAR(turned.m_flFraction, (96 - EPSILON) / 200, 1e-5f);
	EXPECT_NEAR(turned.m_Plane.m_vecNormal.x, -1.0f, 1e-5f);
	EXPECT_NEAR(turned.m_Plane.m_flDist, 4.0f, 1e-3f);
	EXPECT_EQ(m_pTrace->GetPointContents(Vector(20, 300, 50)), 0) << "the turned door no longer reaches x = 20";

	traceresult_t clip;
	raydesc_t ray;
	ray.Init(Vector(-100, 300, 50), Vector(100, 300, 50));
	m_pTrace->ClipRayToEntity(ray, 0xFFFFFFFF, &door, &clip);
	EXPECT_NEAR(clip.m_flFraction, (96 - EPSILON) / 200, 1e-5f);
	EXPECT_EQ(clip.m_pEntity, door.AsBaseEntity());
	// At y 0 this ray is far from the door at y 300 but runs straight through the floor.
	ray.Init(Vector(0, 0, 100), Vector(0, 0, -100));
	m_pTrace->ClipRayToEntity(ray, 0xFFFFFFFF, &door, &clip);
	EXPECT_EQ(clip.m_flFraction, 1.0f) << "only the one entity, not the world";
}

TEST_F(EngineTraceTest, SweepingACollideableUsesItsBoxAtTheAngles)
{
	CTestEntity crate(SOLIDTYPE_ORIENTED_BOX, Vector(-16, -16, 0), Vector(16, 16, 32));
	traceresult_t trace;
	// The crate is never linked; its box and the angles passed here are all the sweep uses. Turned
	// by 45 degrees, the square of half size 16 reaches 16 times the square root of 2, about
	// 22.63, ahead, so it stops near x 233.34.
	m_pTrace->SweepCollideable(&crate, Vector(0, 0, 10), Vector(300, 0, 10), QAngle(0, 45, 0), MASK_MOVE_SOLID,
							   nullptr, &trace);
	EXPECT_NEAR(trace.m_vecEndPos.x, 256 - 16 * std::sqrt(2.0f) - EPSILON, 1e-3f);
	EXPECT_EQ(trace.m_vecStartPos, Vector(0, 0, 10));
}

TEST_F(EngineTraceTest, CountersCountAndClear)
{
	// Reading with true returns the count and then sets it to 0, which drops whatever earlier
	// traces left behind.
	for (int i = 0; i < 3; ++i)
		m_pTrace->GetStatByIndex(i, true);
	Line(Vector(0, 0, 100), Vector(0, 0, -100));
	Line(Vector(0, 0, 100), Vector(0, 0, 50));
	m_pTrace->GetPointContents(Vector(0, 0, 8));
	EXPECT_EQ(m_pTrace->GetStatByIndex(TRACE_STAT_COUNTER_TRACERAY, false), 2);
	EXPECT_EQ(m_pTrace->GetStatByIndex(TRACE_STAT_COUNTER_TRACERAY, true), 2);
	EXPECT_EQ(m_pTrace->GetStatByIndex(TRACE_STAT_COUNTER_TRACERAY, false), 0);
	EXPECT_EQ(m_pTrace->GetStatByIndex(TRACE_STAT_COUNTER_POINTCONTENTS, true), 1);
	// The two lines and the one point query each add one here, even the line that ends in the air
	// at z 50.
	EXPECT_EQ(m_pTrace->GetStatByIndex(TRACE_STAT_COUNTER_ENUMERATE, true), 3);
	// An index with no counter answers 0.
	EXPECT_EQ(m_pTrace->GetStatByIndex(7, true), 0);
}
// A water volume is a brush entity whose brushes join the world: the game
// receives no entity for it and no brush model, and point contents answer water
// inside it, slime where a second brush adds it, and nothing just outside.
TEST(WaterVolumeTest, PointContentsAnswerWaterInsideTheVolume)
{
	// The slime brush lies in a corner of the larger water brush, so points there are inside both.
	const char *const text = "{ \"classname\" \"worldspawn\"\n"
							 "  { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
							 "}\n"
							 "{ \"classname\" \"func_water_volume\"\n"
							 "  { box ( 0 0 0 ) ( 128 128 64 ) contents water }\n"
							 "  { box ( 0 0 0 ) ( 32 32 16 ) contents water slime }\n"
							 "}\n"
							 "{ \"classname\" \"func_door\"\n"
							 "  { box ( 300 0 0 ) ( 310 8 8 ) }\n"
							 "}\n";
	auto *pTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pTrace, nullptr);
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("t", text, error);
	ASSERT_NE(pLevel, nullptr) << error;
	// Only the door counts as a brush model, although the water volume comes first in the text.
	ASSERT_EQ(pLevel->InlineModels().size(), 1u);
	EXPECT_EQ(pLevel->InlineModels()[0].m_Name, "*1") << "the door is the first brush model";
	EXPECT_EQ(pLevel->EntityText().find("func_water_volume"), std::string::npos);
	// The level is handed over here, so the checks that read pLevel have to come before this line.
	HostLevel().SetLevel(std::move(pLevel));

	struct Case
	{
		Vector m_vecPoint;
		int m_nContents;
	};
	// The outside points are half a unit beyond the top and the side, close enough to show a
	// volume that is slightly too large.
	const Case cases[] = {
		{Vector(64, 64, 32), CONTENTS_WATER},
		{Vector(16, 16, 8), CONTENTS_WATER | CONTENTS_SLIME},
		{Vector(64, 64, 64.5f), 0},
		{Vector(-0.5f, 64, 32), 0},
		{Vector(64, 64, -8), CONTENTS_SOLID},
	};
	for (const Case &c : cases)
		EXPECT_EQ(pTrace->GetPointContents(c.m_vecPoint), c.m_nContents)
			<< c.m_vecPoint.x << " " << c.m_vecPoint.y << " " << c.m_vecPoint.z;

	// The line enters the water at z 64 and ends at z 10, above the floor, so only the water could
	// stop it.
	raydesc_t ray;
	ray.Init(Vector(64, 64, 200), Vector(64, 64, 10));
	traceresult_t trace;
	pTrace->TraceRay(ray, MASK_MOVE_SOLID, nullptr, &trace);
	EXPECT_EQ(trace.m_flFraction, 1.0f) << "solid movers pass through the water";
	// HostLevel() outlives the test, so the level is taken out to keep later tests from tracing
	// against it.
	HostLevel().SetLevel(nullptr);
}
} // namespace
