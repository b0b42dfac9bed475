// The client's standard trace filter of a moving entity: it passes over the
// entity, what it owns and what owns it, and asks the rules whether the two
// collision groups meet.
#include "../baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/gamerules/c_singleplayrules.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"

namespace
{
using namespace baseentitytest;

TEST_F(BaseEntityTest, TheStandardFilterSkipsTheMoverItsFamilyAndGroupsTheRulesKeepApart)
{
	C_BaseEntity *pMover = Networked(1);
	C_BaseEntity *pOwned = Networked(2);
	C_BaseEntity *pOther = Networked(3);
	pOwned->SetOwnerEntity(pMover);
	CClientTraceFilterSimple filter(pMover, COLGROUP_ANY);
	EXPECT_FALSE(filter.ShouldHitEntity(pMover, MASK_MOVE_SOLID));
	EXPECT_FALSE(filter.ShouldHitEntity(pOwned, MASK_MOVE_SOLID));
	EXPECT_TRUE(filter.ShouldHitEntity(pOther, MASK_MOVE_SOLID));

	pOther->SetCollisionGroup(COLGROUP_VEHICLE_RIDER);
	EXPECT_TRUE(filter.ShouldHitEntity(pOther, MASK_MOVE_SOLID)) << "without rules every group meets";
	C_SingleplayRules rules;
	EXPECT_FALSE(filter.ShouldHitEntity(pOther, MASK_MOVE_SOLID)) << "a character in a vehicle is passed over";
}
} // namespace
