// The magnet's grabbing: a metal body that moves by physics and touches it is
// welded on, within the object limit and once; the weld holds it under gravity
// until "TurnOff" lets go or a load over the force limit breaks it; what is
// not metal, not movable or not solid is left; a held body removed from the
// level frees its place; and the welds are made again when a magnet holding a
// body is restored.
#include "physicsmotionfixture.h"
#include "propdatafixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/physmagnet.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class PhysMagnetWeldTest : public PhysicsMotionTest
{
protected:
	// A magnet held still at height 100 (its model spans 0 to 32 above that).
	CPhysMagnet *Magnet(EntityKeys extra = {})
	{
		CBaseEntity *pEntity = CreateEntityByName("phys_magnet");
		for (const auto &[pszKey, pszValue] :
			 {std::pair("model", "*1"), std::pair("origin", "0 0 100"), std::pair("spawnflags", "2"),
			  std::pair("OnAttach", "watcher,Attached,,0,-1"), std::pair("OnDetach", "watcher,Detached,,0,-1")})
			pEntity->KeyValue(pszKey, pszValue);
		for (const auto &[pszKey, pszValue] : extra)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		return static_cast<CPhysMagnet *>(pEntity);
	}
	// A box just under the magnet at the x, rising into it; of metal unless told otherwise.
	CPhysBox *RisingBox(float x, bool bMetal = true, EntityKeys keys = {{"model", "*1"}})
	{
		auto *pBox = Spawn<CPhysBox>("func_physbox", keys);
		pBox->GetPhysicsObject()->SetPosition(Vector(x, 0, 67), QAngle(0, 0, 0), true);
		if (bMetal)
			pBox->GetPhysicsObject()->SetMaterialIndex(m_iMetal);
		Push(pBox->GetPhysicsObject(), Vector(0, 0, 100));
		return pBox;
	}
	static int Count(const std::vector<std::string> &events, const std::string &event)
	{
		return static_cast<int>(std::count(events.begin(), events.end(), event));
	}
};
} // namespace

TEST_F(PhysMagnetWeldTest, AMagnetWeldsATouchingMetalBoxThatThenHangsUntilTurnOffLetsItFall)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysMagnet *pMagnet = Magnet();
	CPhysBox *pBox = RisingBox(0.0f);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	Run(2);

	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1);
	const magnetted_objects_t &held = pMagnet->m_MagnettedEntities[0];
	EXPECT_EQ(held.hEntity.Get(), pBox);
	ASSERT_NE(held.pConstraint, nullptr);
	EXPECT_EQ(held.pConstraint->GetGameData(), static_cast<CBaseEntity *>(pMagnet));
	EXPECT_EQ(held.pConstraint->GetReferenceObject(), pMagnet->GetPhysicsObject());
	EXPECT_FLOAT_EQ(pMagnet->m_flTotalMass, pBody->GetMass());
	EXPECT_TRUE(pMagnet->m_bHasHitSomething);
	EXPECT_EQ(Count(PendingEvents(), "watcher.Attached"), 1);

	physenv->SetGravity(Vector(0, 0, -GRAVITY));
	const Vector hanging = Origin(pBody);
	Run(30);
	EXPECT_NEAR(Origin(pBody).z, hanging.z, 1e-3f) << "no limit: it holds";

	Fire(pMagnet, "TurnOff");
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0);
	EXPECT_FLOAT_EQ(pMagnet->m_flTotalMass, 0.0f);
	EXPECT_EQ(physenv->GetConstraintCount(), 0);
	Run(10);
	EXPECT_LT(Origin(pBody).z, hanging.z - 1.0f);
}

TEST_F(PhysMagnetWeldTest, TheMagnetsSideOfAGrabSoundsAsAnyBodysHitDoes)
{
	physenv->SetGravity(Vector(0, 0, 0));
	PhysClearImpactSounds();
	CPhysMagnet *pMagnet = Magnet();
	RisingBox(0.0f);
	Run(2);
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1);
	const std::vector<impactsound_t> &sounds = PhysImpactSoundQueue();
	EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
							[pMagnet](const impactsound_t &sound) { return sound.pEntity == pMagnet; }))
		<< "the magnet's own impact sound";
	PhysClearImpactSounds();
}

TEST_F(PhysMagnetWeldTest, TurningTheMagnetBackOnGrabsTheNextTouchAgain)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysMagnet *pMagnet = Magnet();
	Fire(pMagnet, "TurnOff");
	CPhysBox *pBox = RisingBox(0.0f);
	Run(2);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0) << "switched off";
	EXPECT_EQ(Count(PendingEvents(), "watcher.Attached"), 0);

	Fire(pMagnet, "TurnOn");
	Push(pBox->GetPhysicsObject(), Vector(0, 0, -100));
	Run(2);
	Push(pBox->GetPhysicsObject(), Vector(0, 0, 100));
	// Contacts are found at the start of a substep: the touch is told one later.
	Run(3);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 1);
}

TEST_F(PhysMagnetWeldTest, AWeldUnderALoadOverItsForceLimitBreaksAndTheMagnetLetsGoOfThatBoxOnly)
{
	physenv->SetGravity(Vector(0, 0, 0));
	// The box weighs about 67 kg: 600 x 67 is far over 1000 x 0.4545.
	CPhysMagnet *pMagnet = Magnet({{"forcelimit", "1000"}});
	CPhysBox *pBox = RisingBox(0.0f);
	Run(2);
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1);
	IPhysicsConstraint *pWeld = pMagnet->m_MagnettedEntities[0].pConstraint;
	ASSERT_NE(pWeld, nullptr);
	g_InputEventQueue.Clear();

	physenv->SetGravity(Vector(0, 0, -GRAVITY));
	Run(1);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0);
	EXPECT_NEAR(pMagnet->m_flTotalMass, 0.0f, 1e-3f);
	EXPECT_EQ(physenv->GetConstraintCount(), 0) << "the broken weld is destroyed";
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Detached"});
	// Sent clear of the magnet's hull, whose touch would weld it on again.
	Push(pBox->GetPhysicsObject(), Vector(0, 0, -100));
	Run(10);
	EXPECT_LT(Origin(pBox->GetPhysicsObject()).z, 67.0f);

	IPhysicsObject *pLoose = LooseBody(Vector(300, 0, 0), 1.0f);
	IPhysicsObject *pAnchor = pMagnet->GetPhysicsObject();
	weldjointdesc_t params;
	SetIdentityMatrix3x4(params.attachedRefXform);
	IPhysicsConstraint *pStray = physenv->CreateFixedConstraint(pAnchor, pLoose, params);
	g_InputEventQueue.Clear();
	pMagnet->ConstraintBroken(pStray);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Detached"}) << "a weld it does not hold";
	EXPECT_EQ(physenv->GetConstraintCount(), 0);
}

TEST_F(PhysMagnetWeldTest, WhatIsNotMetalOrCannotMoveIsNotWeldedAndTheObjectLimitHolds)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysMagnet *pMagnet = Magnet({{"maxobjects", "1"}});
	CPhysBox *pPlain = RisingBox(0.0f, false);
	Run(2);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0);
	EXPECT_EQ(Count(PendingEvents(), "watcher.Attached"), 0) << "not metal: nothing";
	pPlain->DestroyPhysicsObject();

	CPhysBox *pFrozen = RisingBox(0.0f);
	pFrozen->GetPhysicsObject()->EnableMotion(false);
	// A motionless box does not rise: the magnet comes down onto it instead.
	pMagnet->GetPhysicsObject()->EnableMotion(true);
	Push(pMagnet->GetPhysicsObject(), Vector(0, 0, -100));
	Run(2);
	pMagnet->GetPhysicsObject()->EnableMotion(false);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 0);
	EXPECT_EQ(Count(PendingEvents(), "watcher.Attached"), 1) << "a motionless metal box: attach fires, no weld";
	pFrozen->DestroyPhysicsObject();

	RisingBox(0.0f);
	RisingBox(10.0f);
	Run(2);
	EXPECT_EQ(pMagnet->GetNumAttachedObjects(), 1) << "one object at most";
	EXPECT_EQ(Count(PendingEvents(), "watcher.Attached"), 2);
}

// The library tells of no broken weld when a held body goes with its entity:
// the magnet forgets the entry, its weld and its mass at its next touch.
TEST_F(PhysMagnetWeldTest, AHeldBoxRemovedFromTheLevelFreesItsPlaceUnderTheObjectLimit)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysMagnet *pMagnet = Magnet({{"maxobjects", "1"}});
	CPhysBox *pFirst = RisingBox(0.0f);
	Run(2);
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1);
	UTIL_Remove(pFirst);
	gEntList.CleanupDeleteList();

	CPhysBox *pSecond = RisingBox(0.0f);
	Run(2);
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1);
	EXPECT_EQ(pMagnet->m_MagnettedEntities[0].hEntity.Get(), pSecond);
	EXPECT_EQ(physenv->GetConstraintCount(), 1) << "the removed box's weld is destroyed";
	EXPECT_NEAR(pMagnet->m_flTotalMass, pSecond->GetPhysicsObject()->GetMass(), 1e-3f);
}

TEST_F(PhysMagnetWeldTest, ARestoredMagnetWeldsWhatItHeldAgain)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysMagnet *pMagnet = Magnet();
	CPhysBox *pBox = RisingBox(0.0f);
	Run(2);
	ASSERT_EQ(pMagnet->GetNumAttachedObjects(), 1);
	const Vector hanging = Origin(pBox->GetPhysicsObject());
	const float mass = pMagnet->m_flTotalMass;

	CScopedSaveData record(16384);
	record.SetEntityTable({pMagnet, pBox});
	{
		CSave save(record.Get());
		save.WriteAll(pMagnet, pMagnet->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	auto *pCopy = static_cast<CPhysMagnet *>(CreateEntityByName("phys_magnet"));
	pCopy->KeyValue("model", "*1");
	pCopy->KeyValue("origin", "0 0 100");
	pCopy->KeyValue("spawnflags", "2");
	pCopy->SetModel("*1");
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_EQ(pCopy->GetNumAttachedObjects(), 1);
	pMagnet->DetachAll();
	// The copy stands in for the saved magnet, whose hull would otherwise press on the box.
	pMagnet->DestroyPhysicsObject();
	pCopy->OnRestore();

	ASSERT_NE(pCopy->GetPhysicsObject(), nullptr);
	ASSERT_EQ(pCopy->GetNumAttachedObjects(), 1);
	EXPECT_EQ(pCopy->m_MagnettedEntities[0].hEntity.Get(), pBox);
	ASSERT_NE(pCopy->m_MagnettedEntities[0].pConstraint, nullptr);
	EXPECT_EQ(pCopy->m_MagnettedEntities[0].pConstraint->GetReferenceObject(), pCopy->GetPhysicsObject());
	EXPECT_FLOAT_EQ(pCopy->m_flTotalMass, mass);
	physenv->SetGravity(Vector(0, 0, -GRAVITY));
	Run(20);
	// The solver holds a weld within a few hundredths of a unit.
	EXPECT_NEAR(Origin(pBox->GetPhysicsObject()).z, hanging.z, 0.05f) << "held again";
}

TEST_F(PhysMagnetWeldTest, ADestroyingMagnetKillsWhatTakesDamageAndRemovesWhatDoesNot)
{
	physenv->SetGravity(Vector(0, 0, 0));
	Magnet({{"spawnflags", "18"}});
	CPhysBox *pDamageable = RisingBox(0.0f, false, {{"model", "*1"}, {"health", "40"}});
	Run(2);
	EXPECT_LE(pDamageable->m_iHealth, 0) << "takes damage equal to its health";
	pDamageable->DestroyPhysicsObject();

	CPhysBox *pUndamageable = RisingBox(0.0f, false);
	Run(2);
	EXPECT_TRUE(pUndamageable->IsMarkedForDeletion());
}

TEST_F(PhysMagnetWeldTest, APullingMagnetDrawsLightBodiesBelowItAtMostEveryTwoSeconds)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysMagnet *pMagnet = Magnet({{"spawnflags", "6"}});
	auto *pLight = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "20 0 -10"}});
	auto *pHeavy = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "-20 0 -10"}, {"massScale", "1000"}});
	ASSERT_TRUE(pLight && pHeavy);
	ASSERT_GE(pHeavy->GetPhysicsObject()->GetMass(), 5000.0f);

	// A touch by a box that is not metal sets the pull off.
	CPhysBox *pToucher = RisingBox(0.0f, false);
	Run(2);
	Vector light, heavy;
	pLight->GetPhysicsObject()->GetVelocity(&light, nullptr);
	pHeavy->GetPhysicsObject()->GetVelocity(&heavy, nullptr);
	EXPECT_GT(light.z, 0.0f) << "drawn up towards the magnet";
	EXPECT_LT(light.x, 0.0f);
	EXPECT_EQ(heavy, Vector(0, 0, 0)) << "too heavy";
	EXPECT_GT(pMagnet->m_flNextSuckTime, CurrentTime() + 1.9f);

	auto touchAgain = [&] {
		Push(pLight->GetPhysicsObject(), Vector(0, 0, 0));
		// Taken away and put back under the magnet, rising into it for a new touch.
		pToucher->GetPhysicsObject()->SetPosition(Vector(0, 0, 40), QAngle(0, 0, 0), true);
		Push(pToucher->GetPhysicsObject(), Vector(0, 0, 0));
		Run(2);
		pToucher->GetPhysicsObject()->SetPosition(Vector(0, 0, 67), QAngle(0, 0, 0), true);
		Push(pToucher->GetPhysicsObject(), Vector(0, 0, 100));
		Run(2);
		pLight->GetPhysicsObject()->GetVelocity(&light, nullptr);
	};
	touchAgain();
	EXPECT_EQ(light, Vector(0, 0, 0)) << "within two seconds of the last pull";
	SetTick(Tick() + 200);
	touchAgain();
	EXPECT_GT(light.z, 0.0f) << "pulled again";
}

namespace
{
// Props of studio models meeting a magnet, in a game directory of the test's own.
class PhysMagnetModelTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		PropDataTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
	}
	// A prop whose model is named of the surface, its solid of the default one.
	CBaseEntity *PropOfSurface(const char *pszModel, const char *pszSurface)
	{
		WriteModel(pszModel, std::string("{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 16\" \"surfaceprop\" \"") +
								 pszSurface +
								 "\" \"keyvalues\" \"prop_data { health 0 }\" \"collision\" \"solid { "
								 "surfaceprop default mass 10 box -8 -8 0 8 8 16 }\" }\n");
		return Spawn<CBaseEntity>("prop_physics", {{"model", (std::string("models/") + pszModel).c_str()},
												   {"origin", "0 0 60"}});
	}
};
} // namespace

TEST_F(PhysMagnetModelTest, AModelNamedMetalIsGrabbedWhateverItsSolidIsMadeOf)
{
	struct MetalCase
	{
		const char *m_pszModel;
		const char *m_pszSurface;
		int m_nHeld;
	};
	const MetalCase cases[] = {{"panel.mdl", "Metal_Panel", 1}, {"crate.mdl", "wood_crate", 0}};
	for (const MetalCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszSurface);
		auto *pMagnet = Spawn<CPhysMagnet>("phys_magnet", {{"model", "*1"}, {"origin", "0 0 100"}, {"spawnflags", "2"}});
		CBaseEntity *pProp = PropOfSurface(c.m_pszModel, c.m_pszSurface);
		ASSERT_TRUE(pMagnet && pProp && pProp->GetPhysicsObject());
		gamephyscontact_t event;
		event.pObjects[0] = pMagnet->GetPhysicsObject();
		event.pObjects[1] = pProp->GetPhysicsObject();
		event.contactPoint = Vector(0, 0, 100);
		{
			CCollisionEvent::CCallbackScope scope(PhysCollisionEvents());
			pMagnet->PhysicsCollision(0, &event);
		}
		PhysCollisionEvents().RunQueuesAfterStep();
		EXPECT_EQ(pMagnet->GetNumAttachedObjects(), c.m_nHeld);
		UTIL_Remove(pMagnet);
		UTIL_Remove(pProp);
		gEntList.CleanupDeleteList();
	}
}
