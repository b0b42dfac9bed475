// The magnet's welds from its collision callback: made once the step is
// over, casting the held body's shadow far until it is let go, and saved in
// the "Physics" block so that a restored magnet holds each box by its own weld.
#include "physicshookfixture.h"
#include "levelsaverecord.h"

#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/physmagnet.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/save/constraintrecord.h"
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <memory>

namespace
{
// Drives a magnet's collision callback with hand-made contacts instead of a simulated step, then
// runs the after-step queues by hand to see what the callback put off. Touch only queues the weld
// or the removal and RunQueuesAfterStep carries it out, so expectations come in pairs around that
// call. The restore test goes on to save and load the level through one record shared by SaveLevel
// and LoadLevel, and finds the entities again by name.
class PhysMagnetSaveBlockTest : public PhysicsHookTest
{
protected:
	static constexpr int RECORD_SIZE = 1 << 20;

	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		PhysicsGameSystem().LevelInitPostEntity();
		g_pPhysicsSurfaceProps = &PhysicsSurfaceProps();
		PhysicsSurfaceProps().ParseSurfaceData("test", "\"metal\" { \"gamematerial\" \"M\" }");
		m_iMetal = PhysicsSurfaceProps().GetSurfaceIndex("metal");
		m_pRecord = std::make_unique<levelsaverecord::CLevelSaveRecord>(RECORD_SIZE);
	}
	void TearDown() override
	{
		// Entities go first, while the record, the surface table and the base fixture's world
		// still stand; the global pointer is then cleared so that it does not carry over into the
		// next test.
		gEntList.Clear();
		m_pRecord.reset();
		g_pPhysicsSurfaceProps = nullptr;
		PhysicsHookTest::TearDown();
	}

	CPhysMagnet *Magnet()
	{
		return Spawn<CPhysMagnet>("phys_magnet",
								  {{"targetname", "magnet"}, {"model", "*1"}, {"origin", "0 0 100"}, {"spawnflags", "2"}});
	}
	CPhysBox *MetalBox(const char *pszName, const char *pszOrigin)
	{
		auto *pBox = Spawn<CPhysBox>("func_physbox", {{"targetname", pszName}, {"model", "*1"}, {"origin", pszOrigin}});
		pBox->GetPhysicsObject()->SetMaterialIndex(m_iMetal);
		return pBox;
	}
	// The collision the library would report of the box meeting the magnet.
	static void Touch(CPhysMagnet *pMagnet, CBaseEntity *pBox)
	{
		// The magnet sits in slot 0 and PhysicsCollision is passed that index, so the box in slot
		// 1 is the other body.
		gamephyscontact_t contact;
		contact.pObjects[0] = pMagnet->GetPhysicsObject();
		contact.pObjects[1] = pBox->GetPhysicsObject();
		contact.pEntities[0] = pMagnet;
		contact.pEntities[1] = pBox;
		contact.contactPoint = pBox->GetAbsOrigin();
		pMagnet->PhysicsCollision(0, &contact);
	}

	void SaveLevel() { ASSERT_TRUE(m_pRecord->Save()); }
	void LoadLevel() { m_pRecord->Load(); }
	template <typename T = CBaseEntity> static T *Find(const char *pszName)
	{
		return static_cast<T *>(gEntList.FindEntityByName(nullptr, pszName));
	}

	int m_iMetal = -1;
	std::unique_ptr<levelsaverecord::CLevelSaveRecord> m_pRecord;
};
} // namespace

TEST_F(PhysMagnetSaveBlockTest, AWeldChosenInTheCallbackIsMadeAfterTheStepAndItsShadowReturnsAfterTurnOff)
{
	CPhysMagnet *pMagnet = Magnet();
	CPhysBox *pBox = MetalBox("box", "0 0 60");
	Touch(pMagnet, pBox);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0) << "not inside the callback";
	EXPECT_EQ(physenv->GetConstraintCount(), 0);
	EXPECT_FLOAT_EQ(pBox->m_flShadowCastDistance, 2048.0f);
	// Touched again while the first weld is still queued: a queue that took both would leave two
	// constraints for one box.
	Touch(pMagnet, pBox);

	PhysCollisionEvents().RunQueuesAfterStep();
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1) << "the second touch waits for the same weld";
	EXPECT_EQ(physenv->GetConstraintCount(), 1);

	pMagnet->AcceptInput("TurnOff", nullptr, nullptr, variant_t(), 0);
	EXPECT_FLOAT_EQ(pBox->m_flShadowCastDistance, 2048.0f) << "returns only later";
	// The wanted distance drops to 0 at once, while the actual one is left to the think due two
	// seconds later.
	EXPECT_FLOAT_EQ(pBox->m_flDesiredShadowCastDistance, 0.0f);
	// Think times fall on ticks.
	EXPECT_NEAR(pBox->GetNextThink("ShadowCastDistThink"), CurrentTime() + 2.0f, 0.015f);
}

TEST_F(PhysMagnetSaveBlockTest, ADestroyingMagnetRemovesWhatTouchesItOnlyAfterTheStep)
{
	// 18 is 16 + 2: the 2 is what Magnet() passes too, and the added 16 makes this one destroy
	// what it touches.
	auto *pMagnet = Spawn<CPhysMagnet>("phys_magnet", {{"model", "*1"}, {"origin", "0 0 100"}, {"spawnflags", "18"}});
	CPhysBox *pBox = MetalBox("box", "0 0 60");
	Touch(pMagnet, pBox);
	EXPECT_FALSE(pBox->IsMarkedForDeletion()) << "not inside the callback";
	PhysCollisionEvents().RunQueuesAfterStep();
	// The box is only marked, not yet freed, so its pointer can still be read here.
	EXPECT_TRUE(pBox->IsMarkedForDeletion());
}

TEST_F(PhysMagnetSaveBlockTest, ARestoredMagnetHoldsEachBoxByTheWeldTheBlockRestored)
{
	CPhysMagnet *pMagnet = Magnet();
	// The left box touches first and so takes entry 0; the loop over the names after the load
	// relies on that order.
	Touch(pMagnet, MetalBox("left", "-20 0 60"));
	Touch(pMagnet, MetalBox("right", "20 0 60"));
	PhysCollisionEvents().RunQueuesAfterStep();
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 2);
	ASSERT_EQ(physenv->GetConstraintCount(), 2);
	// Switched off, a weld is told from one made afresh, which holds.
	for (const magnetted_objects_t &held : pMagnet->m_MagnettedEntities)
		held.pConstraint->Deactivate();

	SaveLevel();
	LoadLevel();

	auto *pRestored = Find<CPhysMagnet>("magnet");
	ASSERT_NE(pRestored, nullptr);
	ASSERT_EQ(pRestored->GetNumAttachedObjects(), 2);
	// Welds made afresh beside the restored ones would bring this to 4.
	EXPECT_EQ(physenv->GetConstraintCount(), 2) << "one weld per box";
	const char *names[2] = {"left", "right"};
	for (int i = 0; i < 2; ++i)
	{
		const magnetted_objects_t &held = pRestored->m_MagnettedEntities[i];
		CBaseEntity *pBox = Find(names[i]);
		ASSERT_NE(pBox, nullptr);
		EXPECT_EQ(held.hEntity.Get(), pBox) << names[i];
		ASSERT_NE(held.pConstraint, nullptr) << names[i];
		// The box is the attached side and the magnet the reference side; a weld restored with its
		// ends swapped, or one belonging to the other box, would fail here.
		EXPECT_EQ(held.pConstraint->GetAttachedObject(), pBox->GetPhysicsObject()) << names[i];
		EXPECT_EQ(held.pConstraint->GetReferenceObject(), pRestored->GetPhysicsObject()) << names[i];
		EXPECT_EQ(held.pConstraint->GetGameData(), static_cast<CBaseEntity *>(pRestored)) << names[i];
		ConstraintSaveState_t state;
		static_cast<CPhysicsConstraint *>(held.pConstraint)->CaptureSaveState(state);
		EXPECT_FALSE(state.active) << names[i] << ": the saved weld itself";
	}
}
