// An entity's physics object over the host's physics stand-in: making it free,
// static or as a shadow, storing and swapping it, impulses by move type, the
// velocity query, and collision rules rechecked on a new collision group.
#include "physicstestfixture.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "engine/services/debugoverlay.h"
#include "support/testsupport.h"

namespace
{
// A plain entity with nothing added, so that what the tests see is the base class's own physics
// handling.
class CTestPhysBody : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestPhysBody, CBaseEntity);
};
ENTITY_FACTORY(test_physbody, CTestPhysBody);

// Derived from the server-only base, which leaves it without an edict; the tests use it to show
// that such an entity is refused a body.
class CTestServerOnlyBody : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CTestServerOnlyBody, CServerOnlyEntity);
};
ENTITY_FACTORY(test_physbody_serveronly, CTestServerOnlyBody);

// An entity of several bodies, its own first, as a ragdoll lists them.
class CTestPartedBody : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestPartedBody, CBaseEntity);
	// Fills the caller's list with at most capacity objects, skipping any that are null, and
	// returns how many were written. The order counts: the entity's own object comes first, and
	// the damage test depends on the second part being reached after it.
	int GetPhysicsObjectList(IPhysicsObject **pList, int capacity) override
	{
		int count = 0;
		for (IPhysicsObject *pObject : {GetPhysicsObject(), m_pOtherPart})
			if (pObject && count < capacity)
				pList[count++] = pObject;
		return count;
	}
	// Borrowed from another entity, which stays its owner; this class does not destroy it.
	IPhysicsObject *m_pOtherPart = nullptr;
};
ENTITY_FACTORY(test_partedbody, CTestPartedBody);

// Supplies two kinds of starting entity: Brush has a model to take its shape from, Box has bounds
// but no model.
class PhysicsObjectHookTest : public PhysicsEntityTest
{
protected:
	// An entity of the level's brush model "*1" at (10 20 30).
	CBaseEntity *Brush(SolidType_t solid = SOLIDTYPE_BRUSH)
	{
		CBaseEntity *pEntity = Create("test_physbody");
		// A writable array, as the name is not passed as a string literal. The check is an EXPECT
		// because a gtest ASSERT can't be used in a function that returns a value.
		char model[8] = "*1";
		EXPECT_TRUE(UTIL_SetModel(pEntity, model));
		pEntity->SetSolid(solid);
		pEntity->SetAbsOrigin(Vector(10, 20, 30));
		return pEntity;
	}
	// The three extents differ and the yaw is 45 degrees, so swapped axes, a lost offset or a
	// dropped rotation show up in the results. There is no model, so the shape comes from the
	// bounds alone.
	CBaseEntity *Box(SolidType_t solid)
	{
		CBaseEntity *pEntity = Create("test_physbody");
		pEntity->SetSolid(solid);
		pEntity->SetCollisionBounds(Vector(-16, -8, 0), Vector(16, 8, 64));
		pEntity->SetAbsOrigin(Vector(1, 2, 3));
		pEntity->SetAbsAngles(QAngle(0, 45, 0));
		return pEntity;
	}
};
} // namespace

TEST_F(PhysicsObjectHookTest, InitNormalMakesAFreeBodyOfTheModelAndLetsItLead)
{
	// Each pass makes its own entity and neither is removed, which is why two objects are counted
	// at the end.
	for (bool asleep : {false, true})
	{
		CBaseEntity *pEntity = Brush();
		IPhysicsObject *pObject = pEntity->PhysicsInitNormal(SOLIDTYPE_PHYSICS, SOLIDFLAG_NOT_STANDABLE, asleep);
		ASSERT_NE(pObject, nullptr);
		EXPECT_EQ(pEntity->GetPhysicsObject(), pObject);
		EXPECT_EQ(pObject->GetGameData(), pEntity);
		EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_QPHYSICS);
		EXPECT_EQ(pEntity->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
		// The flags handed to PhysicsInitNormal must be the entity's whole set afterwards.
		EXPECT_EQ(pEntity->CollisionProp()->GetSolidFlags(), SOLIDFLAG_NOT_STANDABLE);
		EXPECT_EQ(pObject->IsAsleep(), asleep);
		EXPECT_FALSE(pObject->IsStatic());
		Vector origin;
		pObject->GetPosition(&origin, nullptr);
		EXPECT_EQ(origin, Vector(10, 20, 30));
		// The box is that of the model "*1", -8 -4 0 to 8 4 32. No bounds were given, so it can't
		// have come from anywhere else.
		EXPECT_EQ(Body(pEntity)->GetBoxMins(), Vector(-8, -4, 0));
	}
	EXPECT_EQ(physenv->GetObjectCount(), 2);
}

TEST_F(PhysicsObjectHookTest, InitNormalWithoutSolidOrModelMakesNothing)
{
	CBaseEntity *pNone = Brush();
	// No body is made, yet the solid type asked for is still stored: the entity goes from brush to
	// none.
	EXPECT_EQ(pNone->PhysicsInitNormal(SOLIDTYPE_NONE, 0, false), nullptr);
	EXPECT_EQ(pNone->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);

	CBaseEntity *pNoModel = Create("test_physbody");
	// Set beforehand to something other than physics movement, so that a change made before the
	// failed creation would be noticed.
	pNoModel->SetMoveType(MOVETYPE_STEP);
	EXPECT_EQ(pNoModel->PhysicsInitNormal(SOLIDTYPE_BOX, 0, false), nullptr);
	EXPECT_EQ(pNoModel->GetMoveType(), MOVETYPE_STEP) << "a failed creation leaves the move type";
	EXPECT_EQ(physenv->GetObjectCount(), 0);
}

// Entities without an edict and entities marked for deletion never get a body.
TEST_F(PhysicsObjectHookTest, NoBodyWithoutEdictOrWhenMarkedForDeletion)
{
	CBaseEntity *pServerOnly = Create("test_physbody_serveronly");
	ASSERT_NE(pServerOnly, nullptr);
	ASSERT_EQ(pServerOnly->edict(), nullptr);
	// It is given a solid type and proper bounds, so the missing edict is what makes each of the
	// creations below fail.
	pServerOnly->SetSolid(SOLIDTYPE_BOX);
	pServerOnly->SetCollisionBounds(Vector(-1, -1, -1), Vector(1, 1, 1));
	EXPECT_FALSE(pServerOnly->PhysicsInitBegin());
	EXPECT_EQ(pServerOnly->PhysicsInitStatic(), nullptr);
	EXPECT_EQ(pServerOnly->PhysicsInitShadow(true, true), nullptr);
	EXPECT_EQ(pServerOnly->PhysicsInitNormal(SOLIDTYPE_BOX, 0, false), nullptr);

	// This body is made while the entity is still in good standing. The removal releases it and
	// the later creations are refused, so the final count of 0 covers both.
	CBaseEntity *pDoomed = Box(SOLIDTYPE_BOX);
	ASSERT_NE(pDoomed->PhysicsInitStatic(), nullptr);
	UTIL_Remove(pDoomed);
	ASSERT_TRUE(pDoomed->IsMarkedForDeletion());
	EXPECT_EQ(pDoomed->PhysicsInitShadow(true, true), nullptr);
	EXPECT_EQ(pDoomed->PhysicsInitNormal(SOLIDTYPE_BOX, 0, false), nullptr);
	EXPECT_EQ(physenv->GetObjectCount(), 0);
}

TEST_F(PhysicsObjectHookTest, InitStaticMakesAStaticBodyByShape)
{
	CBaseEntity *pBox = Box(SOLIDTYPE_BOX);
	IPhysicsObject *pBoxBody = pBox->PhysicsInitStatic();
	ASSERT_NE(pBoxBody, nullptr);
	EXPECT_TRUE(pBoxBody->IsStatic());
	EXPECT_FALSE(pBoxBody->IsMoveable());
	// The box comes from the entity's collision bounds, while the brush below takes the shape of
	// its model.
	EXPECT_EQ(Body(pBox)->GetBoxMins(), Vector(-16, -8, 0));

	CBaseEntity *pBrush = Brush();
	IPhysicsObject *pBrushBody = pBrush->PhysicsInitStatic();
	ASSERT_NE(pBrushBody, nullptr);
	EXPECT_TRUE(pBrushBody->IsStatic());
	EXPECT_EQ(Body(pBrush)->GetBoxMaxs(), Vector(8, 4, 32));

	// Not solid, so nothing is made or stored; the count below stays at the box and the brush.
	CBaseEntity *pNone = Box(SOLIDTYPE_NONE);
	EXPECT_EQ(pNone->PhysicsInitStatic(), nullptr);
	EXPECT_EQ(pNone->GetPhysicsObject(), nullptr);
	EXPECT_EQ(physenv->GetObjectCount(), 2);
}

// A brush entity parented to something that is not a brush becomes physics-solid
// and gets a shadow that may neither move nor turn.
TEST_F(PhysicsObjectHookTest, InitStaticOfAParentedBrushMakesAnImmovableShadow)
{
	CBaseEntity *pParent = Box(SOLIDTYPE_BOX);
	CBaseEntity *pBrush = Brush();
	pBrush->SetParent(pParent);
	// The brush must be brush-solid going into the call: that and the non-brush parent together
	// select the shadow path. The call itself then turns it physics-solid.
	pBrush->SetSolid(SOLIDTYPE_BRUSH);
	IPhysicsObject *pObject = pBrush->PhysicsInitStatic();
	ASSERT_NE(pObject, nullptr);
	EXPECT_EQ(pBrush->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
	EXPECT_TRUE(Body(pBrush)->IsShadow());
	EXPECT_FALSE(Body(pBrush)->ShadowAllowsMovement());
	EXPECT_FALSE(Body(pBrush)->ShadowAllowsRotation());
	EXPECT_FALSE(pObject->IsMoveable());
}

TEST_F(PhysicsObjectHookTest, InitShadowFollowsTheEntityByShape)
{
	struct Case
	{
		SolidType_t m_Solid;
		Vector m_vecMins;
		Vector m_vecMaxs;
		QAngle m_angAngles;
	};
	// The shadow of an axis-aligned box is made slightly smaller on every side: -16 becomes
	// -15.78125 and 64 becomes 63.78125. An oriented box keeps its full size.
	const float inset = 0.21875f;
	// The entity is turned by 45 degrees in both rows. The axis-aligned box must ignore that and
	// stand at angle 0, the oriented one must take it over.
	const Case cases[] = {
		{SOLIDTYPE_BOX, Vector(-16 + inset, -8 + inset, inset), Vector(16 - inset, 8 - inset, 64 - inset),
		 QAngle(0, 0, 0)},
		{SOLIDTYPE_ORIENTED_BOX, Vector(-16, -8, 0), Vector(16, 8, 64), QAngle(0, 45, 0)},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Box(c.m_Solid);
		// Movement is allowed and rotation is not, so the two arguments can't be exchanged
		// unnoticed.
		IPhysicsObject *pObject = pEntity->PhysicsInitShadow(true, false);
		ASSERT_NE(pObject, nullptr) << c.m_Solid;
		CPhysicsObject *pBody = Body(pEntity);
		EXPECT_TRUE(pBody->IsShadow());
		EXPECT_EQ(pBody->GetShadowMaxSpeed(), 10000.0f);
		EXPECT_EQ(pBody->GetShadowMaxAngularSpeed(), 10000.0f);
		EXPECT_TRUE(pBody->ShadowAllowsMovement());
		EXPECT_FALSE(pBody->ShadowAllowsRotation());
		ExpectVectorNear(pBody->GetBoxMins(), c.m_vecMins);
		ExpectVectorNear(pBody->GetBoxMaxs(), c.m_vecMaxs);
		Vector origin;
		QAngle angles;
		ASSERT_TRUE(pObject->GetShadowPosition(&origin, &angles));
		EXPECT_EQ(origin, Vector(1, 2, 3)) << c.m_Solid;
		EXPECT_EQ(angles, c.m_angAngles) << c.m_Solid;
	}

	CBaseEntity *pBrush = Brush(SOLIDTYPE_BRUSH);
	ASSERT_NE(pBrush->PhysicsInitShadow(false, true), nullptr);
	EXPECT_EQ(Body(pBrush)->GetBoxMins(), Vector(-8, -4, 0)) << "the model's own shape";
	EXPECT_EQ(Box(SOLIDTYPE_NONE)->PhysicsInitShadow(true, true), nullptr);
}

// Every creation replaces the entity's body; the old one is destroyed first, so
// the environment never holds more than one per entity.
TEST_F(PhysicsObjectHookTest, CreationReplacesAndDestructionReleasesTheBody)
{
	CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
	ASSERT_NE(pEntity->PhysicsInitStatic(), nullptr);
	ASSERT_NE(pEntity->PhysicsInitShadow(true, true), nullptr);
	EXPECT_EQ(physenv->GetObjectCount(), 1);
	// Enters the entity in the list of shadows to update. Destroying the body must take it out
	// again, or the list would keep an entity that has no body.
	PhysAddShadowEntity(pEntity);
	pEntity->DestroyPhysicsObject();
	EXPECT_EQ(pEntity->GetPhysicsObject(), nullptr);
	EXPECT_FALSE(PhysIsShadowEntity(pEntity));
	EXPECT_EQ(physenv->GetObjectCount(), 0);
	// A second call with nothing to destroy must simply return.
	pEntity->DestroyPhysicsObject();

	ASSERT_NE(pEntity->PhysicsInitStatic(), nullptr);
	// UTIL_Remove only marks the entity, which is why it can still be asked about its body
	// afterwards. The memory goes with CleanupDeleteList at the end.
	UTIL_Remove(pEntity);
	EXPECT_EQ(physenv->GetObjectCount(), 0) << "the removal releases its body at once";
	EXPECT_EQ(pEntity->GetPhysicsObject(), nullptr);
	gEntList.CleanupDeleteList();
}

TEST_F(PhysicsObjectHookTest, StoringOverAnObjectAndSwappingFromNoneWarn)
{
	CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
	// Both bodies are made for the entity but not stored in it, which leaves the storing to the
	// calls under test.
	IPhysicsObject *pFirst = PhysModelCreateBox(pEntity, Vector(-1, -1, -1), Vector(1, 1, 1), Vector(0, 0, 0), false);
	IPhysicsObject *pSecond = PhysModelCreateBox(pEntity, Vector(-1, -1, -1), Vector(1, 1, 1), Vector(0, 0, 0), false);

	{
		// Each block has a capture of its own, so the expected text is that of the calls in the
		// block and not of earlier warnings.
		testsupport::CSpewCapture capture;
		pEntity->SetPhysicsObject(pFirst);
		EXPECT_EQ(capture.Text(), "");
		pEntity->SetPhysicsObject(pSecond);
		EXPECT_EQ(capture.Text(), "Overwriting physics object for test_physbody\n");
		EXPECT_EQ(pEntity->GetPhysicsObject(), pSecond) << "stored all the same";
		// Storing null just drops the pointer and destroys nothing; both bodies are still in use
		// or released further down.
		pEntity->SetPhysicsObject(nullptr);
		EXPECT_EQ(pEntity->GetPhysicsObject(), nullptr);
	}
	{
		testsupport::CSpewCapture capture;
		// A swap is meant to replace an existing object. With none stored it warns, but the new
		// object is stored nevertheless.
		pEntity->SwapPhysicsObject(pFirst);
		EXPECT_EQ(capture.Text(), "Bad qphysics swap for test_physbody\n");
		EXPECT_EQ(pEntity->GetPhysicsObject(), pFirst);
	}
	testsupport::CSpewCapture capture;
	// Listed as a shadow first, so that swapping to null can be seen to take the entity off the
	// list.
	PhysAddShadowEntity(pEntity);
	pEntity->SwapPhysicsObject(nullptr);
	EXPECT_EQ(capture.Text(), "");
	EXPECT_FALSE(PhysIsShadowEntity(pEntity)) << "no object: no shadow to update";
	// The entity refers to neither body any more, so its own removal would not release them; the
	// test has to.
	PhysDestroyObject(pFirst, pEntity);
	PhysDestroyObject(pSecond, pEntity);
}

TEST_F(PhysicsObjectHookTest, ImpulsesGoToTheBodyUnderPhysicsMovementAndToTheEntityOtherwise)
{
	CBaseEntity *pPhysical = Brush();
	IPhysicsObject *pObject = pPhysical->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
	ASSERT_NE(pObject, nullptr);
	// Turned by 90 degrees, so a local impulse along x acts along world y: (1 2 3) + (0 10 0) = (1
	// 12 3).
	pObject->SetPosition(Vector(0, 0, 0), QAngle(0, 90, 0), true);
	pPhysical->ApplyAbsVelocityImpulse(Vector(1, 2, 3));
	pPhysical->ApplyLocalImpulse(Vector(10, 0, 0));
	pPhysical->ApplyAngularImpulse(AngularImpulse(4, 5, 6));
	Vector velocity;
	AngularImpulse angular;
	pObject->GetVelocity(&velocity, &angular);
	ExpectVectorNear(velocity, Vector(1, 12, 3));
	EXPECT_EQ(angular, AngularImpulse(4, 5, 6));
	// Under physics movement the velocity lives in the body. The entity's own field must stay
	// zero, while GetVelocity reports the body's.
	EXPECT_EQ(pPhysical->GetLocalVelocity(), Vector(0, 0, 0));
	Vector reported;
	AngularImpulse reportedAngular;
	pPhysical->GetVelocity(&reported, &reportedAngular);
	ExpectVectorNear(reported, Vector(1, 12, 3));
	EXPECT_EQ(reportedAngular, AngularImpulse(4, 5, 6));
	ExpectVectorNear(pPhysical->GetSmoothedVelocity(), Vector(1, 12, 3));

	// The same three impulses on an entity moved by the game. It has the same yaw, yet the result
	// differs: (1 2 3) + (10 0 0) = (11 2 3), with no rotation applied.
	CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
	pEntity->SetMoveType(MOVETYPE_FLY);
	pEntity->SetAbsAngles(QAngle(0, 90, 0));
	pEntity->ApplyAbsVelocityImpulse(Vector(1, 2, 3));
	pEntity->ApplyLocalImpulse(Vector(10, 0, 0));
	pEntity->ApplyAngularImpulse(AngularImpulse(4, 5, 6));
	EXPECT_EQ(pEntity->GetLocalVelocity(), Vector(11, 2, 3)) << "the local impulse adds in the entity's own frame";
	EXPECT_EQ(pEntity->GetLocalAngularVelocity(), QAngle(5, 6, 4)) << "pitch from y, yaw from z, roll from x";
	pEntity->GetVelocity(&reported, &reportedAngular);
	EXPECT_EQ(reported, Vector(11, 2, 3));
	EXPECT_EQ(reportedAngular, AngularImpulse(4, 5, 6)) << "back: x from roll, y from pitch, z from yaw";
	// Either result may be left out, even both.
	pEntity->GetVelocity(nullptr, nullptr);

	// Zero impulses must leave the velocity as it was.
	pEntity->ApplyAbsVelocityImpulse(Vector(0, 0, 0));
	pEntity->ApplyLocalImpulse(Vector(0, 0, 0));
	pEntity->ApplyAngularImpulse(AngularImpulse(0, 0, 0));
	EXPECT_EQ(pEntity->GetLocalVelocity(), Vector(11, 2, 3));
}

TEST_F(PhysicsObjectHookTest, DamageToARagdollPartThatIgnoresItsNeighboursPushesTheFirstPartThatDoesNot)
{
	auto *pParted = static_cast<CTestPartedBody *>(Create("test_partedbody"));
	char model[8] = "*1";
	ASSERT_TRUE(UTIL_SetModel(pParted, model));
	pParted->SetSolid(SOLIDTYPE_BRUSH);
	IPhysicsObject *pOwn = pParted->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
	CBaseEntity *pOtherEntity = Brush();
	IPhysicsObject *pOther = pOtherEntity->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
	ASSERT_TRUE(pOwn && pOther);
	// The second part is the body of another entity. Listing it here is enough for the damage to
	// find it.
	pParted->m_pOtherPart = pOther;
	Vector centre;
	pOwn->GetPosition(&centre, nullptr);
	// The force points straight up and acts at the body's position, so looking at the z velocity
	// is enough to see who was pushed.
	CTakeDamageInfo info(pParted, pParted, Vector(0, 0, 5000), centre, 10.0f, DMG_BULLET);

	struct Case
	{
		unsigned short m_nOwnFlags;
		bool m_bOtherMoves;
	};
	// Both flags are needed for the push to pass on. With either one alone the entity's own body,
	// first in the list, takes it.
	for (const Case &c : {Case{PHYSGAME_RAGDOLL_PART | PHYSGAME_NO_MUTUAL_COLLISION, true},
						  Case{PHYSGAME_RAGDOLL_PART, false}, Case{PHYSGAME_NO_MUTUAL_COLLISION, false}})
	{
		// Both bodies are stopped before each case; otherwise the speed from the previous case
		// would count as a push.
		for (IPhysicsObject *pObject : {pOwn, pOther})
			{
			const Vector still(0, 0, 0);
			pObject->SetVelocity(&still, &still);
		}
		pOwn->SetGameFlags(c.m_nOwnFlags);
		// The other part lacks the no-mutual-collision flag, so it is the first in the list that
		// may take the push.
		pOther->SetGameFlags(PHYSGAME_RAGDOLL_PART);
		EXPECT_EQ(pParted->PhysicsObjectTakeDamage(info), 1);
		Vector ownVelocity, otherVelocity;
		pOwn->GetVelocity(&ownVelocity, nullptr);
		pOther->GetVelocity(&otherVelocity, nullptr);
		// The two checks are opposites: exactly one body moves in each case.
		EXPECT_EQ(otherVelocity.z > 0.0f, c.m_bOtherMoves) << c.m_nOwnFlags;
		EXPECT_EQ(ownVelocity.z > 0.0f, !c.m_bOtherMoves) << c.m_nOwnFlags;
	}
}

TEST_F(PhysicsObjectHookTest, APhysicsSolidIsBoundedByItsModelAtRestOrWhenAskedTo)
{
	CBaseEntity *pEntity = Brush();
	IPhysicsObject *pObject = pEntity->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, true);
	ASSERT_NE(pObject, nullptr);
	pEntity->SetMoveType(MOVETYPE_QPHYSICS);
	// Bounds much wider than the model, so the two possible answers can't be mistaken for one
	// another.
	pEntity->SetCollisionBounds(Vector(-100, -100, -100), Vector(100, 100, 100));
	Vector modelMins, modelMaxs;
	physcollision->CollideGetAABB(&modelMins, &modelMaxs, pObject->GetCollide(), pEntity->GetAbsOrigin(),
								  pEntity->GetAbsAngles());
	// Guards the test itself: if the model were as wide as the 200-unit box, the comparisons below
	// would not tell them apart.
	ASSERT_LT(modelMaxs.x - modelMins.x, 200.0f);
	// The surrounding bounds are cached, so they are marked dirty before each query. Waking the
	// body or looking again would otherwise give the earlier result.
	auto surrounding = [&]()
	{
		pEntity->CollisionProp()->MarkSurroundingBoundsDirty();
		Vector mins, maxs;
		pEntity->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
		return std::make_pair(mins, maxs);
	};
	ExpectVectorNear(surrounding().first, modelMins);
	ExpectVectorNear(surrounding().second, modelMaxs);

	// A moving body has its box.
	pObject->Wake();
	ExpectVectorNear(surrounding().first, pEntity->GetAbsOrigin() + Vector(-100, -100, -100));
	// With this type the model's bounds are used even though the body is still awake.
	pEntity->CollisionProp()->SetSurroundingBoundsType(SURROUND_PHYSICS_WHEN_PHYSICS_SOLID);
	ExpectVectorNear(surrounding().first, modelMins);
	ExpectVectorNear(surrounding().second, modelMaxs);
}

TEST_F(PhysicsObjectHookTest, NewCollisionGroupRechecksTheBodysFilter)
{
	CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
	pEntity->SetCollisionGroup(5);
	EXPECT_EQ(pEntity->GetCollisionGroup(), 5) << "without a body only the group changes";
	// The body is made while the group is already 5, so setting 5 again is no change, and 3 is the
	// first real one.
	ASSERT_NE(pEntity->PhysicsInitShadow(true, true), nullptr);
	pEntity->SetCollisionGroup(5);
	EXPECT_EQ(Body(pEntity)->GetFilterRecheckCount(), 0) << "an unchanged group asks nothing";
	pEntity->SetCollisionGroup(3);
	EXPECT_EQ(pEntity->GetCollisionGroup(), 3);
	EXPECT_EQ(Body(pEntity)->GetFilterRecheckCount(), 1);
}

TEST_F(PhysicsObjectHookTest, SolidityMoveTypeAndOwnerChangesRecheckTheBodysFilter)
{
	struct Case
	{
		const char *m_pszWhat;
		// A plain function pointer is enough, since the lambdas capture nothing. The second entity
		// is used by the owner case and ignored by the others.
		void (*m_pfnChange)(CBaseEntity *pEntity, CBaseEntity *pOther);
		int m_nRechecks;
	};
	// The box starts as SOLIDTYPE_BOX with no owner, so the rows that set those again expect 0.
	// Becoming not solid affects what the body may hit and is rechecked; the trigger flag is not.
	const Case cases[] = {
		{"solid type", [](CBaseEntity *pEntity, CBaseEntity *) { pEntity->SetSolid(SOLIDTYPE_ORIENTED_BOX); }, 1},
		{"same solid type", [](CBaseEntity *pEntity, CBaseEntity *) { pEntity->SetSolid(SOLIDTYPE_BOX); }, 0},
		{"not-solid flag",
		 [](CBaseEntity *pEntity, CBaseEntity *) { pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID); }, 1},
		{"trigger flag",
		 [](CBaseEntity *pEntity, CBaseEntity *) { pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER); }, 0},
		{"move type", [](CBaseEntity *pEntity, CBaseEntity *) { pEntity->SetMoveType(MOVETYPE_FLY); }, 1},
		{"owner", [](CBaseEntity *pEntity, CBaseEntity *pOther) { pEntity->SetOwnerEntity(pOther); }, 1},
		{"no owner as before", [](CBaseEntity *pEntity, CBaseEntity *) { pEntity->SetOwnerEntity(nullptr); }, 0},
	};
	for (const Case &c : cases)
	{
		// A fresh entity and body for each case, so that the recheck count starts from 0.
		CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
		CBaseEntity *pOther = Box(SOLIDTYPE_BOX);
		ASSERT_NE(pEntity->PhysicsInitShadow(true, true), nullptr);
		c.m_pfnChange(pEntity, pOther);
		EXPECT_EQ(Body(pEntity)->GetFilterRecheckCount(), c.m_nRechecks) << c.m_pszWhat;
	}
}

TEST_F(PhysicsObjectHookTest, GameMovementCarriesThePhysicsShadow)
{
	// A frame of 0.1 seconds makes the expected distances easy: 100 units per second moves the
	// flier 10 units, from x 200 to 210. Tick 67 is one second at 0.015 seconds a tick, rounded.
	m_Globals.m_flFrameTime = 0.1f;
	m_Globals.m_flCurTime = 1.0f;
	m_Globals.m_nTickCount = 67;
	Vector shadow;

	// A flier moves by its velocity; its shadow follows to the new origin.
	CBaseEntity *pFlier = Box(SOLIDTYPE_BOX);
	// The movers stand in different corners, hundreds of units apart, so none is in another's way.
	pFlier->SetAbsOrigin(Vector(200, 200, 100));
	ASSERT_NE(pFlier->PhysicsInitShadow(true, false), nullptr);
	pFlier->SetMoveType(MOVETYPE_FLY);
	pFlier->SetAbsVelocity(Vector(100, 0, 0));
	// The move function is called directly, so no whole frame has to run and nothing else can move
	// the shadow.
	pFlier->PhysicsFly();
	ExpectVectorNear(pFlier->GetAbsOrigin(), Vector(210, 200, 100), "flier moved");
	ASSERT_TRUE(pFlier->GetPhysicsObject()->GetShadowPosition(&shadow, nullptr));
	ExpectVectorNear(shadow, Vector(210, 200, 100), "flier's shadow");

	// A rigid child is carried by its parent; its shadow follows.
	CBaseEntity *pParent = Create("test_physbody");
	pParent->SetAbsOrigin(Vector(-200, -200, 100));
	CBaseEntity *pChild = Box(SOLIDTYPE_BOX);
	pChild->SetAbsOrigin(Vector(-190, -200, 100));
	ASSERT_NE(pChild->PhysicsInitShadow(true, false), nullptr);
	// Attached where it stands, 10 units along x from the parent. When the parent then moves 50
	// along y, the child belongs at (-190 -150 100).
	pChild->SetParent(pParent);
	pParent->SetAbsOrigin(Vector(-200, -150, 100));
	// The parent's move has already changed the child's absolute position; this call is what
	// brings the shadow after it.
	pChild->PhysicsRigidChild();
	ASSERT_TRUE(pChild->GetPhysicsObject()->GetShadowPosition(&shadow, nullptr));
	ExpectVectorNear(shadow, Vector(-190, -150, 100), "rigid child's shadow");

	// A stepping mover whose think is due moves and takes its shadow along.
	CBaseEntity *pStepper = Box(SOLIDTYPE_BOX);
	pStepper->SetAbsOrigin(Vector(200, -200, 100));
	ASSERT_NE(pStepper->PhysicsInitShadow(true, false), nullptr);
	pStepper->SetMoveType(MOVETYPE_STEP);
	pStepper->AddFlag(FL_FLY);
	pStepper->SetThink(&CBaseEntity::SUB_DoNothing);
	// The next think is due exactly now and the last one lies 0.1 seconds back, which gives the
	// step an interval to move through.
	pStepper->SetNextThink(m_Globals.m_flCurTime);
	pStepper->SetLastThink(-1, m_Globals.m_flCurTime - 0.1f);
	pStepper->SetAbsVelocity(Vector(0, 100, 0));
	pStepper->PhysicsStep();
	// Only the direction of the movement is asked for here, not its length. The shadow is then
	// compared with wherever the stepper ended up.
	EXPECT_GT(pStepper->GetAbsOrigin().y, -200.0f) << "the stepper moved";
	ASSERT_TRUE(pStepper->GetPhysicsObject()->GetShadowPosition(&shadow, nullptr));
	ExpectVectorNear(shadow, pStepper->GetAbsOrigin(), "stepper's shadow");
}

TEST_F(PhysicsObjectHookTest, BrushModelsAndStandableSolids)
{
	struct Case
	{
		SolidType_t m_Solid;
		int m_nFlags;
		bool m_bBrushModel;
		bool m_bStandable;
	};
	// Brush and physics solids with a brush model count as brush models, boxes do not even with
	// that model set. An axis-aligned box can be stood on and an oriented one can't, and the
	// not-standable flag overrides the solid type.
	const Case cases[] = {
		{SOLIDTYPE_BRUSH, 0, true, true},		   {SOLIDTYPE_PHYSICS, 0, true, true},
		{SOLIDTYPE_BOX, 0, false, true},		   {SOLIDTYPE_ORIENTED_BOX, 0, false, false},
		{SOLIDTYPE_BRUSH, SOLIDFLAG_NOT_STANDABLE, true, false},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Brush(c.m_Solid);
		pEntity->CollisionProp()->SetSolidFlags(c.m_nFlags);
		EXPECT_EQ(pEntity->IsBSPModel(), c.m_bBrushModel) << c.m_Solid;
		EXPECT_EQ(pEntity->IsStandable(), c.m_bStandable) << c.m_Solid;
	}
	// The opposite case: physics-solid, but with no model behind it.
	CBaseEntity *pNoModel = Box(SOLIDTYPE_PHYSICS);
	EXPECT_FALSE(pNoModel->IsBSPModel());
}

// The absolute box turns olive while the entity's body sleeps. (Lines, such as
// the mass-centre cross, need a host's view and are not drawn here.)
TEST_F(PhysicsObjectHookTest, AbsoluteBoxOverlayShowsASleepingBody)
{
	DebugOverlay().ClearAllOverlays();
	// Sends the debug drawing to an overlay in this process whose contents can be read back. The
	// pointer is global, so it is set to null at the end to keep later tests from drawing there.
	g_pDebugOverlay = &DebugOverlay();
	CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
	IPhysicsObject *pObject = pEntity->PhysicsInitStatic();
	ASSERT_NE(pObject, nullptr);
	pEntity->m_debugOverlays = OVERLAY_ABSBOX_BIT;

	struct Case
	{
		bool m_bAsleep;
		int m_Color[3];
	};
	// Asleep first and awake second, so the second case also shows that the colour goes back to
	// green.
	for (const Case &c : {Case{true, {90, 120, 0}}, Case{false, {0, 200, 0}}})
	{
		DebugOverlay().ClearAllOverlays();
		c.m_bAsleep ? pObject->Sleep() : pObject->Wake();
		pEntity->DrawDebugGeometryOverlays();
		// Must stop the test when it fails, as the next line takes the first overlay. Clearing
		// before each draw keeps the previous case's box from being counted.
		ASSERT_EQ(DebugOverlay().Overlays().size(), 1u);
		const DebugOverlay_t &box = DebugOverlay().Overlays()[0];
		EXPECT_EQ(box.m_nKind, OVERLAY_BOX);
		// Copied into vectors because comparing the arrays themselves would compare their
		// addresses.
		EXPECT_EQ(std::vector<int>(box.m_Color, box.m_Color + 3), std::vector<int>(c.m_Color, c.m_Color + 3))
			<< "asleep " << c.m_bAsleep;
	}
	g_pDebugOverlay = nullptr;
	DebugOverlay().ClearAllOverlays();
}

// The collision box and the axes each bring a red cross of 12 units at the
// body's mass centre, seen by a listen-server host standing behind it.
TEST_F(PhysicsObjectHookTest, BoxAndPivotOverlaysCrossTheMassCentre)
{
	// With one client allowed, the player made next at index 1 is the host whose view the line
	// drawing uses.
	m_Globals.m_nMaxClients = 1;
	CBaseEntity *pHost = CreateEntityByName("test_util_player", 1);
	ASSERT_NE(pHost, nullptr);
	pHost->SetAbsOrigin(Vector(-100, 0, 0));
	DebugOverlay().ClearAllOverlays();
	g_pDebugOverlay = &DebugOverlay();
	CBaseEntity *pEntity = Box(SOLIDTYPE_BOX);
	ASSERT_NE(pEntity->PhysicsInitStatic(), nullptr);

	struct Case
	{
		int m_nBits;
		size_t m_nOtherLines;
	};
	for (const Case &c : {Case{OVERLAY_BBOX_BIT, 0u}, Case{OVERLAY_PIVOT_BIT, 3u}, Case{OVERLAY_ABSBOX_BIT, 0u}})
	{
		DebugOverlay().ClearAllOverlays();
		pEntity->m_debugOverlays = c.m_nBits;
		pEntity->DrawDebugGeometryOverlays();
		std::vector<DebugOverlay_t> cross;
		// Picks out the pure red lines drawn with depth testing. The boxes, lines of other colours
		// and lines drawn over everything are left aside, so the cross can be counted whatever
		// else the bit draws.
		for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
			if (overlay.m_nKind == OVERLAY_LINE && overlay.m_Color[0] == 255 && overlay.m_Color[1] == 0 &&
				overlay.m_Color[2] == 0 && !overlay.m_bNoDepthTest)
				cross.push_back(overlay);
		if (c.m_nBits == OVERLAY_ABSBOX_BIT)
		{
			EXPECT_TRUE(cross.empty()) << "the absolute box brings no cross";
			continue;
		}
		// The loop below reads three lines by index, so a wrong count has to end the test here.
		ASSERT_EQ(cross.size(), 3u) << c.m_nBits;
		// The box's centre (0 0 32) from its origin (1 2 3); the turn about z keeps it there.
		const Vector centre(1, 2, 35);
		// The 12 units are measured from the centre to each end, so a line is 24 long: along x it
		// runs from (-11 2 35) to (13 2 35). The lines are expected in the order x, y, z.
		const Vector axes[3] = {Vector(12, 0, 0), Vector(0, 12, 0), Vector(0, 0, 12)};
		for (int i = 0; i < 3; ++i)
		{
			ExpectVectorNear(cross[i].m_vecPoints[0], centre - axes[i], "cross start");
			ExpectVectorNear(cross[i].m_vecPoints[1], centre + axes[i], "cross end");
		}
	}
	pEntity->m_debugOverlays = 0;
	g_pDebugOverlay = nullptr;
	DebugOverlay().ClearAllOverlays();
}
