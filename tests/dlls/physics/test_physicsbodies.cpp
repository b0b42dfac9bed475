// The physical entities over the host's physics stand-in: the bodies a
// physics box and a magnet make at spawn, the inputs that wake them and put
// them to sleep, a box's first wake, and the bodies of converted entities:
// handed over, or made anew; and the push of an impact.
#include "dlls/entities/physicstestfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/physconvert.h"
#include "dlls/physics/physimpact.h"
#include "dlls/physics/physmagnet.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqphysicsobject.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "support/spawnwithkeys.h"

#include <gtest/gtest.h>

namespace
{
class PhysicsBodiesTest : public PhysicsEntityTest
{
protected:
	// The cast is unchecked, so the class name must be one whose factory makes a T. A null from a
	// failed spawn stays null, and the tests assert on it.
	template <typename T> T *Spawn(const char *pszClassName, EntityKeys keys)
	{
		return static_cast<T *>(SpawnWithKeys(pszClassName, keys));
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput)
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, variant_t(), 0);
	}
};
} // namespace

TEST_F(PhysicsBodiesTest, ABoxBodyTakesTheMassScaleAndTheDamageTypeAndWakesUnlessToldToSleep)
{
	auto *pPlain = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	auto *pScaled = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"massScale", "3"}, {"Damagetype", "1"}});
	// 4096 is kPhysBoxFlagAsleep, the flag that the first wake clears in the next test.
	auto *pAsleep = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"spawnflags", "4096"}});
	ASSERT_TRUE(pPlain && pScaled && pAsleep);
	IPhysicsObject *pPlainBody = pPlain->GetPhysicsObject();
	IPhysicsObject *pScaledBody = pScaled->GetPhysicsObject();
	ASSERT_TRUE(pPlainBody && pScaledBody && pAsleep->GetPhysicsObject());
	// Compared with the plain box rather than with a fixed number, so the test does not depend on
	// what mass the model gives.
	EXPECT_FLOAT_EQ(pScaledBody->GetMass(), pPlainBody->GetMass() * 3.0f);
	EXPECT_TRUE(pScaledBody->GetGameFlags() & 0x0001);
	EXPECT_FALSE(pPlainBody->GetGameFlags() & 0x0001);
	EXPECT_FALSE(pPlainBody->IsAsleep());
	EXPECT_TRUE(pAsleep->GetPhysicsObject()->IsAsleep());

	Fire(pPlain, "Sleep");
	EXPECT_TRUE(pPlainBody->IsAsleep());
	Fire(pPlain, "Wake");
	EXPECT_FALSE(pPlainBody->IsAsleep());
}

TEST_F(PhysicsBodiesTest, ABoxCreatedAsleepReportsItsFirstWakeOnce)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"spawnflags", "4096"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	// The update is called by hand, as no frame runs here. With the body still asleep it must
	// leave the flag alone.
	pBox->PhysicsObjectUpdate(pBody);
	EXPECT_TRUE(pBox->HasSpawnFlags(CPhysBox::kPhysBoxFlagAsleep)) << "still asleep";
	Fire(pBox, "Wake");
	// The update after the wake is what clears the flag. Once it is cleared, a later update has no
	// first wake left to report.
	pBox->PhysicsObjectUpdate(pBody);
	EXPECT_FALSE(pBox->HasSpawnFlags(CPhysBox::kPhysBoxFlagAsleep));
}

TEST_F(PhysicsBodiesTest, AMagnetBodyWakesUnlessToldToSleep)
{
	auto *pAwake = Spawn<CPhysMagnet>("phys_magnet", {{"model", "*1"}});
	// The magnet's asleep flag is 1, not the 4096 of a physics box.
	auto *pAsleep = Spawn<CPhysMagnet>("phys_magnet", {{"model", "*1"}, {"spawnflags", "1"}});
	ASSERT_TRUE(pAwake && pAsleep);
	ASSERT_TRUE(pAwake->GetPhysicsObject() && pAsleep->GetPhysicsObject());
	EXPECT_FALSE(pAwake->GetPhysicsObject()->IsAsleep());
	EXPECT_TRUE(pAsleep->GetPhysicsObject()->IsAsleep());
}

TEST_F(PhysicsBodiesTest, APhysicsBoxIsAlreadyMovedByPhysicsAndIsNotConverted)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "crate"}});
	ASSERT_NE(pBox, nullptr);
	// This move type, set by the box's own spawn, is the reason for the refusal below.
	EXPECT_EQ(pBox->GetMoveType(), MOVETYPE_QPHYSICS);
	Fire(Spawn<CPhysConvert>("phys_convert", {{"target", "crate"}}), "ConvertTarget");
	EXPECT_FALSE(pBox->IsMarkedForDeletion());
}

TEST_F(PhysicsBodiesTest, AConvertedEntityHandsItsMovableBodyToItsReplacement)
{
	CBaseEntity *pWall = Spawn<CBaseEntity>("func_wall", {{"model", "*1"}, {"targetname", "crate"}});
	ASSERT_NE(pWall, nullptr);
	// The body the wall got at its spawn cannot move and would not be handed over, so it is
	// replaced by a movable one.
	pWall->DestroyPhysicsObject();
	IPhysicsObject *pBody = pWall->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
	ASSERT_NE(pBody, nullptr);
	// A target with MOVETYPE_QPHYSICS is refused, so the wall is given another move type once its
	// body is made. It then has a movable body and can still be converted.
	pWall->SetMoveType(MOVETYPE_PUSH);
	Fire(Spawn<CPhysConvert>("phys_convert", {{"target", "crate"}, {"spawnflags", "1"}}), "ConvertTarget");

	CBaseEntity *pNew = gEntList.FindEntityByName(nullptr, "crate");
	ASSERT_NE(pNew, nullptr);
	EXPECT_STREQ(pNew->GetClassname(), "simple_physics_brush");
	// The pointer itself must be the same: a new body of equal shape would not do, since the old
	// one's state would be lost.
	EXPECT_EQ(pNew->GetPhysicsObject(), pBody);
	EXPECT_EQ(pBody->GetGameData(), pNew);
	EXPECT_EQ(pWall->GetPhysicsObject(), nullptr);
}

TEST_F(PhysicsBodiesTest, AConvertedEntityWithoutAMovableBodyGetsANewOneAsleepWhenAsked)
{
	CBaseEntity *pWall = Spawn<CBaseEntity>("func_wall", {{"model", "*1"}, {"targetname", "crate"}});
	ASSERT_NE(pWall, nullptr);
	// The wall keeps the static body of its spawn here, so nothing can be handed over and the
	// replacement has to make its own.
	Fire(Spawn<CPhysConvert>("phys_convert", {{"target", "crate"}, {"spawnflags", "1"}}), "ConvertTarget");

	CBaseEntity *pNew = gEntList.FindEntityByName(nullptr, "crate");
	ASSERT_NE(pNew, nullptr);
	ASSERT_NE(pNew->GetPhysicsObject(), nullptr);
	EXPECT_FALSE(pNew->GetPhysicsObject()->IsStatic());
	EXPECT_TRUE(pNew->GetPhysicsObject()->IsAsleep());
}

TEST_F(PhysicsBodiesTest, AnImpactPushesTheStruckBodyAwayFromTheSurfaceItHits)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	auto *pImpact = Spawn<CPhysImpact>("env_physimpact", {{"magnitude", "1000"}, {"spawnflags", "1"}});
	ASSERT_NE(pImpact, nullptr);
	// Set 100 units from the box along negative x, so the push must go along positive x, with no
	// part in y or z.
	pImpact->SetAbsOrigin(Vector(-100.0f, 0.0f, 16.0f));
	Fire(pImpact, "Impact");

	Vector velocity;
	pBody->GetVelocity(&velocity, nullptr);
	// The magnitude acts as an impulse, so the speed gained is magnitude over mass: a body of 50
	// kg would get 1000 / 50 = 20. No step runs before the reading, so gravity adds nothing to z.
	EXPECT_NEAR(velocity.x, 1000.0f / pBody->GetMass(), 1e-3f);
	EXPECT_FLOAT_EQ(velocity.y, 0.0f);
	EXPECT_FLOAT_EQ(velocity.z, 0.0f);
}

TEST_F(PhysicsBodiesTest, ABodyInWaterFloatsByTheDensityOfItsMaterial)
{
	// IsFloating needs the surface table through this global pointer. It is set back to null at
	// the end so that it does not outlast the test.
	g_pPhysicsSurfaceProps = &PhysicsSurfaceProps();
	PhysicsSurfaceProps().ParseSurfaceData("test", "\"pine\" { \"density\" \"600\" }\n"
												   "\"lead\" { \"density\" \"11000\" }\n");
	// The box is made very light on purpose: lead must still sink, which shows that the density of
	// the material decides and not the mass of the body.
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"massScale", "0.01"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	struct Case
	{
		const char *m_pszMaterial;
		bool m_bInWater;
		bool m_bFloats;
	};
	// Pine at 600 is lighter than water, at about 1000 kg per cubic metre, and lead at 11000 is
	// heavier. The third case shows that pine out of the water does not count as floating.
	for (const Case &c : {Case{"pine", true, true}, Case{"lead", true, false}, Case{"pine", false, false}})
	{
		pBody->SetMaterialIndex(PhysicsSurfaceProps().GetSurfaceIndex(c.m_pszMaterial));
		// The flag alone stands for being in water; the level of this test holds none. It is
		// removed explicitly because the same box serves every case.
		if (c.m_bInWater)
			pBox->AddEFlags(ENTFLAG_TOUCHING_FLUID);
		else
			pBox->RemoveEFlags(ENTFLAG_TOUCHING_FLUID);
		EXPECT_EQ(pBox->IsFloating(), c.m_bFloats) << c.m_pszMaterial << " " << c.m_bInWater;
	}
	g_pPhysicsSurfaceProps = nullptr;
}
