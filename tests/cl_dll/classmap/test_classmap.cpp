// The class map: entries keyed by code class name without regard to case,
// searched by map name exactly and in storage order.
#include "cl_dll/clientframework/classmap/classmap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Factories whose results tell them apart; the map only hands them on.
char g_Objects[3];

// The result is the address of a single char, good for comparing but never to be dereferenced as
// an entity.
C_BaseEntity *MakeFirst()
{
	return reinterpret_cast<C_BaseEntity *>(&g_Objects[0]);
}

C_BaseEntity *MakeSecond()
{
	return reinterpret_cast<C_BaseEntity *>(&g_Objects[1]);
}

// Both names match apart from case, so the second Add changes nothing: name, factory and size all
// stay those of the first.
TEST(ClassMapTest, SameClassWithMapNameInOtherCaseKeepsTheFirstEntry)
{
	CClassMap map;
	map.Add("grenade", "CBaseGrenade", 3432, MakeFirst);
	map.Add("GRENADE", "cbasegrenade", 1, MakeSecond);
	EXPECT_STREQ(map.Lookup("CBaseGrenade"), "grenade");
	EXPECT_EQ(map.CreateEntity("grenade"), MakeFirst());
	EXPECT_EQ(map.GetClassSize("grenade"), 3432);
}

// The class is the key, so a different map name overwrites the whole entry. The old name then
// finds nothing, which reads as a null entity and a size of -1.
TEST(ClassMapTest, SameClassUnderAnotherMapNameReplacesItsEntry)
{
	CClassMap map;
	map.Add("beam", "CBeam", 1312, MakeFirst);
	map.Add("env_beam", "CBeam", 1400, MakeSecond);
	EXPECT_EQ(map.CreateEntity("beam"), nullptr);
	EXPECT_EQ(map.GetClassSize("beam"), -1);
	EXPECT_EQ(map.CreateEntity("env_beam"), MakeSecond());
	EXPECT_EQ(map.GetClassSize("env_beam"), 1400);
	EXPECT_STREQ(map.Lookup("CBeam"), "env_beam");
}

TEST(ClassMapTest, MapNamesMatchExactlyWhileClassNamesIgnoreCase)
{
	CClassMap map;
	map.Add("player", "C_BasePlayer", 4480, MakeFirst);
	const struct
	{
		const char *m_pszMapName;
		bool m_bFound;
	} cases[] = {{"player", true}, {"Player", false}, {"PLAYER", false}, {"playe", false}, {nullptr, false}};
	for (const auto &c : cases)
	{
		// The message swaps in a word for the null name, since a null char pointer must not be
		// streamed.
		EXPECT_EQ(map.CreateEntity(c.m_pszMapName) != nullptr, c.m_bFound) << (c.m_pszMapName ? c.m_pszMapName : "null");
		EXPECT_EQ(map.GetClassSize(c.m_pszMapName), c.m_bFound ? 4480 : -1);
	}
	for (const char *pszClass : {"C_BasePlayer", "c_baseplayer", "C_BASEPLAYER"})
		EXPECT_STREQ(map.Lookup(pszClass), "player") << pszClass;
	EXPECT_EQ(map.Lookup("C_BaseEntity"), nullptr);
	EXPECT_EQ(map.Lookup(nullptr), nullptr);
}

// Lookup hands out a pointer to storage that the next Lookup overwrites, so a caller who needs the
// name for longer has to copy it.
TEST(ClassMapTest, LookupResultShowsTheLatestLookup)
{
	CClassMap map;
	map.Add("viewmodel", "CBaseViewModel", 2000, MakeFirst);
	map.Add("spell_tk", "C_SpellTK", 2088, MakeSecond);
	const char *pszFirst = map.Lookup("CBaseViewModel");
	EXPECT_STREQ(pszFirst, "viewmodel");
	const char *pszSecond = map.Lookup("C_SpellTK");
	EXPECT_STREQ(pszFirst, "spell_tk");
	EXPECT_EQ(pszFirst, pszSecond);
}

// Different classes may share a map name. CreateEntity skips the entry with a null factory and
// uses the next one, but GetClassSize takes the first match as it is, so the size 10 and the
// created object come from different entries.
TEST(ClassMapTest, StorageOrderDecidesAndEntriesWithoutFactoryArePassedOver)
{
	CClassMap map;
	map.Add("shared", "CNoFactory", 10, nullptr);
	map.Add("shared", "CFirst", 20, MakeFirst);
	map.Add("shared", "CSecond", 30, MakeSecond);
	EXPECT_EQ(map.CreateEntity("shared"), MakeFirst());
	EXPECT_EQ(map.GetClassSize("shared"), 10);
}

// The cut applies to the stored name, so the entity is found under the first 127 characters.
TEST(ClassMapTest, LongMapNamesAreCutTo127Characters)
{
	CClassMap map;
	const std::string longName(200, 'a');
	map.Add(longName.c_str(), "CLong", 1, MakeFirst);
	EXPECT_EQ(std::string(map.Lookup("CLong")), longName.substr(0, 127));
	EXPECT_EQ(map.CreateEntity(longName.substr(0, 127).c_str()), MakeFirst());
}

TEST(ClassMapTest, TheLibraryHasOneMap)
{
	EXPECT_EQ(&GetClassMap(), &GetClassMap());
}
} // namespace
