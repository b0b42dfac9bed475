// The client entity's physics hook-up over the host's physics stand-in: static
// and movable bodies, the placement a body hands back, collision rules, impulses
// while physics moves the entity, and the client physics system's step.
#include "baseentityfixture.h"

#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/objects/physicsobject.h"
#include "support/fakephysicsobject.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "support/testsupport.h"
#include "cl_dll/clientworld/clientphysicsteardown.h"

#include <limits>

namespace
{
using namespace baseentitytest;

// The groups of the sleeping test below: a body in group 3 that falls asleep moves its entity to
// group 1.
constexpr int kCollisionGroupDebris = 1;
constexpr int kCollisionGroupInteractiveDebris = 3;
// The studio model's collision: an 8-unit box of 12 mass standing on its
// origin, well inside the model's bounds.
constexpr const char *kStudioCollisionText = "solid { surfaceprop metal mass 12 box -4 -4 0 4 4 8 }";

// Runs each test against the connected physics module with an environment of its own. The model's
// bounds and its collision box differ on purpose, so the size of a body tells which of the two it
// was built from.
class BaseEntityPhysicsTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_ModelInfo.m_pszStudioCollision = kStudioCollisionText;
		// Far larger than the collision box, whose upper corner is (4, 4, 8): a body built from
		// these bounds would show 32 instead.
		m_ModelInfo.m_vecMins = Vector(-32, -32, -32);
		m_ModelInfo.m_vecMaxs = Vector(32, 32, 32);
		// Connecting comes first, since the collision interface and the environment used below are
		// reached through the connected system.
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		// The library keeps a model's collision under its name: this suite's text is read anew.
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		// Bodies can only be made while an environment exists, so it is created here and not left
		// to a level start.
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
	}
	void TearDown() override
	{
		// The reverse of SetUp: physics is taken down while the base fixture is still in place.
		clientphysicstest::TearDownClientPhysics();
		BaseEntityTest::TearDown();
	}

	// A networked entity with the studio model at a placement.
	C_BaseEntity *Placed(int index, const Vector &origin, const QAngle &angles = QAngle(0, 0, 0))
	{
		C_BaseEntity *pEntity = Networked(index);
		// The model gives an entity the collision its body is built from. Without one
		// InitNormalPhysics returns null.
		pEntity->SetModelIndex(kStudioModel);
		pEntity->SetAbsOrigin(origin);
		pEntity->SetAbsAngles(angles);
		return pEntity;
	}
	// The cast is unchecked, so this is for bodies the physics module itself made. It gives access
	// to the box, the mass centre of the tests' checks, and to the filter recheck count.
	static CPhysicsObject *Body(C_BaseEntity *pEntity)
	{
		return static_cast<CPhysicsObject *>(pEntity->GetPhysicsObject());
	}
};

TEST_F(BaseEntityPhysicsTest, StaticPhysicsFollowsTheSolidType)
{
	struct Case
	{
		SolidType_t m_Solid;
		bool m_bMade;
		// A box solid's body is its collision box, unturned.
		bool m_bCollisionBox;
	};
	const Case cases[] = {
		{SOLIDTYPE_NONE, false, false},
		{SOLIDTYPE_BOX, true, true},
		{SOLIDTYPE_ORIENTED_BOX, true, false},
		{SOLIDTYPE_BRUSH, true, false},
	};
	// The placement is turned by 90 degrees and the collision bounds differ from the model's
	// collision, so each case shows both which shape was used and whether the entity's angles
	// reached the body.
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Placed(3, Vector(10, 20, 30), QAngle(0, 90, 0));
		pEntity->CollisionProp()->SetSolid(c.m_Solid);
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-1, -2, -3), Vector(1, 2, 3));
		IPhysicsObject *pObject = pEntity->InitStaticPhysics();
		EXPECT_EQ(pObject != nullptr, c.m_bMade) << c.m_Solid;
		// Holds for SOLIDTYPE_NONE as well, where both sides are null.
		EXPECT_EQ(pEntity->GetPhysicsObject(), pObject);
		if (pObject)
		{
			EXPECT_TRUE(pObject->IsStatic());
			// The game data leads from the body back to its entity.
			EXPECT_EQ(pObject->GetGameData(), pEntity);
			Vector origin;
			QAngle angles;
			pObject->GetPosition(&origin, &angles);
			EXPECT_EQ(origin, Vector(10, 20, 30));
			EXPECT_EQ(angles, c.m_bCollisionBox ? QAngle(0, 0, 0) : QAngle(0, 90, 0)) << c.m_Solid;
			// Any other solid's body is the model's collision, not its bounds.
			EXPECT_EQ(Body(pEntity)->GetBoxMaxs(), c.m_bCollisionBox ? Vector(1, 2, 3) : Vector(4, 4, 8)) << c.m_Solid;
		}
		// Releases the entities, which frees index 3 for the next case and must bring the body
		// count down to 0.
		ClientEntityList().Release();
		EXPECT_EQ(ClientPhysicsSystem().ObjectCount(), 0) << "an entity takes its body with it";
	}
}

TEST_F(BaseEntityPhysicsTest, NormalPhysicsMakesTheEntityMoveByPhysics)
{
	C_BaseEntity *pEntity = Placed(3, Vector(1, 2, 3));
	// A move type other than the expected one, so that the switch to MOVETYPE_QPHYSICS below is
	// seen to come from InitNormalPhysics.
	pEntity->SetMoveType(MOVETYPE_FLY);
	// The third argument says whether the body starts asleep. The last one may be null, and the
	// solid's values then come from the model's collision text.
	IPhysicsObject *pObject = pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, SOLIDFLAG_NOT_STANDABLE, false, nullptr);
	ASSERT_NE(pObject, nullptr);
	EXPECT_FALSE(pObject->IsStatic());
	EXPECT_FALSE(pObject->IsAsleep());
	EXPECT_EQ(pEntity->GetSolid(), SOLIDTYPE_PHYSICS);
	EXPECT_EQ(pEntity->GetSolidFlags(), SOLIDFLAG_NOT_STANDABLE);
	EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_QPHYSICS);
	EXPECT_EQ(pEntity->GetMoveCollide(), MOVECOLLIDE_STANDARD);
	// The model's collision solid with its mass, not a box of the model's bounds.
	EXPECT_EQ(Body(pEntity)->GetBoxMins(), Vector(-4, -4, 0));
	EXPECT_EQ(Body(pEntity)->GetBoxMaxs(), Vector(4, 4, 8));
	// The 12 is the mass in kStudioCollisionText, as no description was passed to replace it.
	EXPECT_FLOAT_EQ(pObject->GetMass(), 12.0f);

	// A second body replaces the first, which is destroyed.
	physsoliddesc_t solid;
	// A description passed in wins over the model's text: the new body weighs 50, not 12.
	solid.params.mass = 50.0f;
	pObject->Sleep();
	// The first body is destroyed inside this call, so the old pointer is overwritten at once and
	// the count stays at 1.
	pObject = pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, true, &solid);
	ASSERT_NE(pObject, nullptr);
	EXPECT_EQ(ClientPhysicsSystem().ObjectCount(), 1);
	EXPECT_FLOAT_EQ(pObject->GetMass(), 50.0f);

	// Solid type none: no body, and the move type stays.
	EXPECT_EQ(pEntity->InitNormalPhysics(SOLIDTYPE_NONE, 0, false, nullptr), nullptr);
	// The entity still had a body before the call, so asking for no solid also takes that one
	// away, and the count goes from 1 to 0.
	EXPECT_EQ(pEntity->GetPhysicsObject(), nullptr);
	EXPECT_EQ(pEntity->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_EQ(ClientPhysicsSystem().ObjectCount(), 0);
}

TEST_F(BaseEntityPhysicsTest, NoBodyWithoutAnEnvironmentOrAModel)
{
	// Made with Networked and not Placed, because Placed would give it a model.
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetMoveType(MOVETYPE_FLY);
	EXPECT_EQ(pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr) << "no model";
	// The move type changes only when a body was made. Otherwise the entity would wait for
	// placements from a body it does not have.
	EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_FLY);

	// A model without collision data makes no body, whatever its bounds.
	m_ModelInfo.m_pszStudioCollision = nullptr;
	ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
	pEntity->SetModelIndex(kStudioModel);
	EXPECT_EQ(pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr) << "no collision data";
	// An oriented box takes its body from the model's collision. A plain box would be built from
	// the collision bounds and succeed without any model data.
	pEntity->CollisionProp()->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	EXPECT_EQ(pEntity->InitStaticPhysics(), nullptr) << "no collision data";
	EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_FLY);

	m_ModelInfo.m_pszStudioCollision = kStudioCollisionText;
	ClientPhysicsSystem().DestroyEnvironment();
	EXPECT_EQ(pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr);
	// A plain box needs no collision data from the model, so only the missing environment can make
	// this call return null.
	pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
	EXPECT_EQ(pEntity->InitStaticPhysics(), nullptr);
}

TEST_F(BaseEntityPhysicsTest, BoxBodiesShareOneKeptBoxUntilTheLevelEnds)
{
	C_BaseEntity *pFirst = Placed(3, Vector(0, 0, 0));
	C_BaseEntity *pSecond = Placed(4, Vector(0, 0, 64));
	for (C_BaseEntity *pEntity : {pFirst, pSecond})
	{
		pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
		// Both entities use the same bounds, so the second body reuses the first one's box: one
		// kept box, two bodies.
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-1, -2, -3), Vector(1, 2, 3));
		ASSERT_NE(pEntity->InitStaticPhysics(), nullptr);
	}
	EXPECT_EQ(ClientPhysicsSystem().KeptBoxCount(), 1) << "one box of those bounds";
	EXPECT_EQ(ClientPhysicsSystem().ObjectCount(), 2);
	// This destroys both bodies but not the box they shared. The box goes only with the
	// environment.
	ClientEntityList().Release();
	EXPECT_EQ(ClientPhysicsSystem().KeptBoxCount(), 1) << "kept while the level runs";
	ClientPhysicsSystem().DestroyEnvironment();
	EXPECT_EQ(ClientPhysicsSystem().KeptBoxCount(), 0);
}

TEST_F(BaseEntityPhysicsTest, BodyPlacesTheEntity)
{
	constexpr float inf = std::numeric_limits<float>::infinity();
	constexpr float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		Vector m_BodyOrigin;
		QAngle m_BodyAngles;
		Vector m_Origin;
		QAngle m_Angles;
		const char *m_pszSpew;
	};
	// A bad value spoils only its own half of the placement. One NaN angle sets all three angles
	// to 0 while the origin is still taken, and an infinite origin leaves the entity at (1, 1, 1)
	// while the angles are still taken. Either one is reported once.
	const Case cases[] = {
		{Vector(5, 6, 7), QAngle(10, 20, 30), Vector(5, 6, 7), QAngle(10, 20, 30), ""},
		{Vector(5, 6, 7), QAngle(nan, 20, 30), Vector(5, 6, 7), QAngle(0, 0, 0), "Infinite values from qphysics!\n"},
		{Vector(inf, 6, 7), QAngle(10, 20, 30), Vector(1, 1, 1), QAngle(10, 20, 30),
		 "Infinite values from qphysics!\n"},
	};
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Placed(3, Vector(1, 1, 1));
		// The entity needs a body of its own first, because this sets the move type without which
		// PhysicsObjectUpdate would not move it.
		ASSERT_NE(pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr);
		// The physics module refuses non-finite placements: a stand-in body
		// reports them, as a faulty library would.
		CFakePhysicsObject body(Vector(-1, -1, -1), Vector(1, 1, 1), c.m_BodyOrigin, c.m_BodyAngles, nullptr, false);
		body.SetGameData(pEntity);
		// Capturing starts after the set-up, so the text holds only what the update itself prints.
		testsupport::CSpewCapture spew;
		pEntity->PhysicsObjectUpdate(&body);
		EXPECT_EQ(pEntity->GetAbsOrigin(), c.m_Origin);
		EXPECT_EQ(pEntity->GetAbsAngles(), c.m_Angles);
		EXPECT_EQ(spew.Text(), c.m_pszSpew);
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityPhysicsTest, BecomingSolidOrNotRechecksTheBodysCollisionRules)
{
	C_BaseEntity *pEntity = Placed(3, Vector(1, 1, 1));
	CFakePhysicsObject body(Vector(-1, -1, -1), Vector(1, 1, 1), Vector(1, 1, 1), QAngle(0, 0, 0), nullptr, false);
	pEntity->SetPhysicsObject(&body);
	// The trigger flag does not change whether the entity is solid, so no recheck is due. Adding
	// and removing SOLIDFLAG_NOT_SOLID each cause one.
	pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	EXPECT_EQ(body.FilterRechecks(), 0);
	pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	EXPECT_EQ(body.FilterRechecks(), 1);
	pEntity->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	EXPECT_EQ(body.FilterRechecks(), 2);
	// The body lives on this function's stack, so the entity has to let go of it before the
	// function returns. Otherwise it would hold a dangling pointer during TearDown.
	pEntity->SetPhysicsObject(nullptr);
}

TEST_F(BaseEntityPhysicsTest, OnlyAnEntityMovedByPhysicsFollowsItsBody)
{
	C_BaseEntity *pEntity = Placed(3, Vector(1, 1, 1));
	IPhysicsObject *pObject = pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr);
	ASSERT_NE(pObject, nullptr);
	// The entity keeps its body but is no longer moved by it: the body goes to (9, 9, 9) and the
	// entity stays at (1, 1, 1).
	pEntity->SetMoveType(MOVETYPE_FLY);
	pObject->SetPosition(Vector(9, 9, 9), QAngle(0, 0, 0), true);
	pEntity->PhysicsObjectUpdate(pObject);
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(1, 1, 1));
}

TEST_F(BaseEntityPhysicsTest, SleepingInteractiveDebrisBecomesDebris)
{
	C_BaseEntity *pEntity = Placed(3, Vector(0, 0, 0));
	IPhysicsObject *pObject = pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr);
	ASSERT_NE(pObject, nullptr);
	pEntity->SetCollisionGroup(kCollisionGroupInteractiveDebris);
	// The count is kept as a base, so the checks below see only the rechecks that come after it.
	const int rechecks = Body(pEntity)->GetFilterRecheckCount();
	EXPECT_EQ(rechecks, 1) << "a new group rechecks the body's filter";

	// While the body is awake an update leaves the group alone. Only the update after Sleep moves
	// it from 3 to 1, and that new group costs one more recheck.
	pEntity->PhysicsObjectUpdate(pObject);
	EXPECT_EQ(pEntity->GetCollisionGroup(), kCollisionGroupInteractiveDebris) << "awake";
	pObject->Sleep();
	pEntity->PhysicsObjectUpdate(pObject);
	EXPECT_EQ(pEntity->GetCollisionGroup(), kCollisionGroupDebris);
	EXPECT_EQ(Body(pEntity)->GetFilterRecheckCount(), rechecks + 1);

	pEntity->SetCollisionGroup(kCollisionGroupDebris);
	EXPECT_EQ(Body(pEntity)->GetFilterRecheckCount(), rechecks + 1) << "the same group rechecks nothing";
}

TEST_F(BaseEntityPhysicsTest, ImpulsesGoToTheBodyWhilePhysicsMovesTheEntity)
{
	C_BaseEntity *pEntity = Placed(3, Vector(0, 0, 0), QAngle(0, 90, 0));
	IPhysicsObject *pObject = pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr);
	ASSERT_NE(pObject, nullptr);

	// A world-space impulse, added as it is. With the turned local one the body ends at (1, 2, 0),
	// and the mass of 12 plays no part as these are changes of velocity.
	pEntity->ApplyAbsVelocityImpulse(Vector(1, 0, 0));
	// Turned 90 degrees in yaw, the body's forward is the world's +y.
	pEntity->ApplyLocalVelocityImpulse(Vector(2, 0, 0));
	pEntity->ApplyLocalAngularVelocityImpulse(Vector(0, 0, 5));
	Vector velocity;
	AngularImpulse angular;
	pObject->GetVelocity(&velocity, &angular);
	// Compared with a tolerance, since turning a vector by 90 degrees in floats does not give
	// exact zeros.
	EXPECT_NEAR(velocity.x, 1.0f, 1e-4f);
	EXPECT_NEAR(velocity.y, 2.0f, 1e-4f);
	EXPECT_EQ(angular, AngularImpulse(0, 0, 5));
	// The entity's own velocities stay 0: while physics moves it, the motion is held by the body
	// alone.
	EXPECT_EQ(pEntity->GetLocalVelocity(), Vector(0, 0, 0));
	EXPECT_EQ(pEntity->GetLocalAngularVelocity(), Vector(0, 0, 0));
}

TEST_F(BaseEntityPhysicsTest, ReplacingThePhysicsObjectWarns)
{
	C_BaseEntity *pEntity = Placed(3, Vector(0, 0, 0));
	pEntity->CollisionProp()->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	IPhysicsObject *pFirst = pEntity->InitStaticPhysics();
	// Makes a second body without attaching it, so two bodies exist until the entity is handed
	// this one.
	IPhysicsObject *pSecond = PhysModelCreateUnmoveable(pEntity, kStudioModel, Vector(0, 0, 0), QAngle(0, 0, 0));
	ASSERT_TRUE(pFirst && pSecond);
	testsupport::CSpewCapture spew;
	pEntity->SetPhysicsObject(pSecond);
	EXPECT_EQ(spew.Text(), "Overwriting physics object for C_BaseEntity\n");
	// SetPhysicsObject only replaces the pointer. The body it pushed out still exists and has to
	// be destroyed by whoever holds it, or the count below would be 1.
	PhysDestroyObject(pFirst);
	EXPECT_TRUE(pEntity->DestroyPhysicsObjectAndReport());
	EXPECT_EQ(pEntity->GetPhysicsObject(), nullptr);
	EXPECT_EQ(ClientPhysicsSystem().ObjectCount(), 0);
	IPhysicsObject *list[1];
	// With no body the list is left empty and the count returned is 0.
	EXPECT_EQ(pEntity->GetPhysicsObjectList(list, 1), 0);
}

TEST_F(BaseEntityPhysicsTest, StepMovesEveryAwakeEntityToItsBody)
{
	C_BaseEntity *pAwake = Placed(3, Vector(0, 0, 0));
	C_BaseEntity *pAsleep = Placed(4, Vector(0, 0, 0));
	C_BaseEntity *pGone = Placed(5, Vector(0, 0, 0));
	ASSERT_NE(pAwake->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr);
	// Only this one starts asleep, through the third argument.
	ASSERT_NE(pAsleep->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, true, nullptr), nullptr);
	ASSERT_NE(pGone->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr);
	for (C_BaseEntity *pEntity : {pAwake, pAsleep, pGone})
		pEntity->GetPhysicsObject()->SetPosition(Vector(4, 5, 6), QAngle(0, 0, 0), true);
	// A teleport wakes a body: this one is put to sleep after it.
	pAsleep->GetPhysicsObject()->Sleep();
	// Released after its body was moved, so the step must no longer reach either the body or the
	// entity.
	pGone->Release();
	EXPECT_EQ(ClientPhysicsSystem().ObjectCount(), 2);

	ClientPhysicsSystem().PhysicsSimulate();
	EXPECT_EQ(pAwake->GetAbsOrigin(), Vector(4, 5, 6));
	EXPECT_EQ(pAsleep->GetAbsOrigin(), Vector(0, 0, 0));
}

TEST_F(BaseEntityPhysicsTest, EachLevelHasItsOwnEnvironment)
{
	// Removes the environment SetUp made, so that the one found below is the work of
	// LevelInitPostEntity.
	ClientPhysicsSystem().DestroyEnvironment();
	ClientPhysicsSystem().LevelInitPostEntity();
	IPhysicsEnvironment *pEnvironment = ClientPhysicsSystem().GetEnvironment();
	ASSERT_NE(pEnvironment, nullptr);
	// A second call while an environment exists keeps it, and the bodies in it with it.
	ClientPhysicsSystem().LevelInitPostEntity();
	EXPECT_EQ(ClientPhysicsSystem().GetEnvironment(), pEnvironment) << "one environment a level";

	C_BaseEntity *pEntity = Placed(3, Vector(0, 0, 0));
	ASSERT_NE(pEntity->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr), nullptr);
	// Entities go before the level's physics, so their bodies are destroyed while the environment
	// still exists.
	ClientEntityList().Release();
	ClientPhysicsSystem().LevelShutdownPostEntity();
	EXPECT_EQ(ClientPhysicsSystem().GetEnvironment(), nullptr);
	// The step between levels moves nothing.
	ClientPhysicsSystem().PhysicsSimulate();
}
} // namespace
