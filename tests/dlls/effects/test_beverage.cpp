// The soda dispenser and its cans: how many cans a dispenser drops and when,
// their skins, and a can's fall, settling into a trigger box and pick-up.
#include "dlls/world/worldtestfixture.h"

#include "dlls/effects/beverage.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Drives a dispenser and its cans through spawning, use, inputs and touches, with RunTo moving the
// world on so that thinks and pending removals take place. The dispenser counts its remaining cans
// in its health and drops one per use, but only while m_CanInDispenser is false; the flag falls
// again once the can is taken or removed. This player class adds no behaviour of its own and is
// registered so that a test can create a player by class name. Cans lists the cans still live in
// the world, whichever dispenser dropped them.
class CSodaTestPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CSodaTestPlayer, CBasePlayer);
};
ENTITY_FACTORY(test_soda_player, CSodaTestPlayer);

class BeverageTest : public WorldTest
{
protected:
	// The can's model has no game directory to be read from here.
	testsupport::CSpewCapture m_ModelWarnings;

	CEnvBeverage *Dispenser(Keys keys) { return Spawn<CEnvBeverage>("env_beverage", keys); }
	static std::vector<CItemSoda *> Cans()
	{
		std::vector<CItemSoda *> cans;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "item_sodacan"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "item_sodacan"))
		{
			// A removed entity can still be found on the list until the removal is carried out, so
			// marked cans are passed over.
			if (!pEntity->IsMarkedForDeletion())
				cans.push_back(static_cast<CItemSoda *>(pEntity));
		}
		return cans;
	}
};
} // namespace

TEST_F(BeverageTest, DispenserSpawnsHiddenAndNotSolidWithTenCansByDefault)
{
	CEnvBeverage *pDispenser = Dispenser({});
	EXPECT_EQ(pDispenser->GetHealth(), 10);
	EXPECT_EQ(pDispenser->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_TRUE(pDispenser->IsEffectActive(EF_HIDDEN));
	EXPECT_FALSE(pDispenser->m_CanInDispenser);
	EXPECT_EQ(Dispenser({{"health", "3"}, {"beveragetype", "4"}})->m_nBeverageType, 4);
}

TEST_F(BeverageTest, TwoCansOneAtATimeThenNothing)
{
	CEnvBeverage *pDispenser =
		Dispenser({{"health", "2"}, {"origin", "16 32 64"}, {"angles", "0 90 0"}, {"beveragetype", "3"}});
	CBaseEntity *pPlayer = Create("test_soda_player");
	variant_t none;
	auto pickUp = [&](CItemSoda *pCan) {
		// A can takes no touch until it has settled, 34 ticks after its spawn, so 40 ticks are
		// enough. The single tick after the touch lets the removal of the taken can happen.
		RunTo(Tick() + 40);
		pCan->Touch(pPlayer);
		RunTo(Tick() + 1);
	};

	pDispenser->AcceptInput("Activate", nullptr, nullptr, none, 0);
	std::vector<CItemSoda *> cans = Cans();
	ASSERT_EQ(cans.size(), 1u);
	CItemSoda *pFirst = cans[0];
	EXPECT_EQ(pFirst->GetLocalOrigin(), Vector(16, 32, 64));
	EXPECT_EQ(pFirst->GetLocalAngles(), QAngle(0, 90, 0));
	EXPECT_EQ(pFirst->GetOwnerEntity(), pDispenser);
	EXPECT_EQ(pFirst->m_nSkin, 3);
	EXPECT_TRUE(pDispenser->m_CanInDispenser);
	EXPECT_EQ(pDispenser->GetHealth(), 1);

	pDispenser->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	// Comparing the whole list shows that the very same can is still there and that no second one
	// joined it.
	EXPECT_EQ(Cans(), cans) << "a can still waits in the dispenser";

	pickUp(pFirst);
	EXPECT_FALSE(pDispenser->m_CanInDispenser);
	EXPECT_TRUE(Cans().empty());

	pDispenser->AcceptInput("Activate", nullptr, nullptr, none, 0);
	cans = Cans();
	ASSERT_EQ(cans.size(), 1u);
	EXPECT_EQ(pDispenser->GetHealth(), 0);

	pickUp(cans[0]);
	// With the health at 0 and no can waiting, only the empty stock stops this drop. The health
	// stays at 0 and does not go to -1.
	pDispenser->AcceptInput("Activate", nullptr, nullptr, none, 0);
	EXPECT_TRUE(Cans().empty()) << "no cans are left";
	EXPECT_EQ(pDispenser->GetHealth(), 0);
	EXPECT_FALSE(pDispenser->m_CanInDispenser);
}

TEST_F(BeverageTest, ACanGoneOtherwiseThanToAPlayerFreesTheDispenser)
{
	struct Case
	{
		const char *m_pszHow;
		void (*m_pfnRemove)(CItemSoda *pCan);
	};
	// In both ways the can goes without a player's touch. The dispenser must still learn of it, or
	// its flag would stay set and block every later drop.
	const Case cases[] = {
		{"killed by an input",
		 [](CItemSoda *pCan) {
			 variant_t none;
			 pCan->AcceptInput("Kill", nullptr, nullptr, none, 0);
		 }},
		{"removed", [](CItemSoda *pCan) { UTIL_Remove(pCan); }},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		CEnvBeverage *pDispenser = Dispenser({{"health", "2"}});
		pDispenser->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
		std::vector<CItemSoda *> cans = Cans();
		ASSERT_EQ(cans.size(), 1u);
		c.m_pfnRemove(cans[0]);
		RunTo(Tick() + 1);
		ASSERT_TRUE(Cans().empty());
		pDispenser->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
		EXPECT_EQ(Cans().size(), 1u) << "the next use drops another can";
		EXPECT_EQ(pDispenser->GetHealth(), 0);
		EXPECT_TRUE(pDispenser->m_CanInDispenser);
		// Cans searches the whole world, so a can left over from this case would make the next
		// case count two.
		for (CItemSoda *pCan : Cans())
			UTIL_Remove(pCan);
		UTIL_Remove(pDispenser);
		RunTo(Tick() + 1);
	}
}

TEST_F(BeverageTest, TypeSixGivesEachCanARandomSkinOfTheFirstSix)
{
	CEnvBeverage *pDispenser = Dispenser({{"health", "60"}, {"beveragetype", "6"}});
	std::set<int> skins;
	for (int i = 0; i < 60; ++i)
	{
		// Clearing the flag by hand stands for a pick-up and leaves the can in the world. No tick
		// runs in the loop, so all 60 cans can be counted afterwards.
		pDispenser->m_CanInDispenser = false;
		pDispenser->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	}
	for (CItemSoda *pCan : Cans())
		skins.insert(pCan->m_nSkin);
	EXPECT_EQ(Cans().size(), 60u);
	// A set is sorted, so its first and last elements are the lowest and highest skin, which bound
	// all the others.
	EXPECT_GE(*skins.begin(), 0);
	EXPECT_LE(*skins.rbegin(), 5);
	EXPECT_GT(skins.size(), 1u);
}

TEST_F(BeverageTest, CanFallsUnseenThenBecomesATriggerBoxAfterHalfASecond)
{
	CItemSoda *pCan = Spawn<CItemSoda>("item_sodacan", {{"origin", "0 0 200"}});
	EXPECT_EQ(pCan->GetMoveType(), MOVETYPE_BALLISTIC);
	EXPECT_EQ(pCan->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_STREQ(STRING(pCan->GetModelName()), "models/can.mdl");
	EXPECT_EQ(pCan->CollisionProp()->OBBSize(), Vector(0, 0, 0));
	// Without a touch function the can cannot be taken while it falls.
	EXPECT_EQ(pCan->m_pfnTouch, nullptr);

	// Ticks 33 and 34 lie on either side of half a second: at 0.015 seconds a tick they are 0.495
	// and 0.51.
	RunTo(33);
	EXPECT_EQ(pCan->CollisionProp()->GetSolid(), SOLIDTYPE_NONE) << "not yet at tick 33";
	RunTo(34);
	EXPECT_EQ(pCan->CollisionProp()->GetSolid(), SOLIDTYPE_BOX);
	EXPECT_TRUE(pCan->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	// The box is 16 units wide and 8 high and stands on the can's origin, since its lowest z is 0.
	EXPECT_EQ(pCan->CollisionProp()->OBBMins(), Vector(-8, -8, 0));
	EXPECT_EQ(pCan->CollisionProp()->OBBMaxs(), Vector(8, 8, 8));
	EXPECT_NE(pCan->m_pfnTouch, nullptr);
	EXPECT_EQ(pCan->m_pfnThink, nullptr);
}

TEST_F(BeverageTest, OnlyAPlayerTakesACan)
{
	CItemSoda *pCan = Spawn<CItemSoda>("item_sodacan", {});
	RunTo(40);
	// A landmark serves as the entity that is not a player; its touch must leave the can visible
	// and ready to be taken.
	CBaseEntity *pCrate = Create("info_landmark");
	pCan->Touch(pCrate);
	EXPECT_FALSE(pCan->IsEffectActive(EF_HIDDEN));
	EXPECT_NE(pCan->m_pfnTouch, nullptr);

	CBaseEntity *pPlayer = Create("test_soda_player");
	pPlayer->m_iMaxHealth = 100;
	// Below the maximum of 100, so that the healed point has room to show.
	pPlayer->SetHealth(50);
	pPlayer->SetTakeDamage(DAMAGEMODE_FULL);
	pCan->Touch(pPlayer);
	EXPECT_EQ(pPlayer->GetHealth(), 51) << "a can heals one point";
	// The can is deleted only in the next tick. Until then it is hidden, not solid and without a
	// touch function, so it cannot heal a second time.
	EXPECT_TRUE(pCan->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_TRUE(pCan->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pCan->GetMoveType(), MOVETYPE_NONE);
	EXPECT_EQ(pCan->m_pfnTouch, nullptr);
	RunTo(Tick() + 1);
	EXPECT_TRUE(pCan->IsMarkedForDeletion());
}
