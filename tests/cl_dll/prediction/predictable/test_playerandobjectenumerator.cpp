// The local player's push-away search: what it collected is read back by
// position, an index outside the collection and an entity gone since both
// answering null; characters that do not avoid are left out.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/prediction/predictable/playerandobjectenumerator.h"
#include "cl_dll/clientworld/c_ai_basenpc.h"

namespace playerandobjectenumeratortest
{
using namespace clientsimtest;

// Hands entities one by one to an enumerator of radius 100 and checks what it keeps, in which
// order, and what it answers afterwards. Both tests make the local player before the first
// EnumElement and then read the result through CollectedCount and CollectedEntity.
class PushAwaySearchTest : public ClientSimTest
{
protected:
	C_TouchCounter *PlayerAt(int index, const Vector &origin)
	{
		C_TouchCounter *pPlayer = Networked<C_TouchCounter>(index);
		pPlayer->m_bIsPlayer = true;
		pPlayer->SetAbsOrigin(origin);
		return pPlayer;
	}
};

TEST_F(PushAwaySearchTest, TheCollectedEntitiesAreReadBackInTheirOrder)
{
	C_BasePlayer *pLocal = MakeLocalPlayer();
	C_TouchCounter *pNear = PlayerAt(5, Vector(50, 0, 0));
	C_TouchCounter *pFar = PlayerAt(6, Vector(500, 0, 0));
	C_TouchCounter *pOther = PlayerAt(7, Vector(0, -60, 0));
	C_TouchCounter *pBox = Networked<C_TouchCounter>(8);

	CPlayerAndObjectEnumerator enumerator(100.0f);
	// The local player itself, the player 500 units out and the box, which is not flagged as a
	// player, are passed over, yet each call still answers ITERATION_CONTINUE. That leaves the
	// players at 50 and 60 units, in the order offered.
	for (C_BaseEntity *pEntity : {static_cast<C_BaseEntity *>(pLocal), static_cast<C_BaseEntity *>(pNear),
								  static_cast<C_BaseEntity *>(pFar), static_cast<C_BaseEntity *>(pBox),
								  static_cast<C_BaseEntity *>(pOther)})
		EXPECT_EQ(enumerator.EnumElement(pEntity), ITERATION_CONTINUE);
	ASSERT_EQ(enumerator.CollectedCount(), 2);
	EXPECT_EQ(enumerator.CollectedEntity(0), pNear);
	EXPECT_EQ(enumerator.CollectedEntity(1), pOther);
	for (const int index : {-1, 2, 1000})
		EXPECT_EQ(enumerator.CollectedEntity(index), nullptr) << index;

	// Releasing the entity keeps its slot: the count stays 2 and index 1 still gives pOther, so
	// positions do not shift.
	pNear->Release();
	EXPECT_EQ(enumerator.CollectedCount(), 2);
	EXPECT_EQ(enumerator.CollectedEntity(0), nullptr) << "the entity is gone";
	EXPECT_EQ(enumerator.CollectedEntity(1), pOther);
}
TEST_F(PushAwaySearchTest, ACharacterThatDoesNotAvoidIsLeftOut)
{
	MakeLocalPlayer();
	C_AI_BaseNPC *pAvoiding = Networked<C_AI_BaseNPC>(5);
	C_AI_BaseNPC *pStill = Networked<C_AI_BaseNPC>(6);
	pAvoiding->m_bPerformAvoidance = true;
	pStill->m_bPerformAvoidance = false;
	EXPECT_TRUE(pAvoiding->PerformsAvoidance());
	EXPECT_FALSE(pStill->PerformsAvoidance());
	// Both stand 20 units from the origin, well inside the radius of 100, so only the avoidance
	// flag separates them.
	pAvoiding->SetAbsOrigin(Vector(20, 0, 0));
	pStill->SetAbsOrigin(Vector(0, 20, 0));

	CPlayerAndObjectEnumerator enumerator(100.0f);
	enumerator.EnumElement(pStill);
	enumerator.EnumElement(pAvoiding);
	ASSERT_EQ(enumerator.CollectedCount(), 1);
	EXPECT_EQ(enumerator.CollectedEntity(0), pAvoiding);
}
} // namespace playerandobjectenumeratortest
