// What the logic and filter entities keep through a save: the relay's waiting
// flag, the counter's value and limit flags, the multicompare's values per
// connection, the multisource's members and the multi filter's members; and
// bounds a damaged save holds in the wrong order, which come back ordered.
#include "dlls/entities/saverestore/saverestoretestfixture.h"

#include "dlls/world/filters/filtermulti.h"
#include "dlls/world/logic/logicbranch.h"
#include "dlls/world/logic/logicmulticompare.h"
#include "dlls/world/logic/logicrelay.h"
#include "dlls/world/logic/mathcounter.h"
#include "dlls/world/logic/mathremap.h"
#include "dlls/world/logic/multisource.h"

namespace
{
// Puts logic and filter entities into a known state, sends them through a save and load, and
// checks what comes back. SaveClearAndLoad replaces the entities, so a pointer taken before it
// must not be used afterwards; Named finds the new ones by their names. The multi filter also has
// to be activated again, because its members are bound in that step. One test skips the round trip
// and calls OnRestore directly on a damaged count.
class LogicSaveTest : public EntitySaveTest
{
protected:
	template <typename T> T *Make(const char *pszClassName, const char *pszName)
	{
		CBaseEntity *pEntity = Create(pszClassName, pszName);
		DispatchSpawn(pEntity);
		// The cast is unchecked, so the type asked for must be the one that the class name
		// creates.
		return static_cast<T *>(pEntity);
	}
	template <typename T> static T *Named(const char *pszName)
	{
		return static_cast<T *>(gEntList.FindEntityByName(nullptr, pszName));
	}
};
} // namespace

TEST_F(LogicSaveTest, LogicEntitiesComeBackWithTheirState)
{
	auto *pRelay = Make<CLogicRelay>("logic_relay", "relay");
	// The state is written straight into the fields after the spawn, so it can return only through
	// the save and not from key values.
	pRelay->m_bWaitForRefire = true;
	auto *pCounter = Make<CMathCounter>("math_counter", "counter");
	pCounter->m_flMax = 10.0f;
	pCounter->m_bHitMax = true;
	pCounter->m_OutValue.Preset(7.0f);
	auto *pCompare = Make<CLogicCompareInteger>("logic_multicompare", "compare");
	variant_t value;
	value.SetInt(4);
	// The last argument identifies the connection, and the compare keeps one value for each: 4 for
	// 21 and 9 for 22.
	pCompare->AcceptInput("InputValue", nullptr, nullptr, value, 21);
	value.SetInt(9);
	pCompare->AcceptInput("InputValue", nullptr, nullptr, value, 22);
	CBaseEntity *pMember = Create("info_landmark", "member");
	auto *pSource = Make<CMultiSource>("multisource", "source");
	// The member is entered by hand in place of the multisource's own search for entities that
	// target it.
	pSource->m_rgEntities[0] = pMember;
	pSource->m_rgTriggered[0] = 1;
	pSource->m_iTotal = 1;
	auto *pBranch = Make<CLogicBranch>("logic_branch", "branch");
	value.SetBool(true);
	pBranch->AcceptInput("SetValue", nullptr, nullptr, value, 0);

	SaveClearAndLoad();
	ASSERT_NE(Named<CLogicBranch>("branch"), nullptr);
	EXPECT_TRUE(Named<CLogicBranch>("branch")->m_bInValue) << "a branch keeps its value";
	ASSERT_NE(Named<CLogicRelay>("relay"), nullptr);
	EXPECT_TRUE(Named<CLogicRelay>("relay")->m_bWaitForRefire);
	CMathCounter *pRestoredCounter = Named<CMathCounter>("counter");
	ASSERT_NE(pRestoredCounter, nullptr);
	EXPECT_FLOAT_EQ(pRestoredCounter->m_OutValue.Get(), 7.0f);
	EXPECT_FLOAT_EQ(pRestoredCounter->m_flMax, 10.0f);
	EXPECT_TRUE(pRestoredCounter->m_bHitMax);
	CLogicCompareInteger *pRestoredCompare = Named<CLogicCompareInteger>("compare");
	ASSERT_NE(pRestoredCompare, nullptr);
	ASSERT_EQ(pRestoredCompare->m_AllIntCompares.size(), 2u);
	// The newest connection stands first, so 22 comes before 21, and the load has to keep that
	// order.
	EXPECT_EQ(pRestoredCompare->m_AllIntCompares[0].m_iOutputID, 22);
	EXPECT_EQ(pRestoredCompare->m_AllIntCompares[0].m_iValue, 9);
	EXPECT_EQ(pRestoredCompare->m_AllIntCompares[1].m_iValue, 4);
	CMultiSource *pRestoredSource = Named<CMultiSource>("source");
	ASSERT_NE(pRestoredSource, nullptr);
	EXPECT_EQ(pRestoredSource->m_iTotal, 1);
	// The handle must point to the newly made member, not to the entity that existed before the
	// load.
	EXPECT_EQ(pRestoredSource->m_rgEntities[0].Get(), Named<CBaseEntity>("member"));
	EXPECT_EQ(pRestoredSource->m_rgTriggered[0], 1);
}

TEST_F(LogicSaveTest, AMultiFilterBindsItsMembersAgainAfterALoad)
{
	Make<CBaseEntity>("filter_base", "yes");
	// Create is used without Make because the key values must be in place before DispatchSpawn.
	CBaseEntity *pMulti = Create("filter_multi", "either");
	pMulti->KeyValue("FilterType", "1");
	pMulti->KeyValue("Filter02", "yes");
	// The filter names itself in its third slot, a member that activation refuses before the save
	// and must refuse again after it.
	pMulti->KeyValue("Filter03", "either");
	DispatchSpawn(pMulti);
	pMulti->Activate();

	SaveClearAndLoad();
	CFilterMultiple *pRestored = Named<CFilterMultiple>("either");
	ASSERT_NE(pRestored, nullptr);
	pRestored->Activate();
	// "Filter02" is slot 1, as the array counts from zero.
	EXPECT_EQ(pRestored->m_hFilter[1].Get(), Named<CBaseEntity>("yes"));
	EXPECT_EQ(pRestored->m_hFilter[2].Get(), nullptr) << "still refused";
	EXPECT_TRUE(pRestored->PassesFilter(Named<CBaseEntity>("yes")));
}

TEST_F(LogicSaveTest, ARestoredMultisourceCountIsCutToItsMembers)
{
	auto *pSource = Make<CMultiSource>("multisource", "source");
	// This is the largest 32-bit signed integer. Without the cut, loops over the members would run
	// far past the end of the fixed arrays.
	pSource->m_iTotal = 2147483647;
	pSource->OnRestore();
	EXPECT_EQ(pSource->m_iTotal, CMultiSource::MAX_MEMBERS);
	CBaseEntity *pStranger = Create("info_landmark", "stranger");
	// Use has to look through the members to find its caller, so this walks the list with the cut
	// count.
	pSource->Use(pStranger, pStranger, USEMODE_TOGGLE, 0.0f);
	EXPECT_FALSE(pSource->IsTriggered(pStranger));
}

TEST_F(LogicSaveTest, BoundsASaveHoldsInTheWrongOrderComeBackOrdered)
{
	auto *pCounter = Make<CMathCounter>("math_counter", "counter");
	// The limits are turned round only after the spawn, so that the wrong order is what the save
	// holds.
	pCounter->m_flMin = 10.0f;
	pCounter->m_flMax = 0.0f;
	CBaseEntity *pBlendEntity = Create("math_colorblend", "blend");
	pBlendEntity->KeyValue("colormin", "0 0 0 0");
	pBlendEntity->KeyValue("colormax", "200 100 50 250");
	DispatchSpawn(pBlendEntity);
	auto *pBlend = static_cast<CMathColorBlend *>(pBlendEntity);
	pBlend->m_flInMin = 1.0f;
	pBlend->m_flInMax = 0.0f;

	SaveClearAndLoad();
	CMathCounter *pRestoredCounter = Named<CMathCounter>("counter");
	ASSERT_NE(pRestoredCounter, nullptr);
	EXPECT_FLOAT_EQ(pRestoredCounter->m_flMin, 0.0f);
	EXPECT_FLOAT_EQ(pRestoredCounter->m_flMax, 10.0f);
	variant_t value;
	value.SetFloat(5.0f);
	// With a minimum of 10 and a maximum of 0 no value would fit between them; ordered as 0 to 10
	// they leave 5 alone.
	pRestoredCounter->AcceptInput("SetValue", nullptr, nullptr, value, 0);
	EXPECT_FLOAT_EQ(pRestoredCounter->m_OutValue.Get(), 5.0f) << "a value within the limits stays as it is";

	CMathColorBlend *pRestoredBlend = Named<CMathColorBlend>("blend");
	ASSERT_NE(pRestoredBlend, nullptr);
	value.SetFloat(0.5f);
	pRestoredBlend->AcceptInput("InValue", nullptr, nullptr, value, 0);
	// The range comes back as 0 to 1, so 0.5 gives 200 * 0.5 = 100 for red and 250 * 0.5 = 125 for
	// alpha.
	EXPECT_EQ(pRestoredBlend->m_OutValue.Get().r, 100) << "halfway through the range, halfway between the colours";
	EXPECT_EQ(pRestoredBlend->m_OutValue.Get().a, 125);
}
