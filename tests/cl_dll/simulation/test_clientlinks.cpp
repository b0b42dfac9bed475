// Client touch and ground links: touches made in both directions and ended by
// the untouch check, links dropped when an entity goes, standing entities and
// their on-ground flag, and pool exhaustion.
#include "clientsimfixture.h"

#include "cl_dll/clientframework/simulation/clientlinks.h"
#include "support/testsupport.h"

#include <memory>

namespace
{
using namespace clientsimtest;

class ClientLinksTest : public ClientSimTest
{
protected:
	// An empty trace will do, since these tests look at the links and the calls made, not at the
	// contact itself.
	traceresult_t Contact() { return traceresult_t{}; }
};

TEST_F(ClientLinksTest, TouchingPairLinksBothWaysAndStartsOnce)
{
	C_TouchCounter *pA = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pB = Box(6, Vector(8, 0, 0));
	pA->MarkTouchingPair(pB, Contact());
	// The second call finds the links already there and must merely refresh them, so each side
	// still has a single StartTouch.
	pA->MarkTouchingPair(pB, Contact());
	EXPECT_TRUE(pA->IsTouchingSomething());
	EXPECT_TRUE(pB->IsTouchingSomething());
	EXPECT_EQ(pA->m_StartTouches, std::vector<C_BaseEntity *>{pB});
	EXPECT_EQ(pB->m_StartTouches, std::vector<C_BaseEntity *>{pA});
}

TEST_F(ClientLinksTest, NoLinkForItselfItsFamilyOrNoTouchEntities)
{
	C_TouchCounter *pA = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pChild = Box(6, Vector(0, 0, 0));
	C_TouchCounter *pLoner = Box(7, Vector(0, 0, 0));
	pChild->HierarchySetParent(pA);
	// The flag sits on the other entity, not on the one asked to make the link, and must be
	// honoured there as well.
	pLoner->m_fFlags |= FL_NO_TOUCH;
	EXPECT_EQ(pA->MarkTouching(pA), nullptr);
	EXPECT_EQ(pA->MarkTouching(pChild), nullptr);
	EXPECT_EQ(pChild->MarkTouching(pA), nullptr);
	EXPECT_EQ(pA->MarkTouching(pLoner), nullptr);
	EXPECT_FALSE(pA->IsTouchingSomething());
}

TEST_F(ClientLinksTest, TwoTriggersDoNotTouchAndATriggerStartsNoTouch)
{
	C_TouchCounter *pTrigger = Networked<C_TouchCounter>(5);
	C_TouchCounter *pOtherTrigger = Networked<C_TouchCounter>(6);
	pTrigger->CollisionProp()->SetSolidFlags(SOLIDFLAG_TRIGGER);
	pOtherTrigger->CollisionProp()->SetSolidFlags(SOLIDFLAG_TRIGGER);
	EXPECT_EQ(pTrigger->MarkTouching(pOtherTrigger), nullptr);

	C_TouchCounter *pBox = Box(7, Vector(0, 0, 0));
	// The pair is marked from the box's side, yet StartTouch reaches the trigger alone: the box is
	// not told that it touches a trigger.
	pBox->MarkTouchingPair(pTrigger, Contact());
	EXPECT_EQ(pTrigger->m_StartTouches, std::vector<C_BaseEntity *>{pBox});
	EXPECT_TRUE(pBox->m_StartTouches.empty());
}

TEST_F(ClientLinksTest, UntouchCheckEndsTouchesNotRefreshed)
{
	C_TouchCounter *pA = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pB = Box(6, Vector(8, 0, 0));
	C_TouchCounter *pC = Box(7, Vector(-8, 0, 0));
	pA->MarkTouchingPair(pB, Contact());
	// A touch marked from an event is not expected to be refreshed. The check below ends pB's
	// touch, which was not renewed, and leaves pC's in place, so pA is still touching something
	// afterwards.
	pA->MarkTouchingPairFromEvent(pC, Contact());

	pA->RequestUntouchCheck(true);
	EXPECT_TRUE(pA->NeedsUntouchCheck());
	pA->CheckUntouch();
	EXPECT_FALSE(pA->NeedsUntouchCheck());
	EXPECT_EQ(pA->m_EndTouches, std::vector<C_BaseEntity *>{pB});
	EXPECT_EQ(pB->m_EndTouches, std::vector<C_BaseEntity *>{pA});
	EXPECT_TRUE(pC->m_EndTouches.empty());
	EXPECT_TRUE(pA->IsTouchingSomething());

	// A refreshed touch survives the next check.
	pA->RequestUntouchCheck(true);
	pA->MarkTouchingPair(pB, Contact());
	pA->CheckUntouch();
	EXPECT_EQ(pA->m_EndTouches.size(), 1u);
}

TEST_F(ClientLinksTest, PushIntoTheFloorTouchesTheWorldUntilItMovesAway)
{
	C_BaseEntity *pWorld = MakeWorld();
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	traceresult_t trace;
	// The box is 4 in half size, so from z = 10 its bottom is at 6. A move of -20 meets the floor
	// after 6 / 20 = 0.3 of the way, and the origin stops at 10 - 6 = 4. MakeWorld has to come
	// first, as it installs the trace.
	pEntity->PushEntity(Vector(0, 0, -20), &trace);
	EXPECT_FLOAT_EQ(pEntity->GetAbsOrigin().z, 4.0f);
	EXPECT_EQ(pEntity->m_StartTouches, std::vector<C_BaseEntity *>{pWorld});
	EXPECT_EQ(pEntity->m_vecNetworkOrigin, pEntity->GetLocalOrigin());

	pEntity->PushEntity(Vector(0, 0, 20), &trace);
	// No check is requested by hand: the push away is enough for CheckUntouch to find the world's
	// touch out of date.
	pEntity->CheckUntouch();
	EXPECT_EQ(pEntity->m_EndTouches, std::vector<C_BaseEntity *>{pWorld});
	EXPECT_FALSE(pEntity->IsTouchingSomething());
}

TEST_F(ClientLinksTest, EntityThatGoesDropsItsTouchesBothWays)
{
	C_TouchCounter *pA = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pB = Box(6, Vector(8, 0, 0));
	pA->MarkTouchingPair(pB, Contact());
	// A pair holds two links, one on each side. Releasing one entity must give both back to the
	// pool and tell the other side once.
	const int linksBefore = TouchLinksInUse();
	pB->Release();
	EXPECT_FALSE(pA->IsTouchingSomething());
	EXPECT_EQ(TouchLinksInUse(), linksBefore - 2);
	EXPECT_EQ(pA->m_EndTouches.size(), 1u);

	// No later check reaches the entity that went.
	pA->RequestUntouchCheck(true);
	pA->CheckUntouch();
	EXPECT_EQ(pA->m_EndTouches.size(), 1u);
}

TEST_F(ClientLinksTest, AOneSidedLinkToAnEntityThatWentEndsWithoutReachingIt)
{
	// The pool keeps one link: the pair's first side takes it, the second finds none.
	C_TouchCounter *pFiller = Box(1, Vector(0, 0, 0));
	std::vector<C_TouchCounter *> others;
	// MarkTouching makes a link on the caller's side alone, so 511 calls take 511 of the pool's
	// 512 links.
	for (int i = 0; i < 511; ++i)
		others.push_back(Box(2 + i, Vector(0, 0, 0)));
	for (C_TouchCounter *pOther : others)
		ASSERT_NE(pFiller->MarkTouching(pOther), nullptr);
	C_TouchCounter *pA = Box(600, Vector(0, 0, 0));
	C_TouchCounter *pB = Box(601, Vector(8, 0, 0));
	pA->MarkTouchingPair(pB, Contact());
	ASSERT_TRUE(pA->IsTouchingSomething());
	ASSERT_FALSE(pB->IsTouchingSomething());

	// With no link of its own, pB has nothing that leads back to pA, and pA's link outlives it.
	// The next check must drop that link without an EndTouch, and the pool returns to the 511 of
	// the filler.
	pB->Release();
	pA->RequestUntouchCheck(true);
	pA->CheckUntouch();
	EXPECT_TRUE(pA->m_EndTouches.empty());
	EXPECT_FALSE(pA->IsTouchingSomething());
	EXPECT_EQ(TouchLinksInUse(), 511);
}

TEST_F(ClientLinksTest, GroundLinksSetAndClearTheOnGroundFlag)
{
	C_TouchCounter *pGround = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pStanding = Box(6, Vector(0, 0, 8));
	pStanding->SetGroundEntity(pGround);
	EXPECT_TRUE(pStanding->GetFlags() & FL_GROUNDED);
	EXPECT_TRUE(pGround->HasDataObjectType(GROUNDLINK));
	EXPECT_FALSE(pGround->HasNPCOnTop());

	pStanding->SetGroundEntity(nullptr);
	EXPECT_FALSE(pStanding->GetFlags() & FL_GROUNDED);
	EXPECT_FALSE(pGround->HasDataObjectType(GROUNDLINK));

	pStanding->SetGroundEntity(pGround);
	// Clearing from the ground's side must reach the stander as well, or it would keep the flag
	// with nothing beneath it.
	pGround->RemoveGroundList();
	EXPECT_FALSE(pStanding->GetFlags() & FL_GROUNDED);
	EXPECT_EQ(GroundLinksInUse(), 0);
}

TEST_F(ClientLinksTest, GoneStandersAndGoneGroundsLeaveNoLink)
{
	C_TouchCounter *pGround = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pStanding = Box(6, Vector(0, 0, 8));
	C_TouchCounter *pOther = Box(7, Vector(4, 0, 8));
	pStanding->SetGroundEntity(pGround);
	pOther->SetGroundEntity(pGround);

	// A removed stander's link goes with the next change of the list.
	pOther->Release();
	// Two links hang on the ground here, one of them left by the released stander. This one change
	// must remove both, which is why the count drops to 0 and not to 1.
	pStanding->SetGroundEntity(nullptr);
	EXPECT_EQ(GroundLinksInUse(), 0);
	EXPECT_FALSE(pGround->HasDataObjectType(GROUNDLINK));

	pStanding->SetGroundEntity(pGround);
	pGround->Release();
	EXPECT_EQ(GroundLinksInUse(), 0);
	EXPECT_FALSE(pStanding->GetFlags() & FL_GROUNDED);

	// The handle no longer resolves: the next simulation clears the flag too.
	pStanding->m_fFlags |= FL_GROUNDED;
	pStanding->SetMoveType(MOVETYPE_STEP);
	pStanding->PhysicsSimulate();
	EXPECT_FALSE(pStanding->GetFlags() & FL_GROUNDED);
}

TEST_F(ClientLinksTest, ExhaustedTouchPoolDropsTheLinkWithAMessage)
{
	C_TouchCounter *pA = Box(1, Vector(0, 0, 0));
	std::vector<C_TouchCounter *> others;
	// One entity more than the pool has links: the first 512 calls succeed and the last must fail.
	for (int i = 0; i < 513; ++i)
		others.push_back(Box(2 + i, Vector(0, 0, 0)));
	for (int i = 0; i < 512; ++i)
		ASSERT_NE(pA->MarkTouching(others[i]), nullptr) << i;
	testsupport::CSpewCapture capture;
	// The message is looked for at developer level 1. The level goes back to 0 straight after the
	// call, so later tests do not inherit it.
	SetDeveloperLevel(1);
	EXPECT_EQ(pA->MarkTouching(others[512]), nullptr);
	SetDeveloperLevel(0);
	EXPECT_NE(capture.Text().find("AllocTouchLink: failed to allocate touchlink_t.\n"), std::string::npos);
	// The refused link must not be counted, so the pool stays at exactly 512.
	EXPECT_EQ(TouchLinksInUse(), 512);
}
} // namespace
