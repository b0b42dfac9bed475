// The conversion of named entities into free physics entities: its
// description, the replacement of each target by a simple physics entity with
// its name, place and children, the swap of a model and the refusal of what
// physics already moves or of a player.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physconvert.h"
#include "ostrum0/dbg.h"
#include "support/datadesclayout.h"
#include "support/testsupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Someone the convert counts as a player; of the slab's model, it would be
// converted as any brush is.
class CPhysConvertTestPlayer : public CBaseEntity
{
public:
	CLASS_ALIASES(CPhysConvertTestPlayer, CBaseEntity);
	bool IsPlayer() const override { return true; }
};
// Registers the class under a name of its own, so that the player test can create it through the
// same Spawn call as a map entity.
ENTITY_FACTORY(test_physconvert_player, CPhysConvertTestPlayer);

class PhysConvertTest : public WorldTest
{
protected:
	// The place is set after the spawn, so the spawn itself runs at the default origin. The
	// returned pointer may still be read after a conversion, because a converted target is only
	// marked for deletion until the delete list is cleaned up.
	CBaseEntity *Brush(const char *pszName, const char *pszModel, const Vector &origin)
	{
		CBaseEntity *pBrush = Spawn<CBaseEntity>("func_wall", {{"targetname", pszName}, {"model", pszModel}});
		pBrush->SetAbsOrigin(origin);
		return pBrush;
	}
	CPhysConvert *Converter(Keys keys)
	{
		return Spawn<CPhysConvert>("phys_convert", keys);
	}
	// Each search goes on from the entity found last, and a null start means the head of the list.
	// The tests rely on a converted target no longer counting under its name while it waits for
	// deletion.
	static int CountNamed(const char *pszName)
	{
		int count = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName); pEntity;
			 pEntity = gEntList.FindEntityByName(pEntity, pszName))
			++count;
		return count;
	}
};
} // namespace

TEST(PhysConvertRegistration, TheDescriptionSavesTheOutputAndTheSwapModelAndNamesTheInput)
{
	// The third column is the name a map uses, so "swapmodel" here is the same key the tests below
	// hand to the converter.
	constexpr DataDescFieldCase fields[] = {
		{"m_OnConvert", FIELD_CUSTOM, "OnConvert"},
		{"m_swapModel", FIELD_STRING, "swapmodel"},
	};
	ExpectDataDescFields(CPhysConvert::m_DataMap, "CPhysConvert", &CLogicalEntity::m_DataMap, fields);
	EXPECT_NE(FindInputEntry(&CPhysConvert::m_DataMap, "ConvertTarget"), nullptr);
}

TEST_F(PhysConvertTest, TwoNamedBrushesBecomeSimplePhysicsBrushesWithTheirNamesAndPlaces)
{
	// The two places differ only in the sign of x. The check below can therefore compare the
	// absolute value with 100 and need not know in which order the replacements are found.
	CBaseEntity *pFirst = Brush("slabs", "*1", Vector(100.0f, 0.0f, 32.0f));
	CBaseEntity *pSecond = Brush("slabs", "*1", Vector(-100.0f, 0.0f, 32.0f));
	CPhysConvert *pConvert = Converter({{"target", "slabs"}});
	ASSERT_NE(pConvert, nullptr);
	Fire(pConvert, "ConvertTarget");

	EXPECT_TRUE(pFirst->IsMarkedForDeletion());
	EXPECT_TRUE(pSecond->IsMarkedForDeletion());
	int converted = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "simple_physics_brush"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "simple_physics_brush"))
	{
		++converted;
		EXPECT_STREQ(STRING(pEntity->GetEntityName()), "slabs");
		// This is also the move type for which a target is refused, so firing the input again
		// would find nothing more to convert among the replacements.
		EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_QPHYSICS);
		EXPECT_FLOAT_EQ(std::abs(pEntity->GetAbsOrigin().x), 100.0f);
	}
	EXPECT_EQ(converted, 2);
}

TEST_F(PhysConvertTest, WithASwapModelOnlyTheFirstTargetIsConvertedAndTakesThatModel)
{
	// The swapmodel key names an entity, not a model: "bars" is looked up and lends its "*2" to
	// the replacement.
	Brush("bars", "*2", Vector(0.0f, 0.0f, 64.0f));
	CBaseEntity *pFirst = Brush("slabs", "*1", Vector(0.0f, 0.0f, 32.0f));
	CBaseEntity *pSecond = Brush("slabs", "*1", Vector(0.0f, 100.0f, 32.0f));
	// No pointer to this third slab is kept. If it were converted too, the last check would find a
	// second simple_physics_brush.
	Brush("slabs", "*1", Vector(0.0f, 200.0f, 32.0f));
	CPhysConvert *pConvert = Converter({{"target", "slabs"}, {"swapmodel", "bars"}});
	Fire(pConvert, "ConvertTarget");

	EXPECT_TRUE(pFirst->IsMarkedForDeletion());
	EXPECT_FALSE(pSecond->IsMarkedForDeletion());
	CBaseEntity *pNew = gEntList.FindEntityByClassname(nullptr, "simple_physics_brush");
	ASSERT_NE(pNew, nullptr);
	EXPECT_STREQ(STRING(pNew->GetModelName()), "*2");
	// The search starts after the replacement already found, so null means that there is exactly
	// one.
	EXPECT_EQ(gEntList.FindEntityByClassname(pNew, "simple_physics_brush"), nullptr);
}

TEST_F(PhysConvertTest, ChildrenStayInPlaceAndFollowTheNewEntity)
{
	CBaseEntity *pBrush = Brush("slab", "*1", Vector(50.0f, 0.0f, 32.0f));
	CBaseEntity *pChild = Spawn<CBaseEntity>("info_null", {});
	pChild->SetAbsOrigin(Vector(60.0f, 0.0f, 40.0f));
	// Parented only once both stand in place, at an offset of (10, 0, 8). The conversion has to
	// swap the parent without moving the child from its world position.
	pChild->SetParent(pBrush);
	Fire(Converter({{"target", "slab"}}), "ConvertTarget");

	CBaseEntity *pNew = gEntList.FindEntityByClassname(nullptr, "simple_physics_brush");
	ASSERT_NE(pNew, nullptr);
	// The old brush still exists at this point, merely marked, so the child must have been moved
	// over to the new entity explicitly.
	EXPECT_EQ(pChild->GetMoveParent(), pNew);
	EXPECT_EQ(pChild->GetAbsOrigin(), Vector(60.0f, 0.0f, 40.0f));
}

// A target without a model gets a replacement prop that removes itself as it
// spawns; such a target is not converted, so it must stay, with its children,
// and no dying replacement may take its name.
TEST_F(PhysConvertTest, ATargetWhoseReplacementCannotSpawnStaysAsItWas)
{
	// Neither class is given a model key below, which is what makes the replacement fail.
	const char *const classNames[] = {"info_target", "logic_relay"};
	for (const char *pszClassName : classNames)
	{
		SCOPED_TRACE(pszClassName);
		CBaseEntity *pTarget = Spawn<CBaseEntity>(pszClassName, {{"targetname", "marker"}});
		ASSERT_NE(pTarget, nullptr);
		pTarget->SetAbsOrigin(Vector(0.0f, 0.0f, 32.0f));
		CBaseEntity *pChild = Spawn<CBaseEntity>("info_target", {{"targetname", "marker_child"}});
		pChild->SetAbsOrigin(Vector(10.0f, 0.0f, 40.0f));
		pChild->SetParent(pTarget);
		CPhysConvert *pConvert = Converter({{"target", "marker"}});
		Fire(pConvert, "ConvertTarget");

		EXPECT_FALSE(pTarget->IsMarkedForDeletion());
		// A conversion that is given up must not leave its target hidden any more than marked for
		// deletion.
		EXPECT_FALSE(pTarget->IsEffectActive(EF_HIDDEN));
		EXPECT_EQ(pChild->GetMoveParent(), pTarget);
		EXPECT_EQ(CountNamed("marker"), 1) << "only the target itself";
		// The checks above run while a failed replacement may still be in the list, those below
		// once it is gone. Both are needed: the name must not be shared in between, and deleting
		// the replacement must not take the child or the name along.
		gEntList.CleanupDeleteList();
		EXPECT_EQ(gEntList.FindEntityByName(nullptr, "marker"), pTarget);
		EXPECT_EQ(pChild->GetMoveParent(), pTarget);
		// The next class uses the name "marker" again and expects exactly one entity of that name,
		// so this round's target has to be really gone first.
		UTIL_Remove(pTarget);
		UTIL_Remove(pConvert);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PhysConvertTest, ATargetAlreadyMovedByPhysicsIsRefusedAndTheOthersStillConverted)
{
	CBaseEntity *pMoving = Brush("slabs", "*1", Vector(0.0f, 0.0f, 32.0f));
	// Only the move type is changed, so the refusal hangs on that alone; model and name are those
	// of the slab that is converted.
	pMoving->SetMoveType(MOVETYPE_QPHYSICS);
	CBaseEntity *pStill = Brush("slabs", "*1", Vector(0.0f, 100.0f, 32.0f));
	Fire(Converter({{"target", "slabs"}}), "ConvertTarget");
	EXPECT_FALSE(pMoving->IsMarkedForDeletion());
	EXPECT_TRUE(pStill->IsMarkedForDeletion());
	EXPECT_EQ(CountNamed("slabs"), 2) << "the refused target and the other's replacement";
}

TEST_F(PhysConvertTest, APlayerAmongTheTargetsIsLeftInPlaceWithAWarningAndTheOthersStillConverted)
{
	struct PlayerCase
	{
		const char *m_pszTarget;
		int m_nConverted;
	};
	// "!activator" resolves to the player passed with the input, so nothing is converted and the
	// slab stays. "hero" names both the player and the slab, so one of the two is converted.
	const PlayerCase cases[] = {{"!activator", 0}, {"hero", 1}};
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const PlayerCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszTarget);
		CBaseEntity *pPlayer =
			Spawn<CBaseEntity>("test_physconvert_player", {{"targetname", "hero"}, {"model", "*1"}});
		CBaseEntity *pSlab = Brush("hero", "*1", Vector(0.0f, 100.0f, 32.0f));
		CPhysConvert *pConvert = Converter({{"targetname", "converter"}, {"target", c.m_pszTarget}});
		// Starts after the spawns, so that the text searched below holds only what the conversion
		// printed.
		testsupport::CSpewCapture capture;
		pConvert->AcceptInput("ConvertTarget", pPlayer, pPlayer, variant_t(), 0);

		EXPECT_FALSE(pPlayer->IsMarkedForDeletion());
		EXPECT_FALSE(pPlayer->IsEffectActive(EF_HIDDEN));
		// The warning has to name the converter by class and targetname, so that a mapper can tell
		// which one was refused.
		EXPECT_NE(capture.Text().find("phys_convert converter"), std::string::npos) << capture.Text();
		EXPECT_EQ(pSlab->IsMarkedForDeletion(), c.m_nConverted == 1);
		EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "simple_physics_prop"), nullptr) << "nothing of the player";
		int converted = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "simple_physics_brush"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "simple_physics_brush"))
			++converted;
		EXPECT_EQ(converted, c.m_nConverted);
		// Empties the list so that the second case counts only its own brushes and finds only its
		// own "hero".
		gEntList.Clear();
	}
	SetDeveloperLevel(developer);
}
