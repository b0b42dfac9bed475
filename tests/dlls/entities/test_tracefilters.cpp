// The trace filters' rules as tables (model kind and solid type against the
// mask, ownership, hierarchy, collision groups), each filter class against the
// same candidates, and the trace helpers over the host's trace service.
#include "leveltracefixture.h"
#include "tempentcapture.h"

#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/physicssupport.h"
#include "qphysics/environment/objectpairhash.h"
#include "interfaces/contents.h"
#include "interfaces/istaticpropmgrserver.h"

namespace
{
class CFilterTestNPC : public CBaseEntity
{
public:
	bool IsNPC() const override { return true; }
};
ENTITY_FACTORY(test_filter_npc, CFilterTestNPC);

// Stands in for the level's static props: one object is a static prop.
class CStaticProps : public IStaticPropMgrServer
{
public:
	// While m_pProp is null, a null handle compares equal and would count as a static prop. The
	// tests that hand a filter a null candidate therefore set m_pProp first.
	bool IsStaticProp(IHandleEntity *pHandleEntity) const override { return pHandleEntity == m_pProp; }
	void CreatePropPhysicsObjects(IPhysicsEnvironment *, IQPhysicsKeyHandler *, void *) override {}
	IHandleEntity *m_pProp = nullptr;
};

// Rules that refuse one pair of collision groups.
class CRefusingRules : public CSingleplayRules
{
public:
	// Both orders of 5 and 7 are spelled out, so the refusal holds whichever side the filter
	// passes first. The base class is not consulted: every other pair is accepted, which keeps the
	// stock rules from influencing a verdict.
	bool ShouldCollide(int group0, int group1) override
	{
		return !((group0 == 5 && group1 == 7) || (group0 == 7 && group1 == 5));
	}
};

class TraceFilterTest : public LevelTraceTest
{
protected:
	// Builds the geometry that the numbers in the helper test depend on: a floor slab whose top is
	// z = 0 and a wall whose near face is x = 256. The func_box is there to give the level a brush
	// model for Brush() to use.
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		LoadLevel("filters", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
							 "  { box ( 256 -512 0 ) ( 272 512 256 ) } }\n"
							 "{ \"classname\" \"func_box\" \"origin\" \"0 0 8\" { box ( -8 -8 0 ) ( 8 8 16 ) } }\n");
		// Both globals point at members of this fixture, so TearDown has to clear them before the
		// fixture object goes away.
		g_pStaticPropMgr = &m_StaticProps;
		g_pPhysicsPairHash = &m_PairHash;
	}
	// Clears the globals before the base teardown, so nothing that runs from there on sees an
	// object belonging to this test. The rules pointer is included because the collision group
	// test aims it at a local variable that has ended by now.
	void TearDown() override
	{
		g_pPhysicsPairHash = nullptr;
		g_pGameRules = nullptr;
		g_pStaticPropMgr = nullptr;
		LevelTraceTest::TearDown();
	}

	// A solid brush entity of the level's brush model "*1".
	CBaseEntity *Brush(const char *pszName = nullptr)
	{
		CBaseEntity *pEntity = Create("entity_blocker", pszName);
		char model[8] = "*1";
		// EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
		// function returning void.
		EXPECT_TRUE(UTIL_SetModel(pEntity, model));
		// Set after the model, so the solid type is the one named here whatever assigning the
		// model did to it.
		pEntity->SetSolid(SOLIDTYPE_BRUSH);
		return pEntity;
	}
	CStaticProps m_StaticProps;
	CObjectPairHash m_PairHash;
};
} // namespace

// A candidate has to pass several separate conditions. A brush model with a brush or physics solid
// counts as world-like and needs no characters bit, while anything else does. On top of that,
// render mode 1 needs the see-through bit and a pusher needs the moveable bit.
TEST_F(TraceFilterTest, StandardRulesWeighModelSolidRenderModeAndMoveTypeAgainstTheMask)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bBrushModel;
		SolidType_t m_nSolid;
		int m_nRenderMode;
		MoveType_t m_nMoveType;
		int m_nMask;
		bool m_bHit;
	};
	// Neighbouring rows mostly differ in one input, so a failure points at one condition. The
	// pusher, for example, is refused with CONTENTS_SOLID alone, accepted once CONTENTS_MOVEABLE
	// is added, and accepted with MASK_MOVE_SOLID. Two rows mismatch model and solid type on
	// purpose: a brush model with a box solid, and a brush solid without a model. Both are
	// refused, so neither property is enough alone.
	const Case cases[] = {
		{"brush, solid brush", true, SOLIDTYPE_BRUSH, 0, MOVETYPE_NONE, CONTENTS_SOLID, true},
		{"brush, solid physics", true, SOLIDTYPE_PHYSICS, 0, MOVETYPE_NONE, CONTENTS_SOLID, true},
		{"brush model with a box solid, no characters bit", true, SOLIDTYPE_BOX, 0, MOVETYPE_NONE, CONTENTS_SOLID,
		 false},
		{"box entity, no characters bit", false, SOLIDTYPE_BOX, 0, MOVETYPE_NONE, CONTENTS_SOLID, false},
		{"box entity, characters bit", false, SOLIDTYPE_BOX, 0, MOVETYPE_NONE, CONTENTS_CREATURE, true},
		{"no model with a brush solid, no characters bit", false, SOLIDTYPE_BRUSH, 0, MOVETYPE_NONE, CONTENTS_SOLID,
		 false},
		{"render mode 1, no see-through bit", true, SOLIDTYPE_BRUSH, 1, MOVETYPE_NONE, CONTENTS_SOLID, false},
		{"render mode 1, see-through bit", true, SOLIDTYPE_BRUSH, 1, MOVETYPE_NONE, CONTENTS_SOLID | CONTENTS_WINDOW,
		 true},
		{"pusher, no moveable bit", true, SOLIDTYPE_BRUSH, 0, MOVETYPE_PUSH, CONTENTS_SOLID, false},
		{"pusher, moveable bit", true, SOLIDTYPE_BRUSH, 0, MOVETYPE_PUSH, CONTENTS_SOLID | CONTENTS_MOVEABLE, true},
		{"pusher, solid mask", true, SOLIDTYPE_BRUSH, 0, MOVETYPE_PUSH, MASK_MOVE_SOLID, true},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = c.m_bBrushModel ? Brush() : Box();
		// Overrides the solid type the helper chose, which is what makes the mismatched rows
		// possible.
		pEntity->SetSolid(c.m_nSolid);
		pEntity->m_nRenderMode = c.m_nRenderMode;
		pEntity->SetMoveType(c.m_nMoveType);
		EXPECT_EQ(StandardFilterRules(pEntity, c.m_nMask), c.m_bHit) << c.m_pszWhat;
	}

	// A box entity fails with this same mask in the table, so acceptance here has to come from the
	// static prop service and not from the solid type.
	CBaseEntity *pProp = Box();
	m_StaticProps.m_pProp = pProp;
	EXPECT_TRUE(StandardFilterRules(pProp, CONTENTS_SOLID)) << "a static prop is accepted";
	// A prop's handle yields no entity even though the object behind it is one here, so code that
	// converts a handle must be ready for null.
	EXPECT_EQ(UTIL_EntityFromHandle(pProp), nullptr);
	EXPECT_TRUE(StandardFilterRules(nullptr, CONTENTS_SOLID)) << "a handle without an entity is accepted";
}

// Ownership is tested in both directions from the pass entity: pOwner owns pPass, and pPass owns
// pOwned. A link between two other entities must not matter, which is what pOwnedByStranger shows.
TEST_F(TraceFilterTest, PassEntitySkipsItselfItsOwnerAndWhatItOwns)
{
	CBaseEntity *pPass = Box();
	CBaseEntity *pOwned = Box();
	CBaseEntity *pOwner = Box();
	CBaseEntity *pStranger = Box();
	CBaseEntity *pOwnedByStranger = Box();
	pOwned->SetOwnerEntity(pPass);
	pPass->SetOwnerEntity(pOwner);
	pOwnedByStranger->SetOwnerEntity(pStranger);
	CBaseEntity *pProp = Box();
	m_StaticProps.m_pProp = pProp;

	struct Case
	{
		const char *m_pszWhat;
		CBaseEntity *m_pCandidate;
		CBaseEntity *m_pPass;
		bool m_bHit;
	};
	const Case cases[] = {
		{"no pass entity, the asker itself", pPass, nullptr, true},
		{"no pass entity, anything", pStranger, nullptr, true},
		{"the pass entity itself", pPass, pPass, false},
		{"owned by the pass entity", pOwned, pPass, false},
		{"the pass entity's owner", pOwner, pPass, false},
		{"a stranger", pStranger, pPass, true},
		{"owned by a stranger", pOwnedByStranger, pPass, true},
		{"a static prop", pProp, pPass, true},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(PassServerEntityFilter(c.m_pCandidate, c.m_pPass), c.m_bHit) << c.m_pszWhat;
		// Group 0 and the full movement mask leave the simple filter no other reason to refuse
		// these boxes, so its answer must equal the bare ownership check for every row. A null
		// pass entity switches that check off.
		CTraceFilterSimple filter(c.m_pPass, 0);
		EXPECT_EQ(filter.ShouldHitEntity(c.m_pCandidate, MASK_MOVE_SOLID), c.m_bHit) << "simple filter: " << c.m_pszWhat;
	}
}

TEST_F(TraceFilterTest, SimpleFilterAsksTheEntityAndTheRulesAboutCollisionGroups)
{
	CRefusingRules rules;
	struct Case
	{
		const char *m_pszWhat;
		int m_nFilterGroup;
		int m_nEntityGroup;
		int m_nMask;
		bool m_bRules;
		bool m_bHit;
	};
	// Group 1 is refused unless the mask carries this bit; the two debris rows differ in nothing
	// else.
	constexpr int DEBRIS_BIT = 0x4000000;
	const Case cases[] = {
		{"plain groups", 0, 0, MASK_MOVE_SOLID, true, true},
		{"debris without its mask bit", 0, 1, MASK_MOVE_SOLID, false, false},
		{"debris with its mask bit", 0, 1, MASK_MOVE_SOLID | DEBRIS_BIT, false, true},
		{"a pair the rules refuse", 5, 7, MASK_MOVE_SOLID, true, false},
		{"the same pair the other way round", 7, 5, MASK_MOVE_SOLID, true, false},
		{"a pair the rules accept", 5, 6, MASK_MOVE_SOLID, true, true},
		{"no rules installed", 5, 7, MASK_MOVE_SOLID, false, true},
	};
	for (const Case &c : cases)
	{
		// Set anew for each row, so no row inherits the previous one's rules. The debris rows run
		// without rules, which proves that their verdict does not come from ShouldCollide. The
		// last row repeats the refused pair 5 and 7 without rules and expects a hit: missing rules
		// mean no objection.
		g_pGameRules = c.m_bRules ? &rules : nullptr;
		CBaseEntity *pEntity = Box();
		pEntity->m_CollisionGroup = c.m_nEntityGroup;
		// No pass entity, so ownership cannot affect the result and only the groups and the mask
		// are weighed.
		CTraceFilterSimple filter(nullptr, c.m_nFilterGroup);
		EXPECT_EQ(filter.ShouldHitEntity(pEntity, c.m_nMask), c.m_bHit) << c.m_pszWhat;
	}
}

TEST_F(TraceFilterTest, EntityFilterSkipsTheWholeHierarchyWhatItOwnsAndExcludedPairs)
{
	CBaseEntity *pRoot = Box();
	CBaseEntity *pTraced = Box();
	CBaseEntity *pSibling = Box();
	CBaseEntity *pChild = Box();
	// pRoot is the parent of pTraced and pSibling, and pTraced is the parent of pChild. The filter
	// has to climb to the root and compare there, since a check of direct links alone would miss
	// the sibling.
	pTraced->SetParent(pRoot);
	pSibling->SetParent(pRoot);
	pChild->SetParent(pTraced);
	CBaseEntity *pOwnedBySibling = Box();
	// This entity has no parent of its own. It is tied to the hierarchy only through its owner, so
	// refusing it takes both an ownership step and a climb to the root.
	pOwnedBySibling->SetOwnerEntity(pSibling);
	CBaseEntity *pStranger = Box();
	CBaseEntity *pExcluded = Box();
	// pExcluded has no parent or owner link to pTraced, which leaves the disabled pair as the one
	// reason to refuse it.
	PhysDisableEntityCollisions(pTraced, pExcluded);

	struct Case
	{
		const char *m_pszWhat;
		CBaseEntity *m_pCandidate;
		bool m_bHit;
	};
	const Case cases[] = {
		{"itself", pTraced, false},		   {"its parent", pRoot, false},
		{"its sibling", pSibling, false},	   {"its child", pChild, false},
		{"owned by its sibling", pOwnedBySibling, false}, {"a stranger", pStranger, true},
		{"an excluded pair", pExcluded, false},
	};
	CTraceFilterEntity filter(pTraced, 0);
	for (const Case &c : cases)
		EXPECT_EQ(filter.ShouldHitEntity(c.m_pCandidate, MASK_MOVE_SOLID), c.m_bHit) << c.m_pszWhat;

	// The plain filter accepted pStranger in the table, so its refusal here comes from the second
	// argument. The pChild check shows that the hierarchy rule still applies as well.
	CTraceFilterEntityIgnoreOther ignoring(pTraced, pStranger, 0);
	EXPECT_FALSE(ignoring.ShouldHitEntity(pStranger, MASK_MOVE_SOLID));
	EXPECT_FALSE(ignoring.ShouldHitEntity(pChild, MASK_MOVE_SOLID));

	// The first argument is the root and the second the entity to be resolved: pOwnedBySibling
	// leads to its owner pSibling and from there to pRoot. A null root matches nothing.
	EXPECT_TRUE(UTIL_EntityHasMatchingRootParent(pRoot, pOwnedBySibling));
	EXPECT_FALSE(UTIL_EntityHasMatchingRootParent(nullptr, pRoot));
	EXPECT_FALSE(UTIL_EntityHasMatchingRootParent(pRoot, pStranger));
}

TEST_F(TraceFilterTest, EachFilterClassAgainstTheSameCandidates)
{
	CBaseEntity *pPass = Box();
	CBaseEntity *pSecond = Box();
	CBaseEntity *pListed = Box();
	CBaseEntity *pSeeThrough = Box();
	// The entity stays a normal solid box, so only the line of sight filter has a reason to skip
	// it.
	pSeeThrough->SetBlocksLOS(false);
	CBaseEntity *pNPC = Box("test_filter_npc");
	CBaseEntity *pWater = Brush();
	pWater->CollisionProp()->AddSolidFlags(SOLIDFLAG_VOLUME_CONTENTS);
	CBaseEntity *pDebris = Box();
	// The simple filter refuses group 1 with MASK_MOVE_SOLID, as the collision group test shows.
	// When the pass filter hits this entity, it has therefore not looked at groups.
	pDebris->m_CollisionGroup = 1;
	CBaseEntity *pProp = Box();
	m_StaticProps.m_pProp = pProp;

	// The table below keeps plain pointers to these filters, so they must stay alive until the
	// loop has finished.
	CTraceFilterSkipTwoEntities skipTwo(pPass, pSecond, 0);
	CTraceFilterLOS los(pPass, 0);
	CTraceFilterNoNPCsOrPlayer noNPCs(pPass, 0);
	CTraceFilterSimpleList list(0);
	list.AddEntityToIgnore(pListed);
	CTracePassFilter pass(pPass);
	CWaterTraceFilter water;

	struct Case
	{
		const char *m_pszWhat;
		ITraceFilter *m_pFilter;
		CBaseEntity *m_pCandidate;
		bool m_bHit;
	};
	// pListed doubles as the ordinary solid entity for the filters that do not list it. The static
	// prop separates two policies: the pass filter accepts it, while the water filter refuses
	// whatever does not resolve to an entity with volume contents, null included.
	const Case cases[] = {
		{"skip two: first", &skipTwo, pPass, false},
		{"skip two: second", &skipTwo, pSecond, false},
		{"skip two: other", &skipTwo, pListed, true},
		{"line of sight: see-through", &los, pSeeThrough, false},
		{"line of sight: solid", &los, pListed, true},
		{"no NPCs: NPC", &noNPCs, pNPC, false},
		{"no NPCs: other", &noNPCs, pListed, true},
		{"list: listed", &list, pListed, false},
		{"list: other", &list, pSecond, true},
		{"pass filter: pass entity", &pass, pPass, false},
		{"pass filter: debris, no collision test", &pass, pDebris, true},
		{"pass filter: static prop", &pass, pProp, true},
		{"water: volume contents", &water, pWater, true},
		{"water: plain solid", &water, pListed, false},
		{"water: static prop", &water, pProp, false},
		{"water: no entity", &water, nullptr, false},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(c.m_pFilter->ShouldHitEntity(c.m_pCandidate, MASK_MOVE_SOLID), c.m_bHit) << c.m_pszWhat;
		EXPECT_EQ(c.m_pFilter->GetTraceType(), TRACETYPE_EVERYTHING);
	}

	CTraceFilterSimple simple(pPass, 0);
	// The new pass entity replaces the old one and is not added to it: pPass, skipped until now,
	// becomes hittable again.
	simple.SetPassEntity(pSecond);
	EXPECT_TRUE(simple.ShouldHitEntity(pPass, MASK_MOVE_SOLID));
	EXPECT_FALSE(simple.ShouldHitEntity(pSecond, MASK_MOVE_SOLID));
}

TEST_F(TraceFilterTest, HelpersTraceTheWorldAndClearResults)
{
	traceresult_t trace;
	// The line is 200 units long and meets the floor at z = 0 after 100 of them, hence a fraction
	// of 0.5.
	UTIL_TraceLine(Vector(0, 0, 100), Vector(0, 0, -100), MASK_MOVE_SOLID, nullptr, 0, &trace);
	EXPECT_NEAR(trace.m_flFraction, 0.5f, 0.01f);
	EXPECT_NEAR(trace.m_vecEndPos.z, 0.0f, 0.1f);

	// The box reaches 16 units ahead of its origin and the wall's face is at x = 256, so the
	// origin stops at 256 - 16 = 240. At z = 100 the box is well clear of the floor.
	UTIL_TraceHull(Vector(0, 0, 100), Vector(300, 0, 100), Vector(-16, -16, 0), Vector(16, 16, 32), MASK_MOVE_SOLID,
				   nullptr, 0, &trace);
	EXPECT_NEAR(trace.m_vecEndPos.x, 240.0f, 0.1f) << "the box's face stops at the wall";

	EXPECT_TRUE(UTIL_IsBoxEmpty(nullptr, Vector(-32, -32, 100), Vector(32, 32, 164)));
	EXPECT_FALSE(UTIL_IsBoxEmpty(nullptr, Vector(-32, -32, -8), Vector(32, 32, 8))) << "the box reaches the floor";
	// Equal corners make a box without volume, which must still be tested as a point. The floor
	// fills z from -16 to 0, so z = -8 lies inside it.
	EXPECT_TRUE(UTIL_IsBoxEmpty(nullptr, Vector(0, 0, 50), Vector(0, 0, 50))) << "a point in the air";
	EXPECT_FALSE(UTIL_IsBoxEmpty(nullptr, Vector(0, 0, -8), Vector(0, 0, -8))) << "a point in the floor";

	// The trace still holds the hull's wall hit from above. With no entity to clip against, the
	// helper must overwrite those fields with a clean miss, or a caller would read stale results.
	UTIL_ClipHullToEntity(Vector(0, 0, 100), Vector(0, 0, -100), Vector(0, 0, 0), Vector(0, 0, 0), nullptr, 0, &trace);
	EXPECT_EQ(trace.m_flFraction, 1.0f);
	EXPECT_STREQ(trace.m_pszSurfaceName, "**empty**");
	EXPECT_EQ(trace.m_pEntity, nullptr);
	EXPECT_FALSE(trace.m_bStartSolid);

	// Kept to the end because the earlier checks need the service. Without it the helper must
	// still fill in the result: full fraction and the requested end point.
	g_pEngineTrace = nullptr;
	UTIL_TraceLine(Vector(0, 0, 100), Vector(0, 0, -100), MASK_MOVE_SOLID, nullptr, 0, &trace);
	EXPECT_EQ(trace.m_flFraction, 1.0f) << "without the trace service nothing is hit";
	EXPECT_EQ(trace.m_vecEndPos.z, -100.0f);
}

TEST_F(TraceFilterTest, WaterLevelAndEntityInSolidAskThePointContents)
{
	// Replaces the level from SetUp. The pool covers 64 units each way from the origin and is 40
	// deep, standing on the floor at z = 0.
	LoadLevel("water", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
					   "  { box ( -64 -64 0 ) ( 64 64 40 ) contents water } }\n");

	// The second and third arguments bound the heights searched, and the answer stays within them.
	// The surface at 40 lies between 10 and 100 and is found to within a unit. At x = 200 there is
	// no water, so the low bound comes back; with a high bound of 30 the top is still submerged,
	// so 30 comes back.
	EXPECT_NEAR(UTIL_WaterLevel(Vector(0, 0, 0), 10, 100), 40.0f, 1.0f);
	EXPECT_EQ(UTIL_WaterLevel(Vector(200, 0, 0), 10, 100), 10.0f) << "dry at the low end";
	EXPECT_EQ(UTIL_WaterLevel(Vector(0, 0, 0), 10, 30), 30.0f) << "under water at the high end";
	{
		CTempEntCapture capture;
		UTIL_Bubbles(Vector(-8, -8, 0), Vector(8, 8, 16), 5);
		// ASSERT, because the next line indexes the first record.
		ASSERT_EQ(capture.Records().size(), 1u);
		// The box spans z from 0 to 16 and the surface is at 40. Measured from the box's top the
		// height would be 24, so 40 pins the starting point to its floor.
		EXPECT_NEAR(capture.Records()[0].m_flHeight, 40.0f, 1.0f) << "bubbles rise from the box's floor to the surface";
	}

	CBaseEntity *pStuck = Box();
	// The origin sits halfway down the 16 unit floor slab. The second box is moved to x = 200,
	// outside the pool and above the floor, where the contents are 0.
	pStuck->SetAbsOrigin(Vector(0, 0, -8));
	EXPECT_EQ(UTIL_EntityInSolid(pStuck), CONTENTS_SOLID);
	CBaseEntity *pFree = Box();
	pFree->SetAbsOrigin(Vector(200, 0, 50));
	EXPECT_EQ(UTIL_EntityInSolid(pFree), 0);
}
