// After a physics step: a body that leads moves its entity (and gets bad values
// refused); a pusher's shadow is reconciled with the pusher's game movement,
// undoing a push its shadow could not follow; and the blocker is picked from the
// shadow's contacts.
#include "physicstestfixture.h"

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/physobject/shadowblocker.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "support/fakephysicsobject.h"
#include "support/testsupport.h"

#include <memory>

#include <limits>
#include <string>
#include <vector>

namespace
{
class CShadowPusher : public CBaseEntity
{
public:
	CLASS_ALIASES(CShadowPusher, CBaseEntity);
	void Blocked(CBaseEntity *pOther) override { m_Calls.push_back("blocked:" + std::string(STRING(pOther->GetEntityName()))); }
	void MoveDone() override { m_Calls.push_back("done"); }
	std::vector<std::string> m_Calls;
};
ENTITY_FACTORY(test_shadow_pusher, CShadowPusher);

class PhysicsObjectUpdateTest : public PhysicsEntityTest
{
protected:
	// A physics-solid pusher of the brush model "*1" with a shadow that may move
	// and turn, that has moved for one tick at the velocity.
	CShadowPusher *MovedPusher(const Vector &velocity, SolidType_t solid = SOLIDTYPE_PHYSICS)
	{
		auto *pPusher = static_cast<CShadowPusher *>(Create("test_shadow_pusher", "pusher"));
		char model[8] = "*1";
		EXPECT_TRUE(UTIL_SetModel(pPusher, model));
		pPusher->SetSolid(solid);
		pPusher->SetMoveType(MOVETYPE_PUSH);
		EXPECT_NE(pPusher->PhysicsInitShadow(true, true), nullptr);
		pPusher->SetLocalVelocity(velocity);
		pPusher->SetMoveDoneTime(1.0f);
		pPusher->m_flQPhysicsUpdateLocalTime = 0.0f;
		pPusher->m_flLocalTime = 0.015f;
		pPusher->SetLocalOrigin(velocity * 0.015f);
		return pPusher;
	}
	CBaseEntity *Named(const char *pszName)
	{
		CBaseEntity *pEntity = Create("test_shadow_pusher", pszName);
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->SetCollisionBounds(Vector(-4, -4, 0), Vector(4, 4, 8));
		return pEntity;
	}
	IPhysicsObject *BodyOf(CBaseEntity *pEntity)
	{
		return PhysModelCreateBox(pEntity, Vector(-1, -1, -1), Vector(1, 1, 1), pEntity->GetAbsOrigin(), false);
	}
	// The pusher's shadow, which stayed where the tick began, swapped for a
	// stand-in touching the other body: the stand-in declares the contact a
	// simulated shadow would have found.
	CFakePhysicsObject *StuckShadowTouching(CShadowPusher *pPusher, const CFakePhysicsObject::Contact &contact)
	{
		m_pStuckShadow = std::make_unique<CFakePhysicsObject>(Vector(-8, -4, 0), Vector(8, 4, 32), Vector(0, 0, 0),
															  QAngle(0, 0, 0), nullptr, false);
		m_pStuckShadow->SetShadow(10000.0f, 10000.0f, true, true);
		m_pStuckShadow->SetGameData(pPusher);
		m_pStuckShadow->AddContact(contact);
		pPusher->SwapPhysicsObject(m_pStuckShadow.get());
		return m_pStuckShadow.get();
	}

	std::unique_ptr<CFakePhysicsObject> m_pStuckShadow;
};

constexpr float INF = std::numeric_limits<float>::infinity();
} // namespace

TEST_F(PhysicsObjectUpdateTest, ALeadingBodyMovesItsEntityAndBadValuesAreRefused)
{
	struct Case
	{
		Vector m_vecBodyOrigin;
		QAngle m_angBodyAngles;
		Vector m_vecOrigin;
		QAngle m_angAngles;
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{Vector(5, 6, 7), QAngle(0, 30, 0), Vector(5, 6, 7), QAngle(0, 30, 0), ""},
		{Vector(5, 6, 7), QAngle(0, INF, 0), Vector(5, 6, 7), QAngle(0, 0, 0), "Infinite values from qphysics!\n"},
		{Vector(INF, 6, 7), QAngle(0, 30, 0), Vector(1, 1, 1), QAngle(0, 30, 0), "Infinite values from qphysics!\n"},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Named("body");
		pEntity->SetAbsOrigin(Vector(1, 1, 1));
		char model[8] = "*1";
		EXPECT_TRUE(UTIL_SetModel(pEntity, model));
		IPhysicsObject *pObject = pEntity->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
		ASSERT_NE(pObject, nullptr);
		// The physics module refuses non-finite placements: a stand-in body
		// reports them, as a faulty library would.
		CFakePhysicsObject body(Vector(-8, -4, 0), Vector(8, 4, 32), c.m_vecBodyOrigin, c.m_angBodyAngles, nullptr, false);
		body.SetGameData(pEntity);
		pEntity->SwapPhysicsObject(&body);
		testsupport::CSpewCapture capture;
		pEntity->PhysicsObjectUpdate(&body);
		pEntity->SwapPhysicsObject(pObject);
		EXPECT_EQ(capture.Text(), c.m_pszMessage);
		EXPECT_EQ(pEntity->GetAbsOrigin(), c.m_vecOrigin);
		EXPECT_EQ(pEntity->GetAbsAngles(), c.m_angAngles);
	}
}

TEST_F(PhysicsObjectUpdateTest, InteractiveDebrisBecomesDebrisOnceItsBodySleeps)
{
	CBaseEntity *pEntity = Named("debris");
	char model[8] = "*1";
	EXPECT_TRUE(UTIL_SetModel(pEntity, model));
	IPhysicsObject *pObject = pEntity->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
	ASSERT_NE(pObject, nullptr);
	// Making the body (its move type) rechecks too; the group changes are counted from here.
	const int rechecksAtStart = Body(pEntity)->GetFilterRecheckCount();
	pEntity->SetCollisionGroup(3);
	pEntity->PhysicsObjectUpdate(pObject);
	EXPECT_EQ(pEntity->GetCollisionGroup(), 3) << "awake";
	pObject->Sleep();
	pEntity->PhysicsObjectUpdate(pObject);
	EXPECT_EQ(pEntity->GetCollisionGroup(), 1);
	EXPECT_EQ(Body(pEntity)->GetFilterRecheckCount() - rechecksAtStart, 2) << "each group change rechecks the filter";
}

// A shadow that followed is left alone: the clock catches up and a due move-done fires.
TEST_F(PhysicsObjectUpdateTest, AShadowThatFollowedChangesNothing)
{
	CShadowPusher *pPusher = MovedPusher(Vector(100, 0, 0));
	pPusher->SyncPhysicsObjectPosition(0.015f);
	pPusher->m_flMoveDoneTime = 0.015f;
	pPusher->PhysicsObjectUpdate(pPusher->GetPhysicsObject());
	EXPECT_EQ(pPusher->GetLocalOrigin(), Vector(1.5f, 0, 0));
	EXPECT_EQ(pPusher->m_flLocalTime, 0.015f);
	EXPECT_EQ(pPusher->m_flQPhysicsUpdateLocalTime, 0.015f);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"done"});
}

// Before the frame's last physics step, or with no game movement since the last
// update, nothing happens and the push list stays for the next update.
TEST_F(PhysicsObjectUpdateTest, NothingBeforeTheLastStepOrWithoutMovement)
{
	for (bool finalStep : {false, true})
	{
		CShadowPusher *pPusher = MovedPusher(Vector(100, 0, 0));
		if (finalStep)
			pPusher->m_flQPhysicsUpdateLocalTime = pPusher->m_flLocalTime;
		ASSERT_NE(pPusher->MakeDataObject(PHYSICSPUSHLIST), nullptr);
		PhysicsGameSystem().SetLastStepOfFrame(finalStep);
		pPusher->PhysicsObjectUpdate(pPusher->GetPhysicsObject());
		EXPECT_EQ(pPusher->GetLocalOrigin(), Vector(1.5f, 0, 0)) << finalStep;
		EXPECT_NE(pPusher->GetDataObject(PHYSICSPUSHLIST), nullptr) << finalStep;
		EXPECT_TRUE(pPusher->m_Calls.empty()) << finalStep;
	}
}

// The shadow stayed where the tick began: without a push list the pusher is moved
// back by its velocity over the time the shadow did not make.
TEST_F(PhysicsObjectUpdateTest, AStuckShadowWithoutPushListMovesThePusherBack)
{
	CShadowPusher *pPusher = MovedPusher(Vector(100, 0, 0));
	CBaseEntity *pCrate = Named("crate");
	StuckShadowTouching(pPusher, {BodyOf(pCrate), Vector(0, 0, 0), Vector(-1, 0, 0), 50.0f});
	pPusher->PhysicsObjectUpdate(pPusher->GetPhysicsObject());
	EXPECT_NEAR(pPusher->GetLocalOrigin().x, 0.0f, 1e-5f);
	EXPECT_EQ(pPusher->m_flLocalTime, 0.0f);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"blocked:crate"});
}

// With a push list the pusher returns exactly to the list's start, and every
// pushed entity that still exists returns by its displacement.
TEST_F(PhysicsObjectUpdateTest, AStuckShadowWithPushListUndoesThePush)
{
	CShadowPusher *pPusher = MovedPusher(Vector(0, 0, 100));
	pPusher->SetLocalAngles(QAngle(0, 10, 0));
	CBaseEntity *pRider = Named("rider");
	pRider->SetAbsOrigin(Vector(0, 0, 34.5f));
	CBaseEntity *pGone = Named("gone");
	auto *pList = static_cast<physicspushlist_t *>(pPusher->MakeDataObject(PHYSICSPUSHLIST));
	ASSERT_NE(pList, nullptr);
	pList->moveLocalTime = -0.5f;
	pList->pusherLocalOrigin = Vector(0, 0, 0);
	pList->pusherLocalAngles = QAngle(0, 5, 0);
	pList->movedCount = 2;
	pList->movedEnts[0] = pRider;
	pList->pushDelta[0] = Vector(0, 0, 1.5f);
	pList->movedEnts[1] = pGone;
	pList->pushDelta[1] = Vector(0, 0, 1.5f);
	UTIL_Remove(pGone);
	gEntList.CleanupDeleteList();
	StuckShadowTouching(pPusher, {BodyOf(pRider), Vector(0, 0, 0), Vector(0, 0, -1), 10.0f});

	pPusher->PhysicsObjectUpdate(pPusher->GetPhysicsObject());
	EXPECT_EQ(pPusher->GetLocalOrigin(), Vector(0, 0, 0));
	EXPECT_EQ(pPusher->GetLocalAngles(), QAngle(0, 5, 0));
	EXPECT_EQ(pPusher->m_flLocalTime, -0.5f);
	EXPECT_EQ(pRider->GetAbsOrigin(), Vector(0, 0, 33.0f));
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"blocked:rider"});
	EXPECT_EQ(pPusher->GetDataObject(PHYSICSPUSHLIST), nullptr) << "the list is used once";
}

// A brush pusher is never moved back, but its list is freed and a due move-done fires.
TEST_F(PhysicsObjectUpdateTest, ABrushPusherIsNeverMovedBack)
{
	CShadowPusher *pPusher = MovedPusher(Vector(100, 0, 0), SOLIDTYPE_BRUSH);
	ASSERT_NE(pPusher->MakeDataObject(PHYSICSPUSHLIST), nullptr);
	pPusher->m_flMoveDoneTime = 0.01f;
	pPusher->PhysicsObjectUpdate(pPusher->GetPhysicsObject());
	EXPECT_EQ(pPusher->GetLocalOrigin(), Vector(1.5f, 0, 0));
	EXPECT_EQ(pPusher->GetDataObject(PHYSICSPUSHLIST), nullptr);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"done"});
	EXPECT_EQ(pPusher->m_flMoveDoneTime, -1.0f);
}

TEST_F(PhysicsObjectUpdateTest, TheBlockerIsTheContactPushingBackHardestAndNotPushed)
{
	CBaseEntity *pShadowOwner = Named("owner");
	CFakePhysicsObject shadowStandIn(Vector(-1, -1, -1), Vector(1, 1, 1), Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, false);
	shadowStandIn.SetGameData(pShadowOwner);
	CFakePhysicsObject *pShadow = &shadowStandIn;
	CBaseEntity *pPushed = Named("pushed");
	CBaseEntity *pWeak = Named("weak");
	CBaseEntity *pStrong = Named("strong");
	physicspushlist_t list{};
	list.movedCount = 1;
	list.movedEnts[0] = pPushed;
	const Vector push(1, 0, 0);

	EXPECT_EQ(PickShadowBlocker(pShadow, list, push), nullptr) << "no contacts";
	pShadow->AddContact({BodyOf(pPushed), Vector(0, 0, 0), Vector(1, 0, 0), 100.0f});
	EXPECT_EQ(PickShadowBlocker(pShadow, list, push), pPushed) << "the first contact, though pushed";
	pShadow->AddContact({BodyOf(pWeak), Vector(0, 0, 0), Vector(1, 0, 0), 5.0f});
	pShadow->AddContact({BodyOf(pStrong), Vector(0, 0, 0), Vector(1, 0, 0), 20.0f});
	pShadow->AddContact({BodyOf(pWeak), Vector(0, 0, 0), Vector(-1, 0, 0), 50.0f});
	EXPECT_EQ(PickShadowBlocker(pShadow, list, push), pStrong);
}
