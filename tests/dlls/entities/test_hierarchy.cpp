// Parenting keeps world positions; local and absolute values convert both ways;
// a teleported parent carries its children.
#include "entitytestfixture.h"
#include "support/expectnear.h"

#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/base/pointentities.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/interface/interface.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Yaw 90 turns the parent's x axis to world +y and its y axis to world -x; the expected numbers
// below follow from that.
TEST_F(EntityTest, LocalToAbsoluteToLocalWithARotatedParent)
{
	CBaseEntity *pParent = Create("info_landmark", "parent");
	CBaseEntity *pChild = Create("info_landmark", "child");
	pParent->SetAbsOrigin(Vector(100, 0, 0));
	pParent->SetAbsAngles(QAngle(0, 90, 0));
	pChild->SetAbsOrigin(Vector(110, 0, 0));
	pChild->SetParent(pParent);

	ExpectNear(pChild->GetAbsOrigin(), Vector(110, 0, 0));
	// Parenting kept the world position, so the local one is derived: the world offset (10, 0, 0)
	// lies 10 units against the parent's y axis, giving (0, -10, 0).
	ExpectNear(pChild->GetLocalOrigin(), Vector(0, -10, 0));

	pChild->SetLocalOrigin(Vector(10, 0, 5));
	// 10 units along the parent's x axis are 10 along world y, and the height is not affected by
	// yaw: (100, 0, 0) + (0, 10, 5).
	ExpectNear(pChild->GetAbsOrigin(), Vector(100, 10, 5));
	pChild->SetAbsOrigin(Vector(90, 0, 0));
	ExpectNear(pChild->GetLocalOrigin(), Vector(0, 10, 0));

	// The parent turns by 90 degrees more: the child moves on the circle around it.
	pParent->SetAbsAngles(QAngle(0, 180, 0));
	// The local origin is still (0, 10, 0) from the step before. At yaw 180 the parent's y axis
	// points to world -y, so the child lands at (100, 0 - 10, 0).
	ExpectNear(pChild->GetAbsOrigin(), Vector(100, -10, 0));
	EXPECT_EQ(pParent->FirstMoveChild(), pChild);
	EXPECT_STREQ(STRING(pChild->GetParentName()), "parent");
}

// After every move and turn, with a parent or without, the entity's world
// transform is the one its absolute angles and origin give.
TEST_F(EntityTest, TheWorldTransformFollowsMovesAndTurnsWithAndWithoutAParent)
{
	CBaseEntity *pParent = Create("info_landmark", "parent");
	CBaseEntity *pEntity = Create("info_landmark", "entity");
	pParent->SetAbsOrigin(Vector(50, 0, 0));
	pParent->SetAbsAngles(QAngle(0, 45, 0));
	// Builds the expected frame from the absolute angles and origin and compares all twelve
	// entries. Since it runs after each step, the next step starts from a frame that has already
	// been asked for, and a stale one would show.
	auto expectFrame = [pEntity](const char *pszStep) {
		Matrix3x4 expected;
		AnglesOriginToMatrix3x4(pEntity->GetAbsAngles(), pEntity->GetAbsOrigin(), expected);
		const Matrix3x4 &frame = pEntity->EntityToWorldTransform();
		for (int row = 0; row < 3; ++row)
		{
			for (int column = 0; column < 4; ++column)
				EXPECT_NEAR(frame[row][column], expected[row][column], 1e-3f) << pszStep;
		}
	};
	pEntity->SetLocalAngles(QAngle(10, 30, 0));
	pEntity->SetLocalOrigin(Vector(1, 2, 3));
	expectFrame("turned and moved");
	// The angles stay as they are here, so a frame that was refreshed on turns alone would keep
	// the old origin.
	pEntity->SetLocalOrigin(Vector(4, 5, 6));
	expectFrame("moved only");
	pEntity->SetParent(pParent);
	expectFrame("parented");
	// Two changes without a check between them: one read of the frame has to reflect both.
	pEntity->SetLocalOrigin(Vector(7, 0, 0));
	pEntity->SetLocalAngles(QAngle(0, 0, 20));
	expectFrame("turned under the parent");
	// The cast picks the SetParent overload that takes an entity rather than a name.
	pEntity->SetParent(static_cast<CBaseEntity *>(nullptr));
	pEntity->SetLocalOrigin(pEntity->GetLocalOrigin() + Vector(1, 0, 0));
	expectFrame("moved after leaving the parent");
	pEntity->SetAbsAngles(QAngle(0, 90, 0));
	pEntity->SetLocalOrigin(Vector(0, 0, 9));
	expectFrame("turned in the world, then moved");
	// One degree is enough to notice: it changes entries of the rotation by about 0.017, far above
	// the tolerance of 0.001.
	pEntity->SetLocalAngles(QAngle(0, 91, 0));
	expectFrame("turned again");
}

namespace
{
// The second entity placed exactly as the first: flags, local angles, world
// origin and angles, and the frame to the bit.
void ExpectPlacedAlike(CBaseEntity *pExpected, CBaseEntity *pActual, const std::string &what)
{
	// Nothing has asked the placed entities for world values yet, so the flags are compared just
	// as the placing calls left them. Keep this check first.
	EXPECT_EQ(pActual->GetEFlags(), pExpected->GetEFlags()) << what;
	EXPECT_EQ(pActual->GetLocalAngles(), pExpected->GetLocalAngles()) << what;
	EXPECT_EQ(pActual->GetAbsOrigin(), pExpected->GetAbsOrigin()) << what;
	EXPECT_EQ(pActual->GetAbsAngles(), pExpected->GetAbsAngles()) << what;
	// Comparing bytes leaves no tolerance at all; even 0 and -0 differ. Both ways of placing must
	// therefore arrive at the same floats, not merely close ones.
	EXPECT_EQ(0, memcmp(&pActual->EntityToWorldTransform(), &pExpected->EntityToWorldTransform(), sizeof(Matrix3x4)))
		<< what;
}
} // namespace

// Placing in one step leaves the entity, its child and its flags exactly as a
// move followed by a turn does, with a parent or without, for any mix of changes.
TEST_F(EntityTest, PlacingInOneStepMatchesAMoveThenATurn)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecOrigin;
		QAngle m_angAngles;
	};
	// Each entity starts at (1, 2, 3) with angles (0, 30, 0), so "moved only" repeats the starting
	// angles, "turned only" the starting origin and "unchanged" both. The row with NAN passes only
	// if that origin is refused by both ways, because NAN never compares equal to itself.
	const Case cases[] = {
		{"moved and turned", Vector(10, 20, 30), QAngle(5, 40, -3)},
		{"moved only", Vector(11, 21, 31), QAngle(0, 30, 0)},
		{"turned only", Vector(1, 2, 3), QAngle(7, 8, 9)},
		{"unchanged", Vector(1, 2, 3), QAngle(0, 30, 0)},
		{"non-finite origin", Vector(NAN, 0, 0), QAngle(7, 8, 9)},
		{"non-finite angles", Vector(4, 5, 6), QAngle(0, INFINITY, 0)},
	};
	CBaseEntity *pParent = Create("info_landmark", "parent");
	pParent->SetAbsOrigin(Vector(50, 0, 0));
	pParent->SetAbsAngles(QAngle(0, 45, 0));
	for (const bool bParented : {false, true})
	{
		for (const Case &c : cases)
		{
			CBaseEntity *pEntities[2];
			CBaseEntity *pChildren[2];
			// Builds two identical entities, each with a child 10 units above it. Entity 0 will
			// take the two separate calls and entity 1 the single one.
			for (int i = 0; i < 2; ++i)
			{
				pEntities[i] = Create("info_landmark");
				pChildren[i] = Create("info_landmark");
				// Parenting comes before the absolute placement, so the starting world position is
				// the same whether there is a parent or not.
				if (bParented)
					pEntities[i]->SetParent(pParent);
				pEntities[i]->SetAbsOrigin(Vector(1, 2, 3));
				pEntities[i]->SetAbsAngles(QAngle(0, 30, 0));
				pChildren[i]->SetAbsOrigin(Vector(1, 2, 13));
				pChildren[i]->SetParent(pEntities[i]);
				// Asking for the frames brings them up to date, so the flags compared later show
				// what the placing itself marked as changed.
				pEntities[i]->EntityToWorldTransform();
				pChildren[i]->EntityToWorldTransform();
			}
			pEntities[0]->SetAbsOrigin(c.m_vecOrigin);
			pEntities[0]->SetAbsAngles(c.m_angAngles);
			pEntities[1]->SetAbsPlacement(c.m_vecOrigin, c.m_angAngles);

			const std::string what = std::string(c.m_pszName) + (bParented ? ", parented" : "");
			ExpectPlacedAlike(pEntities[0], pEntities[1], what);
			// The child's flags are read before its origin for the same reason: they must show
			// what the parent's placement did to them, not what a later read did.
			EXPECT_EQ(pChildren[1]->GetEFlags(), pChildren[0]->GetEFlags()) << what;
			EXPECT_EQ(pEntities[1]->GetSimulationTime(), pEntities[0]->GetSimulationTime()) << what;
			EXPECT_EQ(pEntities[1]->GetLocalOrigin(), pEntities[0]->GetLocalOrigin()) << what;
			EXPECT_EQ(pChildren[1]->GetAbsOrigin(), pChildren[0]->GetAbsOrigin()) << what;
		}
	}
}

// Placing an entity as another is turned gives what placing it at the other's
// absolute angles gives, whether the other's frame was built from its angles
// or from its parent's frame.
TEST_F(EntityTest, PlacingAlignedWithAnotherMatchesPlacingAtItsAngles)
{
	CBaseEntity *pParent = Create("info_landmark", "parent");
	pParent->SetAbsOrigin(Vector(50, 0, 0));
	pParent->SetAbsAngles(QAngle(10, 45, 5));
	CBaseEntity *pTurned = Create("info_landmark");
	pTurned->SetAbsAngles(QAngle(5, 40, -3));
	CBaseEntity *pChild = Create("info_landmark");
	pChild->SetParent(pParent);
	pChild->SetLocalAngles(QAngle(-20, 15, 30));
	CBaseEntity *pSameAngles = Create("info_landmark");
	pSameAngles->SetAbsAngles(QAngle(0, 30, 0));
	// The last one has the very angles that the placed entities start with, so aligning with it is
	// a move without a turn.
	const std::pair<const char *, CBaseEntity *> others[] = {
		{"turned", pTurned}, {"parented", pChild}, {"at the same angles", pSameAngles}};
	for (const bool bParented : {false, true})
	{
		for (const auto &[pszName, pOther] : others)
		{
			CBaseEntity *pEntities[2];
			for (CBaseEntity *&pEntity : pEntities)
			{
				pEntity = Create("info_landmark");
				if (bParented)
					pEntity->SetParent(pParent);
				pEntity->SetAbsOrigin(Vector(1, 2, 3));
				pEntity->SetAbsAngles(QAngle(0, 30, 0));
				pEntity->EntityToWorldTransform();
			}
			const Vector origin(10, 20, 30);
			// The two entities differ only in how they get the orientation: one through the
			// other's angles, one from the other entity itself.
			pEntities[0]->SetAbsPlacement(origin, pOther->GetAbsAngles());
			pEntities[1]->SetAbsPlacementAlignedWith(origin, *pOther);

			ExpectPlacedAlike(pEntities[0], pEntities[1], std::string(pszName) + (bParented ? ", parented" : ""));
		}
	}
}

TEST_F(EntityTest, TeleportingAParentCarriesItsChildren)
{
	CBaseEntity *pParent = Create("info_landmark", "parent");
	CBaseEntity *pChild = Create("info_landmark", "child");
	CBaseEntity *pGrandChild = Create("info_landmark", "grandchild");
	// World positions are set before parenting, so the local offsets become (0, 5, 0) for the
	// child and (0, 0, 7) for the grandchild.
	pChild->SetAbsOrigin(Vector(0, 5, 0));
	pGrandChild->SetAbsOrigin(Vector(0, 5, 7));
	pChild->SetParent(pParent);
	pGrandChild->SetParent(pChild);

	Vector destination(500, 0, 0);
	pParent->Teleport(&destination, nullptr, nullptr);
	// The offsets add up along the chain: (500, 0, 0) + (0, 5, 0) for the child, and another (0,
	// 0, 7) for the grandchild.
	ExpectNear(pChild->GetAbsOrigin(), Vector(500, 5, 0));
	ExpectNear(pGrandChild->GetAbsOrigin(), Vector(500, 5, 7));
	EXPECT_TRUE(pParent->IsEffectActive(EF_NO_INTERPOLATION));
	// No solid flag may be left behind on the parent once the teleport is done.
	EXPECT_EQ(pParent->CollisionProp()->GetSolidFlags(), 0);
}

TEST_F(EntityTest, ParentingRefusesLoopsAndSelfAndKeepsWorldPosition)
{
	CBaseEntity *pA = Create("info_landmark", "a");
	CBaseEntity *pB = Create("info_landmark", "b");
	pB->SetParent(pA);
	testsupport::CSpewCapture capture;
	// b already hangs under a, so this would close a loop, and a walk up the parents would never
	// end. The call is refused and a stays without a parent.
	pA->SetParent(pB);
	EXPECT_EQ(pA->GetMoveParent(), nullptr);
	pA->SetParent(pA);
	EXPECT_EQ(pA->GetMoveParent(), nullptr);

	// A name that matches nobody is an error and keeps the current parent, while STRING_NONE
	// further down is a request to leave it.
	pB->SetParent(AllocPooledString("nobody"), nullptr);
	EXPECT_EQ(pB->GetMoveParent(), pA);
	EXPECT_NE(capture.Text().find("Entity info_landmark(b) has bad parent nobody"), std::string::npos);
	pB->SetParent(STRING_NONE, nullptr);
	EXPECT_EQ(pB->GetMoveParent(), nullptr);
}

TEST_F(EntityTest, ParentingThatWouldNestDeeperThanSixtyFourLevelsIsRefused)
{
	// Two chains of 40: the second may not hang below the first, from either end.
	std::vector<CBaseEntity *> first;
	std::vector<CBaseEntity *> second;
	for (std::vector<CBaseEntity *> *pChain : {&first, &second})
	{
		for (int i = 0; i < 40; ++i)
		{
			CBaseEntity *pLink = Create("info_landmark");
			if (!pChain->empty())
				pLink->SetParent(pChain->back());
			pChain->push_back(pLink);
		}
	}
	// Makes sure that the first chain really formed; with broken links the refusal below would
	// prove nothing.
	ASSERT_EQ(first.back()->GetRootMoveParent(), first.front());
	testsupport::CSpewCapture capture;
	// The moved entity itself would sit at level 41, well within 64. Only counting the 39 links
	// below it too gives 40 + 40 = 80, so the check has to look down as well as up.
	second.front()->SetParent(first.back());
	EXPECT_EQ(second.front()->GetMoveParent(), nullptr);
	EXPECT_NE(capture.Text().find("would nest more than 64 deep under"), std::string::npos) << capture.Text();
	// first[20] is the 21st link, so the deepest entity ends up at level 61.
	second.front()->SetParent(first[20]);
	EXPECT_EQ(second.front()->GetMoveParent(), first[20]) << "21 + 40 levels fit";
}

TEST_F(EntityTest, NonFiniteOriginIsRefused)
{
	CBaseEntity *pEntity = Create("info_landmark");
	pEntity->SetLocalOrigin(Vector(1, 2, 3));
	// One bad component refuses the whole vector: the zeros for y and z are not taken over either.
	pEntity->SetLocalOrigin(Vector(NAN, 0, 0));
	EXPECT_EQ(pEntity->GetLocalOrigin(), Vector(1, 2, 3));
}

TEST_F(EntityTest, RemovingAParentRemovesItsChildren)
{
	CBaseEntity *pParent = Create("info_landmark");
	CBaseEntity *pChild1 = Create("info_landmark");
	CBaseEntity *pChild2 = Create("info_landmark");
	pChild1->SetParent(pParent);
	pChild2->SetParent(pParent);
	// The handles tell when the children are really gone, which the plain pointers cannot.
	EHANDLE child1 = pChild1, child2 = pChild2;
	UTIL_Remove(pParent);
	// Removal marks the children at once but frees them only in CleanupDeleteList, so the pointer
	// may still be used here and not after the cleanup.
	EXPECT_TRUE(pChild1->IsMarkedForDeletion());
	gEntList.CleanupDeleteList();
	EXPECT_EQ(child1.Get(), nullptr);
	EXPECT_EQ(child2.Get(), nullptr);
}

namespace
{
// Stands in for a player riding what carries it.
class CRidingPlayer : public CPointEntity
{
public:
	CLASS_ALIASES(CRidingPlayer, CPointEntity);
	// This answer is all that sets the class apart from an ordinary point entity, and so from the
	// car that is removed with the lift.
	bool IsPlayer() const override { return true; }
};
ENTITY_FACTORY(test_riding_player, CRidingPlayer);
} // namespace

// However the carrier goes, a player on it stays where it stands in the world,
// unparented, with what it holds; the other riders go with the carrier.
TEST_F(EntityTest, RemovingWhatCarriesAPlayerLeavesThePlayerInPlace)
{
	// The lambdas capture nothing, so they convert to plain function pointers and both ways of
	// removal fit in one table.
	const std::pair<const char *, void (*)(CBaseEntity *)> removals[] = {
		{"removed", [](CBaseEntity *pLift) { UTIL_Remove(pLift); }},
		{"killed with its hierarchy",
		 [](CBaseEntity *pLift) { pLift->AcceptInput("KillHierarchy", nullptr, nullptr, variant_t(), 0); }},
	};
	for (const auto &[pszHow, remove] : removals)
	{
		SCOPED_TRACE(pszHow);
		CBaseEntity *pLift = Create("info_landmark");
		CBaseEntity *pCar = Create("info_landmark");
		CBaseEntity *pPlayer = Create("test_riding_player");
		CBaseEntity *pWeapon = Create("info_landmark");
		pLift->SetAbsOrigin(Vector(100, 0, 0));
		pLift->SetAbsAngles(QAngle(0, 90, 0));
		// The chain is lift, car, player, weapon. The player is not a direct child of what gets
		// removed, so looking at the lift's own children would not be enough to find it.
		pCar->SetParent(pLift);
		pPlayer->SetAbsOrigin(Vector(110, 20, 5));
		pPlayer->SetParent(pCar);
		pWeapon->SetParent(pPlayer);
		// Moves the riders along: the player goes from (110, 20, 5) to (210, 20, 5). The place to
		// keep is thus the one it was carried to, not the one it was last set to.
		pLift->SetAbsOrigin(Vector(200, 0, 0));
		const Vector standing = pPlayer->GetAbsOrigin();
		// Taken before the removal, since the plain pointers say nothing about whether their
		// entities still exist afterwards.
		EHANDLE hPlayer = pPlayer, hWeapon = pWeapon, hCar = pCar;

		remove(pLift);
		gEntList.CleanupDeleteList();

		ASSERT_EQ(hPlayer.Get(), pPlayer);
		EXPECT_EQ(pPlayer->GetMoveParent(), nullptr);
		ExpectNear(pPlayer->GetAbsOrigin(), standing);
		// The weapon hangs below the player, so it is spared together with it and keeps its
		// parent; the car above the player is freed.
		EXPECT_EQ(hWeapon.Get(), pWeapon);
		EXPECT_EQ(pWeapon->GetMoveParent(), pPlayer);
		EXPECT_EQ(hCar.Get(), nullptr);
		// The player outlived its carrier, so it has to be removed by hand before the next way is
		// tried; its weapon goes with it as its child.
		UTIL_Remove(pPlayer);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(EntityTest, TransmitRule)
{
	CBaseEntity *pEntity = Create("info_landmark");
	// Without a model the entity is not sent. The flag set next lifts that, and hiding it
	// afterwards wins over the flag, which is still set.
	EXPECT_EQ(pEntity->UpdateTransmitState() & 0x38, EDICTSTATE_DONTSEND);
	pEntity->NetworkProp()->AddEntityFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	EXPECT_EQ(pEntity->UpdateTransmitState() & 0x38, EDICTSTATE_PVSCHECK);
	pEntity->AddEffects(EF_HIDDEN);
	EXPECT_EQ(pEntity->UpdateTransmitState() & 0x38, EDICTSTATE_DONTSEND);
}

TEST_F(EntityTest, CollisionBoundsAndSurroundingBoxes)
{
	CBaseEntity *pEntity = Create("entity_blocker");
	DispatchSpawn(pEntity);
	pEntity->SetAbsOrigin(Vector(10, 0, 0));
	pEntity->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	// The radius is half the diagonal of the 32 x 32 x 72 box, about 42.5.
	EXPECT_FLOAT_EQ(pEntity->CollisionProp()->BoundingRadius(), 0.5f * std::sqrt(32.f * 32 + 32 * 32 + 72 * 72));
	// The minimum x of 1 lies above the maximum of 0, so the size is refused. The earlier size has
	// to survive, because the bounds below are worked out from it.
	EXPECT_FALSE(UTIL_SetSize(pEntity, Vector(1, 0, 0), Vector(0, 0, 0)));

	pEntity->CollisionProp()->UseTriggerBounds(true, 10.0f);
	Vector mins, maxs;
	pEntity->CollisionProp()->GetWorldTriggerBounds(&mins, &maxs);
	// The box is widened by 10 to each side, so x runs from 10 - 16 - 10 = -16 to 10 + 16 + 10 =
	// 36. The bottom stays at 0, and the top rises by only half as much, to 72 + 5 = 77.
	ExpectNear(mins, Vector(-16, -26, 0));
	ExpectNear(maxs, Vector(36, 26, 77));

	pEntity->CollisionProp()->SetSurroundingBoundsType(SURROUND_HITBOXES);
	pEntity->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
	// The surrounding box has to take in the trigger bounds too, so it starts at the same corner.
	ExpectNear(mins, Vector(-16, -26, 0));
	EXPECT_TRUE(pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_CUSTOM_RAY_TEST));
}

TEST_F(EntityTest, RandomPointsOfAnOrientedBoxTurnWithIt)
{
	CBaseEntity *pEntity = Create("entity_blocker");
	DispatchSpawn(pEntity);
	pEntity->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	pEntity->SetSize(Vector(0, -8, 0), Vector(32, 8, 16));
	pEntity->SetAbsOrigin(Vector(100, 0, 0));
	pEntity->SetAbsAngles(QAngle(0, 90, 0));
	Vector point;
	// Equal lower and upper fractions pin the random point: x is 32, y is halfway from -8 to 8 and
	// z is 0. The yaw of 90 turns (32, 0, 0) into (0, 32, 0), which is added to the origin.
	pEntity->CollisionProp()->RandomPointInBounds(Vector(1, 0.5f, 0), Vector(1, 0.5f, 0), &point);
	ExpectNear(point, Vector(100, 32, 0));
	for (int i = 0; i < 20; ++i)
	{
		pEntity->CollisionProp()->RandomPointInBounds(Vector(0, 0, 0), Vector(1, 1, 1), &point);
		// After the turn the box's length of 32 lies along world y, and its width from -8 to 8
		// along world x, hence 92 to 108. Yaw leaves z alone, so z needs no slack for rounding.
		EXPECT_TRUE(point.x >= 92 - 1e-3f && point.x <= 108 + 1e-3f && point.y >= -1e-3f && point.y <= 32 + 1e-3f &&
					point.z >= 0 && point.z <= 16)
			<< point.x << " " << point.y << " " << point.z;
	}
}

TEST_F(EntityTest, RemovalHelpers)
{
	CBaseEntity *pHurt = Create("info_landmark");
	pHurt->SetHealth(5);
	testsupport::CSpewCapture capture;
	pHurt->SUB_Remove();
	EXPECT_EQ(pHurt->GetHealth(), 0);
	EXPECT_TRUE(pHurt->IsMarkedForDeletion());

	CBaseEntity *pDeferred = Create("info_landmark");
	EHANDLE deferred = pDeferred;
	UTIL_BeginDeferDeletes();
	// Between begin and end the call only puts the deletion off. Asking twice for the same entity
	// has to be harmless.
	UTIL_RemoveImmediate(pDeferred);
	UTIL_RemoveImmediate(pDeferred);
	UTIL_EndDeferDeletes();
	// Ending the deferral does not free the entity yet; that is left to the cleanup of the delete
	// list.
	EXPECT_NE(deferred.Get(), nullptr);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(deferred.Get(), nullptr);

	CBaseEntity *pNow = Create("info_landmark");
	EHANDLE now = pNow;
	// Outside a deferral the entity is freed within the call, with no cleanup needed, so only the
	// handle may be used afterwards.
	UTIL_RemoveImmediate(pNow);
	EXPECT_EQ(now.Get(), nullptr);
}

TEST_F(EntityTest, ActivateResolvesTheDamageFilterAndTeam)
{
	CBaseEntity *pFilter = Create("info_landmark", "filter");
	CBaseEntity *pEntity = Create("info_landmark");
	// The key stores just a name. Activate looks it up and fills the handle, so the filter entity
	// must exist by then; a name without an entity leaves the handle empty.
	pEntity->KeyValue("damagefilter", "filter");
	pEntity->KeyValue("TeamNum", "3");
	pEntity->Activate();
	EXPECT_EQ(pEntity->m_hDamageFilter.Get(), pFilter);
	EXPECT_EQ(pEntity->GetTeamNumber(), 3);

	CBaseEntity *pLonely = Create("info_landmark");
	pLonely->KeyValue("damagefilter", "nobody");
	pLonely->Activate();
	EXPECT_EQ(pLonely->m_hDamageFilter.Get(), nullptr);
}

TEST_F(EntityTest, DeathmatchStartWithoutMasterIsTriggered)
{
	CBaseEntity *pStart = Create("info_player_deathmatch");
	EXPECT_TRUE(pStart->IsTriggered(nullptr));
	// A master that cannot be found is reported and then treated as if none were set, so the start
	// stays usable.
	pStart->KeyValue("master", "missing");
	testsupport::CSpewCapture capture;
	EXPECT_TRUE(pStart->IsTriggered(nullptr));
	EXPECT_NE(capture.Text().find("Master was null or not a master!"), std::string::npos);
}

TEST_F(EntityTest, SetModelKeepsAPooledNameAndRefusesUnprecachedModels)
{
	std::string error;
	// The second entity is the source of the model "*1". Its box reaches up to z 16 around an
	// origin at z 8, so relative to the origin the top is at 8, as the check of OBBMaxs expects.
	HostLevel().SetLevel(LoadLevelText("spine", "{ \"classname\" \"worldspawn\" { box ( -64 -64 -16 ) ( 64 64 0 ) } }\n"
												"{ \"classname\" \"func_box\" \"origin\" \"0 0 8\" { box ( -8 -8 0 ) ( 8 8 16 ) } }\n",
										 error));
	ASSERT_TRUE(error.empty()) << error;
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	ASSERT_NE(g_pModelInfo, nullptr);

	CBaseEntity *pEntity = Create("entity_blocker");
	char name[8] = "*1";
	EXPECT_TRUE(UTIL_SetModel(pEntity, name));
	// Changes the caller's buffer after the call. The entity must still answer "*1", so it may not
	// hold on to the pointer it was given.
	name[1] = '9';
	EXPECT_STREQ(STRING(pEntity->GetModelName()), "*1");
	EXPECT_GT(pEntity->GetModelIndex(), 0);
	EXPECT_EQ(pEntity->CollisionProp()->OBBMaxs(), Vector(8, 8, 8));

	testsupport::CSpewCapture capture;
	EXPECT_FALSE(UTIL_SetModel(pEntity, "models/never_precached.mdl"));
	// A refused model leaves the one set before in place.
	EXPECT_STREQ(STRING(pEntity->GetModelName()), "*1");
	EXPECT_NE(capture.Text().find("UTIL_SetModel:  not precached: models/never_precached.mdl"), std::string::npos);
	// Both the interface pointer and the level are global, so they are put back for the tests that
	// follow.
	g_pModelInfo = nullptr;
	HostLevel().SetLevel(nullptr);
}

TEST_F(EntityTest, AmbiguousParentTakesTheFirstAndSaysSo)
{
	CBaseEntity *pFirst = Create("info_landmark", "twin");
	// Shares the name but comes later, so the search by name meets pFirst before it.
	Create("info_landmark", "twin");
	CBaseEntity *pChild = Create("info_landmark", "child");
	testsupport::CSpewCapture capture;
	pChild->SetParent(AllocPooledString("twin"), nullptr);
	EXPECT_EQ(pChild->GetMoveParent(), pFirst);
	EXPECT_NE(capture.Text().find("Entity info_landmark(child) has ambigious parent twin"), std::string::npos);
}

TEST_F(EntityTest, TargetModelAndSphereSearches)
{
	CBaseEntity *pTarget = Create("info_landmark");
	pTarget->KeyValue("target", "Door");
	CBaseEntity *pBlocker = Create("entity_blocker");
	DispatchSpawn(pBlocker);
	pBlocker->SetSize(Vector(-10, -10, -10), Vector(10, 10, 10));
	pBlocker->SetAbsOrigin(Vector(100, 0, 0));
	// The key was given as "Door", so the search by target ignores case.
	EXPECT_EQ(gEntList.FindEntityByTarget(nullptr, "door"), pTarget);
	// Distance is measured to the box, not to the origin: the blocker spans x from 90 to 110, and
	// the sphere reaches down to 115 - 6 = 109. The origin itself is 15 away, beyond the radius.
	EXPECT_EQ(gEntList.FindEntityInSphere(nullptr, Vector(115, 0, 0), 6.0f), pBlocker);
	// The first argument is where the search goes on from, so the blocker is not returned a second
	// time.
	EXPECT_EQ(gEntList.FindEntityInSphere(pBlocker, Vector(115, 0, 0), 6.0f), nullptr);
	// Here the sphere ends at 130 - 6 = 124, short of the box's edge at 110.
	EXPECT_EQ(gEntList.FindEntityInSphere(nullptr, Vector(130, 0, 0), 6.0f), nullptr);
}
