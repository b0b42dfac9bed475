// The collision listener's answer to whether two bodies collide, one rule at a
// time over two physics-moved entities that otherwise collide, and the budget
// of extra collision checks.
#include "dlls/entities/physicstestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "support/cubebody.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Answers yes to a forced collision whatever entity it is asked about. The solver test creates one
// by the factory name below and also makes it the other body's owner, a tie that refuses the pair
// when no side forces the collision.
class CForcedCollider : public CBaseEntity
{
public:
	CLASS_ALIASES(CForcedCollider, CBaseEntity);
	bool ForcePhysicsCollide(CBaseEntity *) override { return true; }
};

// The refusal holds for the ordered pair alone: 5 against 7 returns false, while 7 against 5 and
// all other pairs return true.
class CGroupRefusingRules : public CSingleplayRules
{
public:
	bool ShouldCollide(int group0, int group1) override { return !(group0 == 5 && group1 == 7); }
};

class CollisionSolverTest : public PhysicsEntityTest
{
protected:
	void SetUp() override
	{
		PhysicsEntityTest::SetUp();
		// The base SetUp has to run first, because m_pPhysics is used here. The globals are then
		// pointed at the same objects the fixture owns.
		m_pPairHash = m_pPhysics->CreateObjectPairHash();
		g_pPhysicsPairHash = m_pPairHash;
		g_pPhysics = m_pPhysics;
	}
	void TearDown() override
	{
		// The pair rules are dropped while g_pPhysics is still set, and the hash is destroyed only
		// after its global is cleared. All of it comes before the base TearDown, since m_pPhysics
		// is still needed.
		g_pGameRules = nullptr;
		g_pPhysics->DestroyAllSolidPairRules();
		g_pPhysics = nullptr;
		g_pPhysicsPairHash = nullptr;
		m_pPhysics->DestroyObjectPairHash(m_pPairHash);
		PhysicsEntityTest::TearDown();
	}

	// A physics-moved solid entity with a moveable body.
	CBaseEntity *Mover(IPhysicsObject *&pBody, const char *pszClassName = "info_landmark")
	{
		CBaseEntity *pEntity = Create(pszClassName);
		pEntity->SetSolid(SOLIDTYPE_PHYSICS);
		pEntity->SetMoveType(MOVETYPE_QPHYSICS);
		// The counter is raised before it is used, so the first body sits at height 100, the
		// second at 200 and so on. No two bodies of a test start at the same place.
		pBody = CreateCubeBody(physenv, physcollision, Vector(0, 0, 100 * ++m_nBodies), 10.0f, 4.0f);
		// The body finds its entity through this pointer. A case that pairs a body with another
		// entity must change both this pointer and the entry in Scene.
		pBody->SetGameData(pEntity);
		return pEntity;
	}

	IPhysicsObjectPairHash *m_pPairHash = nullptr;
	int m_nBodies = 0;
};
} // namespace

ENTITY_FACTORY(test_forced_collider, CForcedCollider);

TEST_F(CollisionSolverTest, EachRuleDecidesInItsTurn)
{
	// Declared outside the loop so that it outlives the case that points g_pGameRules at it.
	CGroupRefusingRules rules;
	struct Scene
	{
		CBaseEntity *pEntity[2];
		IPhysicsObject *pObject[2];
	};
	struct Case
	{
		const char *m_pszRule;
		// A std::function and not a plain function pointer, because some cases capture the fixture
		// or the rules object.
		std::function<void(Scene &)> m_Arrange;
		bool m_bCollides;
	};
	// Each arrangement starts from a fresh pair that collides, which the first row proves by
	// changing nothing. A refusal further down therefore comes from that row's own change.
	const Case cases[] = {
		{"two plain movers collide", [](Scene &) {}, true},
		{"1: a body without an entity collides",
		 [](Scene &scene) { scene.pObject[1]->SetGameData(nullptr); scene.pEntity[1] = nullptr; }, true},
		{"2: bodies of one entity without self collisions",
		 [](Scene &scene) {
			 scene.pObject[1]->SetGameData(scene.pEntity[0]);
			 scene.pEntity[1] = scene.pEntity[0];
			 scene.pObject[1]->SetGameFlags(PHYSGAME_NO_SELF_COLLISIONS);
		 },
		 false},
		{"2: bodies of one entity whose model rules switch the pair off",
		 [](Scene &scene) {
			 scene.pObject[1]->SetGameData(scene.pEntity[0]);
			 scene.pEntity[1] = scene.pEntity[0];
			 scene.pObject[0]->SetGameIndex(0);
			 scene.pObject[1]->SetGameIndex(1);
			 // The table is made for two solids, indexed 0 and 1 by the lines above. The pair is
			 // switched off as (1, 0) while the bodies are asked about as 0 and 1, so the order of
			 // the indices must not matter.
			 g_pPhysics->FindOrCreateSolidPairRules(scene.pEntity[0]->GetModelIndex(), 2)->DisableCollisions(1, 0);
		 },
		 false},
		{"3: both welded to the world",
		 [](Scene &scene) {
			 scene.pObject[0]->SetGameFlags(PHYSGAME_NO_MUTUAL_COLLISION);
			 scene.pObject[1]->SetGameFlags(PHYSGAME_NO_MUTUAL_COLLISION);
		 },
		 false},
		{"4: a pushers-only body against a body that is none",
		 [](Scene &scene) {
			 scene.pObject[0]->SetCallbackFlags(PHYSCALLBACKFLAG_PUSHERS_ONLY);
			 scene.pEntity[1]->SetMoveType(MOVETYPE_NONE);
		 },
		 false},
		{"5: an entity that forces collisions wins over its owner",
		 [this](Scene &scene) {
			 scene.pEntity[0] = Create("test_forced_collider");
			 scene.pEntity[0]->SetSolid(SOLIDTYPE_PHYSICS);
			 scene.pObject[0]->SetGameData(scene.pEntity[0]);
			 scene.pEntity[1]->SetOwnerEntity(scene.pEntity[0]);
		 },
		 true},
		{"6: an entity and its owner", [](Scene &scene) { scene.pEntity[1]->SetOwnerEntity(scene.pEntity[0]); }, false},
		{"7: two children of one parent",
		 [this](Scene &scene) {
			 // The parent is a third entity outside the tested pair, so the two movers are related
			 // only through it.
			 CBaseEntity *pParent = Create("info_landmark");
			 scene.pEntity[0]->SetParent(pParent);
			 scene.pEntity[1]->SetParent(pParent);
		 },
		 false},
		{"8: a pusher against a body that cannot move",
		 [](Scene &scene) {
			 scene.pEntity[0]->SetMoveType(MOVETYPE_PUSH);
			 scene.pObject[1]->EnableMotion(false);
		 },
		 false},
		{"9: an entity without a solid", [](Scene &scene) { scene.pEntity[1]->SetSolid(SOLIDTYPE_NONE); }, false},
		{"10: a not-solid entity",
		 [](Scene &scene) { scene.pEntity[1]->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID); }, false},
		{"a physics trigger meets a not-solid body, its own test admits it",
		 [](Scene &scene) {
			 // The same flag refuses the pair in the case before. Here the body's trigger callback
			 // flag turns the answer round.
			 scene.pEntity[0]->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
			 scene.pObject[0]->SetCallbackFlags(PHYSCALLBACKFLAG_TRIGGER);
		 },
		 true},
		{"11: a trigger against a box that physics does not move",
		 [](Scene &scene) {
			 scene.pEntity[0]->CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
			 scene.pEntity[1]->SetSolid(SOLIDTYPE_BOX);
			 scene.pEntity[1]->SetMoveType(MOVETYPE_NONE);
		 },
		 false},
		{"12: collision groups the rules refuse",
		 [&rules](Scene &scene) {
			 g_pGameRules = &rules;
			 scene.pEntity[0]->SetCollisionGroup(5);
			 scene.pEntity[1]->SetCollisionGroup(7);
		 },
		 false},
		{"13: contents outside the other's solid mask",
		 [](Scene &scene) { scene.pObject[0]->SetContents(0); }, false},
		{"14: a pair switched off", [](Scene &scene) { PhysDisableEntityCollisions(scene.pEntity[0], scene.pEntity[1]); },
		 false},
	};
	for (const Case &c : cases)
	{
		Scene scene{};
		scene.pEntity[0] = Mover(scene.pObject[0]);
		scene.pEntity[1] = Mover(scene.pObject[1]);
		c.m_Arrange(scene);
		// The answer is an integer, so it is compared with zero before it meets the expected bool.
		EXPECT_EQ(PhysCollisionEvents().ShouldCollide(scene.pObject[0], scene.pObject[1], scene.pEntity[0],
													   scene.pEntity[1]) != 0,
				  c.m_bCollides)
			<< c.m_pszRule;
		// Cleared after every case, or the refusing rules would stay in force for the cases that
		// follow.
		g_pGameRules = nullptr;
	}
}

TEST_F(CollisionSolverTest, TheCheckBudgetRunsOutAt1200)
{
	const struct
	{
		int m_nCount;
		int m_nAllowed;
	} cases[] = {{0, 1200}, {1199, 1}, {1200, 0}, {5000, 0}};
	// The allowance is 1200 less the count and stops at zero: 1199 leaves 1, and 5000 gives 0, not
	// -3800.
	for (const auto &c : cases)
		EXPECT_EQ(PhysCollisionEvents().AdditionalCollisionChecks(c.m_nCount), c.m_nAllowed) << c.m_nCount;
}
