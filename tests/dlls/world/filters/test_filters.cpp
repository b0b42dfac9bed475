// Filter entities: the name, class, team and damage-type tests, "Negated",
// "TestActivator", the AND and OR of "filter_multi", and the members
// "filter_multi" refuses at activation.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/filters/activatorfilters.h"
#include "dlls/world/filters/filtermulti.h"
#include "game_shared/takedamageinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Spawns filter entities from key values and asks them about landmarks, the player and made-up
// damage through PassesFilter and PassesDamageFilter. Filter and Thing build the two sides of a
// question, and Damage wraps one entity as both inflictor and attacker. Filters that name other
// filters need Activate once their members exist, because that step turns the names into the
// handles in m_hFilter. A multi filter then combines its members' answers, and "Negated" turns a
// filter's answer round, also where TestActivator picks its output.
class FilterTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		// A fatal failure in SetUp keeps the test body from running, so tests can use the player
		// without a null check of their own.
		ASSERT_NE(Player(), nullptr);
	}
	CBaseEntity *Thing(const char *pszName)
	{
		// A null name leaves the key out altogether, which gives an entity without a name.
		return Spawn<CBaseEntity>("info_landmark", pszName ? Keys{{"targetname", pszName}} : Keys{});
	}
	CBaseFilter *Filter(const char *pszClass, Keys keys) { return Spawn<CBaseFilter>(pszClass, keys); }
	static CTakeDamageInfo Damage(CBaseEntity *pAttacker, int damageType)
	{
		return CTakeDamageInfo(pAttacker, pAttacker, 10.0f, damageType);
	}
};
} // namespace

TEST_F(FilterTest, NamePatternsMatchUpToTheirWildcard)
{
	struct Case
	{
		const char *pszPattern;
		const char *pszName; // null: unnamed
		bool bPasses;
	};
	// Comparison ignores case and ends at the star: "do*r" passes "dog" because the "r" behind the
	// star is not looked at, while "dor" fails "door*" at its third letter. An empty pattern
	// matches just the unnamed entity, and a lone star takes that one too.
	const Case cases[] = {
		{"door*", "door", true},   {"door*", "Door_2", true}, {"door*", "doorway", true}, {"do*r", "dog", true},
		{"door", "door_2", false}, {"door", "DOOR", true},	  {"", nullptr, true},		  {"", "door", false},
		{"*", nullptr, true},	   {"door*", nullptr, false}, {"door*", "dor", false},
	};
	for (const Case &c : cases)
	{
		CBaseFilter *pFilter = Filter("filter_activator_name", {{"filtername", c.pszPattern}});
		EXPECT_EQ(pFilter->PassesFilter(Thing(c.pszName)), c.bPasses)
			<< c.pszPattern << " against " << (c.pszName ? c.pszName : "(unnamed)");
	}
}

TEST_F(FilterTest, PlayerPatternPassesOnlyAPlayerOnFoot)
{
	// A landmark serves as the vehicle, since the filter only has to see that the player's vehicle
	// handle is set.
	CBaseEntity *pCar = Thing("car");
	for (const char *pszPattern : {"!player", "!PLAYER"})
	{
		CBaseFilter *pFilter = Filter("filter_activator_name", {{"filtername", pszPattern}});
		m_pPlayer->m_hVehicle = nullptr;
		EXPECT_TRUE(pFilter->PassesFilter(m_pPlayer)) << pszPattern;
		m_pPlayer->m_hVehicle = pCar;
		EXPECT_FALSE(pFilter->PassesFilter(m_pPlayer)) << pszPattern;
		// The pattern asks what the entity is, not what it is called, so a landmark named
		// "!player" fails.
		EXPECT_FALSE(pFilter->PassesFilter(Thing("!player"))) << pszPattern;
	}
}

TEST_F(FilterTest, ClassTeamAndBaseTestsWithNegation)
{
	CBaseEntity *pLandmark = Thing("mark");
	// Team 2 is what makes the "filterteam" rows differ: 2 passes and 3 fails.
	pLandmark->ChangeTeam(2);
	struct Case
	{
		const char *pszClass;
		Keys keys;
		bool bPasses;
	};
	// The last row asks a damage-type filter about an entity with no damage involved, and it
	// passes. "!player" as a class fails here because the landmark is no player.
	const Case cases[] = {
		{"filter_base", {}, true},
		{"filter_base", {{"Negated", "1"}}, false},
		{"filter_activator_class", {{"filterclass", "info_*"}}, true},
		{"filter_activator_class", {{"filterclass", "INFO_LANDMARK"}}, true},
		{"filter_activator_class", {{"filterclass", "!player"}}, false},
		{"filter_activator_class", {{"filterclass", "info_landmark"}, {"Negated", "1"}}, false},
		{"filter_activator_team", {{"filterteam", "2"}}, true},
		{"filter_activator_team", {{"filterteam", "3"}}, false},
		{"filter_damage_type", {{"damagetype", "2"}}, true},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Filter(c.pszClass, c.keys)->PassesFilter(pLandmark), c.bPasses) << c.pszClass;
}

TEST_F(FilterTest, DamageTypeMustMatchExactlyAndActivatorFiltersTestTheAttacker)
{
	CBaseEntity *pAttacker = Thing("gunner");
	CBaseFilter *pType = Filter("filter_damage_type", {{"damagetype", "2"}});
	EXPECT_TRUE(pType->PassesDamageFilter(Damage(pAttacker, 2)));
	// The type is compared as a whole, not as a mask: 2 | 8 is 10, which differs from 2 although
	// bit 2 is set.
	EXPECT_FALSE(pType->PassesDamageFilter(Damage(pAttacker, 2 | 8)));
	EXPECT_FALSE(pType->PassesDamageFilter(Damage(pAttacker, 8)));

	CBaseFilter *pName = Filter("filter_activator_name", {{"filtername", "gunner"}});
	// Type 8 plays no part for a name filter; the attacker's name alone decides.
	EXPECT_TRUE(pName->PassesDamageFilter(Damage(pAttacker, 8)));
	EXPECT_FALSE(pName->PassesDamageFilter(Damage(Thing("other"), 8)));
	EXPECT_FALSE(pName->PassesDamageFilter(Damage(nullptr, 8))) << "no attacker fails a name test";
	EXPECT_TRUE(Filter("filter_base", {})->PassesDamageFilter(Damage(nullptr, 8)));
}

TEST_F(FilterTest, AnEntitysDamageFilterDecidesWhetherDamagePasses)
{
	Filter("filter_damage_type", {{"targetname", "only_shock"}, {"damagetype", "256"}});
	CBaseEntity *pTarget = Thing("target");
	variant_t name;
	name.SetString(AllocPooledString("only_shock"));
	pTarget->AcceptInput("SetDamageFilter", nullptr, nullptr, name, 0);
	// There is no attacker in either case, so the answer can come only from the type: 256 equals
	// the filter's key, 2 does not.
	EXPECT_TRUE(pTarget->PassesDamageFilter(Damage(nullptr, 256)));
	EXPECT_FALSE(pTarget->PassesDamageFilter(Damage(nullptr, 2)));
}

TEST_F(FilterTest, TestActivatorFiresPassOrFailAfterNegation)
{
	// Negation comes before the choice of output: "door_1" matches "door*" and so fires OnFail,
	// "window" fires OnPass. The event text names target, input, parameter, delay and the number
	// of firings, where -1 sets no limit.
	CBaseFilter *pFilter = Filter("filter_activator_name", {{"filtername", "door*"},
															 {"Negated", "1"},
															 {"OnPass", "log,Pass,,0,-1"},
															 {"OnFail", "log,Fail,,0,-1"}});
	variant_t none;
	pFilter->AcceptInput("TestActivator", Thing("door_1"), nullptr, none, 0);
	pFilter->AcceptInput("TestActivator", Thing("window"), nullptr, none, 0);
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.Fail", "log.Pass"}));
}

TEST_F(FilterTest, MultiFilterCombinesItsMembersWithAndOrOr)
{
	Filter("filter_base", {{"targetname", "yes"}});
	// A negated base filter fails whatever it is asked, which gives the table a member that is
	// sure to say no.
	Filter("filter_base", {{"targetname", "no"}, {"Negated", "1"}});
	Filter("filter_activator_name", {{"targetname", "not_door"}, {"filtername", "door*"}, {"Negated", "1"}});
	struct Case
	{
		const char *pszType;
		Keys members;
		bool bPasses;
	};
	// Type "1" is OR and "0" is AND. Without members OR fails and AND passes, and a name that
	// finds nothing counts as an empty slot. The last row puts its only failing member in the
	// fifth slot, so AND has to reach the end.
	const Case cases[] = {
		{"1", {{"Filter01", "no"}, {"Filter02", "yes"}}, true},
		{"0", {{"Filter01", "no"}, {"Filter02", "yes"}}, false},
		{"1", {}, false},
		{"0", {}, true},
		{"0", {{"Filter01", "yes"}, {"Filter05", "missing"}}, true},
		{"1", {{"Filter03", "not_door"}}, false},
		{"0", {{"Filter01", "yes"}, {"Filter02", "yes"}, {"Filter03", "yes"}, {"Filter04", "yes"}, {"Filter05", "no"}},
		 false},
	};
	CBaseEntity *pDoor = Thing("door_1");
	for (const Case &c : cases)
	{
		auto *pMulti = Spawn<CFilterMultiple>("filter_multi", {{"FilterType", c.pszType}}, c.members);
		pMulti->Activate();
		EXPECT_EQ(pMulti->PassesFilter(pDoor), c.bPasses) << "type " << c.pszType;
		// The door is the attacker here, so members that test the attacker answer as they did for
		// the entity itself.
		EXPECT_EQ(pMulti->PassesDamageFilter(Damage(pDoor, 2)), c.bPasses) << "type " << c.pszType;
	}
}

TEST_F(FilterTest, MultiFilterRefusesMembersThatAreNoFilterOrLeadBackToIt)
{
	Thing("not_a_filter");
	Filter("filter_base", {{"targetname", "no"}, {"Negated", "1"}});
	auto *pSelf = Spawn<CFilterMultiple>("filter_multi", {{"targetname", "self"}, {"FilterType", "1"},
														   {"Filter01", "not_a_filter"}, {"Filter02", "self"}});
	auto *pA = Spawn<CFilterMultiple>("filter_multi", {{"targetname", "ring_a"}, {"Filter01", "ring_b"}});
	auto *pB = Spawn<CFilterMultiple>("filter_multi", {{"targetname", "ring_b"}, {"Filter01", "ring_c"}});
	auto *pC = Spawn<CFilterMultiple>("filter_multi", {{"targetname", "ring_c"}, {"Filter01", "ring_a"}, {"Filter02", "no"}});
	// All four exist before the first Activate, and the order decides where the ring breaks.
	// ring_a goes first, sees that ring_b leads through ring_c back to it, and drops ring_b. The
	// others are then no longer on a ring and keep their members.
	for (CFilterMultiple *pMulti : {pSelf, pA, pB, pC})
		pMulti->Activate();

	EXPECT_EQ(pSelf->m_hFilter[0].Get(), nullptr);
	EXPECT_EQ(pSelf->m_hFilter[1].Get(), nullptr);
	EXPECT_EQ(pA->m_hFilter[0].Get(), nullptr) << "ring_b leads back to ring_a";
	EXPECT_EQ(pB->m_hFilter[0].Get(), pC);
	EXPECT_EQ(pC->m_hFilter[0].Get(), pA);
	CBaseEntity *pAnyone = Thing("anyone");
	EXPECT_FALSE(pSelf->PassesFilter(pAnyone)) << "an OR filter left without members fails";
	// ring_b asks ring_c, an AND of ring_a, which passes, and "no", which fails.
	EXPECT_FALSE(pB->PassesFilter(pAnyone));
	EXPECT_TRUE(pA->PassesFilter(pAnyone));
}

TEST_F(FilterTest, ALongChainOfMultiFiltersNamingTheNextInEverySlotActivatesInTime)
{
	// Each filter names the next in all five slots: a walk that looked into a
	// filter once per path to it would take 5^40 steps.
	constexpr int LENGTH = 40;
	std::vector<CFilterMultiple *> chain;
	for (int i = 0; i < LENGTH; ++i)
	{
		const std::string name = "link" + std::to_string(i);
		// The last link gets empty names, so it has no members; as an AND filter it passes, and
		// that answer travels back to link 0.
		const std::string next = i + 1 < LENGTH ? "link" + std::to_string(i + 1) : "";
		chain.push_back(Spawn<CFilterMultiple>("filter_multi", {{"targetname", name.c_str()},
															   {"Filter01", next.c_str()},
															   {"Filter02", next.c_str()},
															   {"Filter03", next.c_str()},
															   {"Filter04", next.c_str()},
															   {"Filter05", next.c_str()}}));
	}
	for (CFilterMultiple *pMulti : chain)
		pMulti->Activate();
	EXPECT_EQ(chain[0]->m_hFilter[4].Get(), chain[1]);
	// Each AND sees five passing members, so nothing ends it early; asking once per path would
	// reach the last link 5^39 times.
	EXPECT_TRUE(chain[0]->PassesFilter(Thing("anyone")));
}

TEST_F(FilterTest, ASavedMemberOfAnEmptySlotIsDroppedAtActivation)
{
	auto *pMulti = Spawn<CFilterMultiple>("filter_multi", {{"targetname", "alone"}});
	// The handles are set directly, as a restore would leave them, while the matching "Filter03"
	// and "Filter04" names stay empty. Activation goes by the names.
	pMulti->m_hFilter[2] = pMulti;
	pMulti->m_hFilter[3] = Thing("not_a_filter");
	pMulti->Activate();
	for (const EHANDLE &hMember : pMulti->m_hFilter)
		EXPECT_EQ(hMember.Get(), nullptr);
	EXPECT_TRUE(pMulti->PassesFilter(Thing("anyone"))) << "an AND filter without members passes";
}
