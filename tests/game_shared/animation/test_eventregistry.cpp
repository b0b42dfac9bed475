// The animation-event registry: the shared events' fixed numbers and types,
// private numbers after them, collisions, refusals, and the version that a
// level start bumps.
#include "registryfixture.h"

#include "game_shared/animation/namednumberregistry.h"

#include <string>

using EventRegistryTest = RegistryTest;

TEST_F(EventRegistryTest, SharedEventsKeepTheirNumbersAndTypes)
{
	// AE_EMPTY owns number 0, so 0 cannot mean "not found"; a failed lookup by name gives -1. One
	// name is in lower case to show that case is ignored.
	const struct
	{
		const char *m_pszName;
		int m_nEvent;
		int m_nType;
	} cases[] = {
		{"AE_EMPTY", 0, ANIMEVENT_FOR_SERVER},
		{"AE_NPC_LEFTFOOT", 1, ANIMEVENT_FOR_SERVER},
		{"AE_NPC_DRAW", 13, ANIMEVENT_FOR_SERVER},
		{"AE_CL_PLAYSOUND", 14, ANIMEVENT_FOR_CLIENT},
		{"ae_cl_stopsound", 15, ANIMEVENT_FOR_CLIENT},
		{"AE_NPC_MUZZLEFLASH", 20, ANIMEVENT_FOR_CLIENT},
		{"AE_NPC_RAGDOLL", 23, ANIMEVENT_FOR_SERVER},
	};
	for (const auto &c : cases)
	{
		EXPECT_EQ(EventRegistry_IndexForName(c.m_pszName), c.m_nEvent) << c.m_pszName;
		EXPECT_EQ(EventRegistry_GetEventType(c.m_nEvent), c.m_nType) << c.m_pszName;
	}
	EXPECT_STREQ(EventRegistry_NameForIndex(23), "AE_NPC_RAGDOLL");
	// 23 is the last shared number, so 24 is unknown until a private event takes it. A missing
	// name is a null pointer, while a missing type is -1.
	EXPECT_EQ(EventRegistry_NameForIndex(24), nullptr);
	EXPECT_EQ(EventRegistry_GetEventType(24), -1);
	EXPECT_EQ(EventRegistry_IndexForName("AE_NOT_THERE"), -1);
}

TEST_F(EventRegistryTest, RagdollIs23AgainAfterALevelStartAndTheFirstPrivateEventIs24)
{
	EXPECT_EQ(EventRegistry_RegisterPrivate("AE_MODEL_STOMP"), 24);
	EXPECT_EQ(EventRegistry_RegisterPrivate("AE_MODEL_ROAR"), 25);
	// The same name in another case gets its existing number back and uses up no new one.
	EXPECT_EQ(EventRegistry_RegisterPrivate("ae_model_stomp"), 24);

	// Compared with its own earlier value, so the test does not depend on how many level starts
	// came before it.
	const int nVersion = EventRegistry_Version();
	StartLevel();
	EXPECT_EQ(EventRegistry_Version(), nVersion + 1);
	EXPECT_EQ(EventRegistry_IndexForName("AE_NPC_RAGDOLL"), 23);
	EXPECT_EQ(EventRegistry_IndexForName("AE_MODEL_STOMP"), -1);
	// AE_MODEL_ROAR was 25 before the level start and is 24 now: private numbers follow the order
	// of registration within a level and must not be kept across one.
	EXPECT_EQ(EventRegistry_RegisterPrivate("AE_MODEL_ROAR"), 24);
	EXPECT_EQ(EventRegistry_GetEventType(24), ANIMEVENT_FOR_SERVER);
	const EventRegistryEntry_t *pEntry = EventRegistry_FindByIndex(24);
	ASSERT_NE(pEntry, nullptr);
	EXPECT_EQ(pEntry->m_nPrivate, 1);
}

TEST_F(EventRegistryTest, APrivateNameOfASharedEventCollides)
{
	// The collision is answered with -1, not with the shared number 23, and the shared entry stays
	// as it was.
	EXPECT_EQ(EventRegistry_RegisterPrivate("AE_NPC_RAGDOLL"), -1);
	EXPECT_EQ(EventRegistry_IndexForName("AE_NPC_RAGDOLL"), 23);
}

TEST_F(EventRegistryTest, SharedRegistrationRefusesAKnownNameOrNumber)
{
	// Each refusal has one fault only: first a known name with a free number, then a new name with
	// a taken number.
	EXPECT_FALSE(EventRegistry_RegisterShared("AE_NPC_RAGDOLL", 40, ANIMEVENT_FOR_SERVER));
	EXPECT_FALSE(EventRegistry_RegisterShared("AE_NEW", 23, ANIMEVENT_FOR_SERVER));
	EXPECT_TRUE(EventRegistry_RegisterShared("AE_NEW", 40, ANIMEVENT_FOR_CLIENT));
	EXPECT_EQ(EventRegistry_GetEventType(40), ANIMEVENT_FOR_CLIENT);
	// Private numbers continue after the highest number in use, so 40 leads to 41 and the gap from
	// 24 to 39 stays unfilled.
	EXPECT_EQ(EventRegistry_RegisterPrivate("AE_AFTER_NEW"), 41);
}

TEST(NamedNumberRegistryTest, AFullRegistryRefusesMoreWithoutWrapping)
{
	// A registry of its own, so filling it leaves the global event registry alone. With no shared
	// entries in it, private numbers start at 1.
	CNamedNumberRegistry registry("Event");
	for (int i = 0; i < CNamedNumberRegistry::MAX_ENTRIES; ++i)
		ASSERT_EQ(registry.RegisterPrivate(("E" + std::to_string(i)).c_str(), ANIMEVENT_FOR_SERVER), i + 1);
	EXPECT_EQ(registry.RegisterPrivate("ONE_TOO_MANY", ANIMEVENT_FOR_SERVER), -1);
	EXPECT_EQ(registry.AddEntry("ONE_TOO_MANY", 1, false, ANIMEVENT_FOR_SERVER), nullptr);
	EXPECT_EQ(registry.Count(), CNamedNumberRegistry::MAX_ENTRIES);
	// The entry made at i = 65534 holds 65535, the greatest value of sixteen unsigned bits, and
	// the refused additions have not disturbed it.
	EXPECT_EQ(registry.NumberForName("E65534"), 65535);
	EXPECT_EQ(registry.NumberForName("ONE_TOO_MANY"), -1);
}
