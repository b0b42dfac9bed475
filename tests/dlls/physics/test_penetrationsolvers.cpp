// The penetration solvers: an NPC solver refuses a pair already apart in
// collisions or already ignored by navigation, keeps navigation off a crate
// until the two part, pushes a crate it overlaps with collisions off until the
// two are apart, and switches the pair off again after a restore; an entity
// solver makes the blocker debris for a while and gives its group back, also
// when the game was saved and loaded meanwhile.
#include "physicshookfixture.h"
#include "physicsmotionfixture.h"
#include "physicssaverecordfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "dlls/physics/physbox.h"
#include "game_shared/collision/collisiongroups.h"

#include <cfloat>

namespace
{
// An NPC of a 32 x 32 x 72 box, without a physics object.
class CSolverTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CSolverTestNPC, CAI_BaseNPC);
	// The box is measured from the feet, so an NPC at x = 0 spans -16 to 16. The solver tests rely
	// on these extents when they place it against the crate.
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	}
};
} // namespace

// Registers the class name under which the fixture's Spawn call creates the NPC.
ENTITY_FACTORY(test_solver_npc, CSolverTestNPC);

namespace
{
// Gives each test a crate and an NPC at the same origin, plus an empty table of entity pairs whose
// collisions are off. The solvers and the PhysDisable and PhysEnable helpers work on that shared
// table through g_pPhysicsPairHash.
class PenetrationSolverTest : public PhysicsMotionTest
{
protected:
	// The base SetUp has to come first because m_pPhysics creates the pair table, and the global
	// must point at the table before a test disables a pair.
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		m_pPairHash = m_pPhysics->CreateObjectPairHash();
		g_pPhysicsPairHash = m_pPairHash;
		m_pCrate = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
		m_pNPC = Spawn<CSolverTestNPC>("test_solver_npc", {{"origin", "0 0 0"}});
	}
	// The global is cleared before the table is destroyed so that it never points at freed memory.
	// The table goes while m_pPhysics is still there, before the base fixture is torn down.
	void TearDown() override
	{
		g_pPhysicsPairHash = nullptr;
		m_pPhysics->DestroyObjectPairHash(m_pPairHash);
		PhysicsMotionTest::TearDown();
	}
	// The crate stays where it is, so the NPC's x alone decides whether the two overlap.
	void MoveNPC(const Vector &origin) { m_pNPC->SetAbsOrigin(origin); }

	IPhysicsObjectPairHash *m_pPairHash = nullptr;
	// The entity list owns the crate and the NPC. A test that removes one and cleans the delete
	// list must not use the pointer afterwards.
	CPhysBox *m_pCrate = nullptr;
	CSolverTestNPC *m_pNPC = nullptr;
};

struct refusalcase_t
{
	const char *pszWhat;
	bool disableCollisions;
	bool pairDisabled;
	// Seconds added to the current time: -1 is a span already over, 0 one that ends at this very
	// moment, 5 one still running.
	float navIgnoreFromNow;
	bool created;
};

class SolverRefusalTest : public PenetrationSolverTest, public ::testing::WithParamInterface<refusalcase_t>
{
};
} // namespace

TEST_P(SolverRefusalTest, AnNPCSolverIsMadeOnlyForAPairNotAlreadyHandled)
{
	const refusalcase_t &c = GetParam();
	// Both the pair state and the navigation time are put in place before the request, since the
	// solver is accepted or refused at creation.
	if (c.pairDisabled)
		PhysDisableEntityCollisions(m_pNPC, m_pCrate);
	m_pCrate->m_flNavIgnoreUntilTime = CurrentTime() + c.navIgnoreFromNow;
	CPhysicsNPCSolver *pSolver = NPCPhysics_CreateSolver(m_pNPC, m_pCrate, c.disableCollisions, 1.0f);
	EXPECT_EQ(pSolver != nullptr, c.created) << c.pszWhat;
	// A refused request must leave no trace. With the pair switched off by hand, collisions are
	// disabled and yet no solver is reported.
	EXPECT_EQ(NPCPhysics_SolverExists(m_pNPC, m_pCrate), c.created) << c.pszWhat;
}

// With collisions to be disabled, the pair table decides and a navigation time 5 seconds ahead
// does not matter. Without that, the navigation time decides, and the row with 0 pins the
// boundary: a time equal to now still refuses.
INSTANTIATE_TEST_SUITE_P(
	Requests, SolverRefusalTest,
	::testing::Values(refusalcase_t{"pushing, pair on", true, false, -1.0f, true},
					  refusalcase_t{"pushing, pair already off", true, true, -1.0f, false},
					  refusalcase_t{"pushing ignores the navigation time", true, false, 5.0f, true},
					  refusalcase_t{"watching, navigation free", false, false, -1.0f, true},
					  refusalcase_t{"watching, navigation still ignores it now", false, false, 0.0f, false},
					  refusalcase_t{"watching, navigation ignores it later", false, false, 5.0f, false}));

TEST_F(PenetrationSolverTest, AWatchingSolverKeepsNavigationOffTheCrateUntilTheyNoLongerTouch)
{
	CPhysicsNPCSolver *pSolver = NPCPhysics_CreateSolver(m_pNPC, m_pCrate, false, 1.0f);
	ASSERT_NE(pSolver, nullptr);
	EXPECT_FALSE(pSolver->m_allowIntersection);
	// FLT_MAX stands for no end time, so navigation ignores the crate until the solver itself
	// resets the value. Being a marker, it is compared exactly.
	EXPECT_EQ(m_pCrate->m_flNavIgnoreUntilTime, FLT_MAX);
	EXPECT_FLOAT_EQ(pSolver->m_cancelTime, CurrentTime() + 1.0f);
	// The first solver has just moved the navigation time far ahead, which is the state in which
	// the refusal table also expects no solver.
	EXPECT_EQ(NPCPhysics_CreateSolver(m_pNPC, m_pCrate, false, 1.0f), nullptr) << "a second request";
	EXPECT_FALSE(PhysEntityCollisionsAreDisabled(m_pNPC, m_pCrate));

	// The NPC has no physics object, so the two cannot touch.
	pSolver->Think();
	// The clock has not moved and m_cancelTime is still a second away, so parting ends the solver,
	// not the time. It is marked but not yet freed, which is why its members can still be read.
	EXPECT_TRUE(pSolver->IsMarkedForDeletion());
	// Back to zero, so path finding sees the crate again at once.
	EXPECT_FLOAT_EQ(m_pCrate->m_flNavIgnoreUntilTime, 0.0f);
	EXPECT_FALSE(NPCPhysics_SolverExists(m_pNPC, m_pCrate));
}

TEST_F(PenetrationSolverTest, APushingSolverHoldsCollisionsOffWhileTheyOverlapAndPushesTheCrateAway)
{
	// The NPC's box now spans x from -36 to -4 and reaches the crate from the negative side, which
	// gives the push a definite direction.
	MoveNPC(Vector(-20, 0, 0));
	CPhysicsNPCSolver *pSolver = NPCPhysics_CreateSolver(m_pNPC, m_pCrate, true, 1.0f);
	ASSERT_NE(pSolver, nullptr);
	EXPECT_TRUE(pSolver->m_allowIntersection);
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(m_pNPC, m_pCrate));
	ASSERT_NE(pSolver->GetController(), nullptr);
	EXPECT_EQ(pSolver->GetController()->CountObjects(), 1);
	EXPECT_EQ(pSolver->GetController()->GetPriority(), CPhysicsNPCSolver::CONTROLLER_PRIORITY);
	// The acceleration checks below mean something only while the two overlap, so the test stops
	// here if they do not.
	ASSERT_TRUE(pSolver->IsIntersecting());

	Vector linear;
	AngularImpulse angular;
	IPhysicsObject *pBody = m_pCrate->GetPhysicsObject();
	// Simulate is called directly in place of an environment step, so the acceleration can be read
	// before it is turned into motion.
	EXPECT_EQ(pSolver->Simulate(pSolver->GetController(), pBody, 0.015f, linear, angular),
			  MOTION_RESULT_WORLD_ACCELERATION);
	EXPECT_GT(linear.x, 0.0f) << "away from the NPC";
	EXPECT_GT(linear.z, GRAVITY * 0.5f) << "held up against gravity";
	EXPECT_EQ(angular, AngularImpulse(0, 0, 0));

	// Thinking while the two overlap must leave the solver alive. Switching collisions on now
	// would leave two solids inside each other.
	pSolver->Think();
	EXPECT_FALSE(pSolver->IsMarkedForDeletion()) << "still overlapping";

	// At x = -200 the NPC's box ends at -184, well clear of the crate. The controller stops
	// pushing straight away, even before the solver thinks and removes itself.
	MoveNPC(Vector(-200, 0, 0));
	EXPECT_EQ(pSolver->Simulate(pSolver->GetController(), pBody, 0.015f, linear, angular), MOTION_RESULT_NONE);
	pSolver->Think();
	EXPECT_TRUE(pSolver->IsMarkedForDeletion());
	// The controller and the disabled pair are given up on removal, without waiting for the delete
	// list to be cleaned.
	EXPECT_EQ(pSolver->GetController(), nullptr);
	EXPECT_FALSE(PhysEntityCollisionsAreDisabled(m_pNPC, m_pCrate));
}

TEST_F(PenetrationSolverTest, ASolverWhoseCrateIsGoneRemovesItselfAtItsNextThink)
{
	MoveNPC(Vector(-20, 0, 0));
	CPhysicsNPCSolver *pSolver = NPCPhysics_CreateSolver(m_pNPC, m_pCrate, true, 1.0f);
	ASSERT_NE(pSolver, nullptr);
	// Removal only marks the crate; cleaning the list frees it. The solver therefore thinks with
	// its crate really gone, and m_pCrate is dangling from here on.
	UTIL_Remove(m_pCrate);
	gEntList.CleanupDeleteList();
	pSolver->Think();
	EXPECT_TRUE(pSolver->IsMarkedForDeletion());
	EXPECT_EQ(pSolver->GetController(), nullptr);
}

TEST_F(PenetrationSolverTest, ARestoredPushingSolverSwitchesThePairOffAgain)
{
	MoveNPC(Vector(-20, 0, 0));
	CPhysicsNPCSolver *pSolver = NPCPhysics_CreateSolver(m_pNPC, m_pCrate, true, 1.0f);
	ASSERT_NE(pSolver, nullptr);
	// The pair table is not saved: a restored level starts without it.
	PhysEnableEntityCollisions(m_pNPC, m_pCrate);
	// Called on the live solver without a save record, after the pair was switched on by hand to
	// stand for the fresh table.
	pSolver->OnRestore();
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(m_pNPC, m_pCrate));
	EXPECT_NE(pSolver->GetController(), nullptr);
}

namespace
{
struct entitysolvercase_t
{
	const char *pszWhat;
	// True frees the mover before the solver thinks, so the blocker's group has to come back
	// without its partner.
	bool removeMovingFirst;
};

class EntitySolverTest : public PenetrationSolverTest, public ::testing::WithParamInterface<entitysolvercase_t>
{
};
} // namespace

TEST_P(EntitySolverTest, TheBlockerIsDebrisApartFromTheMoverUntilTheSolverGoes)
{
	const entitysolvercase_t &c = GetParam();
	CPhysBox *pMover = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "0 0 100"}});
	// A group other than plain debris, so that the saved group and the temporary one can be told
	// apart.
	m_pCrate->SetCollisionGroup(COLGROUP_TOUCHABLE_DEBRIS);
	CPhysicsEntitySolver *pSolver = EntityPhysics_CreateSolver(pMover, m_pCrate, 2.0f);
	ASSERT_NE(pSolver, nullptr);
	EXPECT_EQ(m_pCrate->GetCollisionGroup(), COLGROUP_DEBRIS);
	EXPECT_EQ(pSolver->m_savedCollisionGroup, COLGROUP_TOUCHABLE_DEBRIS);
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(pMover, m_pCrate));
	EXPECT_EQ(EntityPhysics_CreateSolver(pMover, m_pCrate, 2.0f), nullptr) << "pair already off";
	EXPECT_FLOAT_EQ(pSolver->m_cancelTime, CurrentTime() + 2.0f);

	if (c.removeMovingFirst)
	{
		UTIL_Remove(pMover);
		gEntList.CleanupDeleteList();
	}
	// A single Think ends the solver although the clock has not reached m_cancelTime, two seconds
	// ahead.
	pSolver->Think();
	EXPECT_TRUE(pSolver->IsMarkedForDeletion());
	EXPECT_EQ(m_pCrate->GetCollisionGroup(), COLGROUP_TOUCHABLE_DEBRIS) << c.pszWhat;
	// In the other case the mover has been freed and its pointer must not be used.
	if (!c.removeMovingFirst)
	{
		EXPECT_FALSE(PhysEntityCollisionsAreDisabled(pMover, m_pCrate));
	}
}

INSTANTIATE_TEST_SUITE_P(Movers, EntitySolverTest,
						 ::testing::Values(entitysolvercase_t{"the mover stays", false},
										   entitysolvercase_t{"the mover was deleted first", true}));

namespace
{
// An entity solver between two physics boxes in a level of the physics game
// system, which a save record can write and load back.
class EntitySolverSaveTest : public PhysicsSaveRecordTest
{
protected:
	CPhysBox *Box(const char *pszName, const char *pszOrigin)
	{
		return Spawn<CPhysBox>("func_physbox", {{"targetname", pszName}, {"model", "*1"}, {"origin", pszOrigin}});
	}
	// The cast is not checked, so the caller must ask for the type that was spawned under this
	// name. An unknown name gives null.
	template <typename T = CBaseEntity> static T *Find(const char *pszName)
	{
		return static_cast<T *>(gEntList.FindEntityByName(nullptr, pszName));
	}
};
} // namespace

// A loaded game's solver still keeps the mover and the blocker apart, refuses
// a second solver for them, and gives the blocker its own group back when it goes.
TEST_F(EntitySolverSaveTest, ALoadedSolverKeepsThePairApartAsTheSavedOneDid)
{
	// Both rounds go through the same expectations, so the unsaved round is the yardstick for the
	// loaded one.
	for (const bool bLoad : {false, true})
	{
		const char *pszRun = bLoad ? "saved and loaded" : "not saved";
		CPhysBox *pMover = Box("mover", "0 0 100");
		CPhysBox *pBlocker = Box("blocker", "0 0 -900");
		pBlocker->SetCollisionGroup(COLGROUP_TOUCHABLE_DEBRIS);
		CPhysicsEntitySolver *pSolver = EntityPhysics_CreateSolver(pMover, pBlocker, 2.0f);
		ASSERT_NE(pSolver, nullptr) << pszRun;
		if (bLoad)
		{
			ASSERT_TRUE(m_pRecord->Save());
			m_pRecord->Load();
			// Pointers from before the load no longer count: mover, blocker and solver are looked
			// up again. The solver has no name, so it is found by class, which works because the
			// level holds a single one.
			pMover = Find<CPhysBox>("mover");
			pBlocker = Find<CPhysBox>("blocker");
			CBaseEntity *pLoaded = gEntList.FindEntityByClassname(nullptr, "physics_entity_solver");
			pSolver = static_cast<CPhysicsEntitySolver *>(pLoaded);
			ASSERT_NE(pMover, nullptr);
			ASSERT_NE(pBlocker, nullptr);
			ASSERT_NE(pSolver, nullptr);
		}

		EXPECT_TRUE(PhysEntityCollisionsAreDisabled(pMover, pBlocker)) << pszRun;
		EXPECT_EQ(pBlocker->GetCollisionGroup(), COLGROUP_DEBRIS) << pszRun;
		CPhysicsEntitySolver *pSecond = EntityPhysics_CreateSolver(pMover, pBlocker, 4.0f);
		EXPECT_EQ(pSecond, nullptr) << pszRun << ": the pair is already in a solver's hands";

		// If a second solver was made after all, it thinks too, so the final checks see the state
		// after both have let go.
		pSolver->Think();
		if (pSecond)
			pSecond->Think();
		gEntList.CleanupDeleteList();
		EXPECT_FALSE(PhysEntityCollisionsAreDisabled(pMover, pBlocker)) << pszRun;
		EXPECT_EQ(pBlocker->GetCollisionGroup(), COLGROUP_TOUCHABLE_DEBRIS) << pszRun << ": its own group comes back";
		// Empties the level so that the names and the solver class are unique again in the next
		// round.
		gEntList.Clear();
	}
}
