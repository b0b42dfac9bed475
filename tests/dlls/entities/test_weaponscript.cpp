// Weapon scripts: the parsed record's defaults and flag keys, texts cut to their
// fields, the database's case-blind handles read once, and the enciphered
// variant tried only with a key.
#include "dlls/entities/util/engineservices.h"
#include "game_shared/ammodef.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Parses script text as the record of a weapon class.
FileWeaponInfo_t ParseText(const std::string &body)
{
	// Made on the heap because a KeyValues tree is released with Destroy.
	auto *pTree = new KeyValues("WeaponDatafile");
	std::string text = "WeaponData\n{\n" + body + "\n}\n";
	EXPECT_TRUE(pTree->LoadFromBuffer("weapon_test.txt", text.c_str()));
	FileWeaponInfo_t info;
	// The record keeps its own copies of the texts, so the tree can be destroyed before the record
	// is returned.
	info.Parse(pTree, "weapon_test");
	pTree->Destroy();
	return info;
}

// Gives each test a temporary game directory for its scripts. The weapon database itself is global
// and keeps its records between tests, so every test uses class names of its own.
class WeaponScriptFileTest : public ::testing::Test
{
protected:
	void WriteScript(const std::string &name, const std::string &contents)
	{
		// Creating a directory that already exists is no error, so several scripts can be written
		// in one test.
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream out(m_FileSystem.GameDir() / "scripts" / name, std::ios::binary);
		out << contents;
	}
	IQFileSystem *FileSystem() const { return m_FileSystem.Get(); }

	testsupport::CTempGameFileSystem m_FileSystem{{"GAME", "MOD"}};
};
} // namespace

TEST(WeaponScriptTest, ClipsDefaultToTheSizesReadBefore)
{
	struct Case
	{
		const char *m_pszBody;
		int m_nMaxClip1, m_nDefaultClip1, m_nMaxClip2, m_nDefaultClip2;
	};
	// The default clip falls back to the clip size just read: "clip_size" 8 alone gives 8 and 8,
	// and without either key both are -1. A default of its own wins, as 50 does beside a clip size
	// of -1.
	const Case cases[] = {
		{R"("clip_size" "8")", 8, 8, -1, -1},
		{"", -1, -1, -1, -1},
		{R"("clip_size" "-1" "default_clip" "50")", -1, 50, -1, -1},
		{R"("clip_size" "12" "default_clip" "24" "clip2_size" "2")", 12, 24, 2, 2},
		// Counts outside -1 to a million are cut to the nearest end.
		{R"("clip_size" "2147483647" "default_clip" "-2147483647" "clip2_size" "-5")", 1000000, -1, -1, -1},
	};
	for (const Case &c : cases)
	{
		FileWeaponInfo_t info = ParseText(c.m_pszBody);
		EXPECT_EQ(info.iMaxClip1, c.m_nMaxClip1) << c.m_pszBody;
		EXPECT_EQ(info.iDefaultClip1, c.m_nDefaultClip1) << c.m_pszBody;
		EXPECT_EQ(info.iMaxClip2, c.m_nMaxClip2) << c.m_pszBody;
		EXPECT_EQ(info.iDefaultClip2, c.m_nDefaultClip2) << c.m_pszBody;
	}
}

TEST(WeaponScriptTest, FlagKeysSetOrClearTheirBitOnlyForOneOrZero)
{
	struct Case
	{
		const char *m_pszBody;
		int m_nFlags;
	};
	// "item_flags" replaces the default and the named keys then change single bits. In the last
	// row 3 loses bit 0x2 and gains 0x40, which gives 0x41. A key set to 2 is neither on nor off,
	// so the default stays in the third row.
	const Case cases[] = {
		{"", ITEM_FLAG_LIMITINWORLD},
		{R"("item_flags" "8" "ITEM_FLAG_LIMITINWORLD" "0" "ITEM_FLAG_SELECTONEMPTY" "1")", 0x1},
		{R"("ITEM_FLAG_NOAMMOPICKUPS" "2" "ITEM_FLAG_LIMITINWORLD" "2")", ITEM_FLAG_LIMITINWORLD},
		{R"("item_flags" "3" "ITEM_FLAG_NOAUTORELOAD" "0" "ITEM_FLAG_NOAMMOPICKUPS" "1")", 0x41},
	};
	for (const Case &c : cases)
		EXPECT_EQ(ParseText(c.m_pszBody).iFlags, c.m_nFlags) << c.m_pszBody;
}

TEST(WeaponScriptTest, DefaultsOfAnEmptyScript)
{
	FileWeaponInfo_t info = ParseText("");
	EXPECT_TRUE(info.bParsedScript);
	EXPECT_STREQ(info.szClassName, "weapon_test");
	EXPECT_STREQ(info.szPrintName, "!!! Missing printname on weapon");
	EXPECT_STREQ(info.szViewModel, "");
	EXPECT_TRUE(info.bAutoSwitchTo);
	EXPECT_TRUE(info.bAutoSwitchFrom);
	EXPECT_TRUE(info.m_bBuiltRightHanded);
	EXPECT_TRUE(info.m_bAllowFlipping);
	EXPECT_FALSE(info.m_bMeleeWeapon);
	EXPECT_FALSE(info.bShowUsageHint);
	// An empty script gives -1, no ammunition, where a record that was never parsed holds 0.
	EXPECT_EQ(info.iAmmoType, -1);
	EXPECT_EQ(info.iAmmo2Type, -1);

	FileWeaponInfo_t flipped = ParseText(R"("autoswitchto" "0" "AllowFlipping" "0" "MeleeWeapon" "5")");
	EXPECT_FALSE(flipped.bAutoSwitchTo);
	EXPECT_FALSE(flipped.m_bAllowFlipping);
	EXPECT_TRUE(flipped.m_bMeleeWeapon) << "any number but 0 is true";
}

TEST(WeaponScriptTest, OnlyTheExactNoneMeansNoAmmunition)
{
	int pistol = GetGameAmmoDef()->Index("Pistol");
	// Makes sure the type exists. If the lookup failed with -1, the comparisons below couldn't
	// tell a found type from a missing one.
	ASSERT_GT(pistol, 0);
	// The exact word "None" is dropped, so the ammunition name stays empty and no type is looked
	// up.
	FileWeaponInfo_t none = ParseText(R"("primary_ammo" "None" "secondary_ammo" "Pistol")");
	EXPECT_STREQ(none.szAmmo1, "");
	EXPECT_EQ(none.iAmmoType, -1);
	EXPECT_EQ(none.iAmmo2Type, pistol);

	// In lower case it is an ordinary name: it is kept as text and looked up like any other. The
	// lookup itself ignores case, so "PISTOL" finds the same type as "Pistol".
	FileWeaponInfo_t lower = ParseText(R"("primary_ammo" "none" "secondary_ammo" "PISTOL")");
	EXPECT_STREQ(lower.szAmmo1, "none");
	EXPECT_EQ(lower.iAmmoType, GetGameAmmoDef()->Index("none"));
	EXPECT_STREQ(lower.szAmmo2, "PISTOL");
	EXPECT_EQ(lower.iAmmo2Type, pistol);
}

TEST(WeaponScriptTest, LongTextsAreCutToTheirFields)
{
	const std::string longText(300, 'x');
	FileWeaponInfo_t info = ParseText("\"printname\" \"" + longText + "\" \"anim_prefix\" \"" + longText +
									  "\" \"primary_ammo\" \"" + longText + "\" SoundData { \"reload\" \"" +
									  longText + "\" }");
	// One character of each field is kept for the terminating zero: 79 of 80, 15 of 16 and 31 of
	// 32.
	EXPECT_EQ(std::string(info.szPrintName), std::string(79, 'x'));
	EXPECT_EQ(std::string(info.szAnimationPrefix), std::string(15, 'x'));
	EXPECT_EQ(std::string(info.szAmmo1), std::string(31, 'x'));
	// The name cut to 31 letters matches no ammunition type.
	EXPECT_EQ(info.iAmmoType, -1);
	EXPECT_EQ(std::string(info.aShootSounds[RELOAD]), std::string(79, 'x'));
}

TEST(WeaponScriptTest, SoundDataFillsOnlyTheSoundsItNames)
{
	FileWeaponInfo_t info = ParseText(R"(SoundData { "reload" "Weapon_Test.Reload" "unknown" "x" "empty" "" })");
	// Every slot is checked, so a value under the unknown key "x" can't have landed in another
	// sound unnoticed.
	for (int i = 0; i < NUM_SHOOT_SOUND_TYPES; ++i)
		EXPECT_STREQ(info.aShootSounds[i], i == RELOAD ? "Weapon_Test.Reload" : "") << i;

	// Script keys and enumerators don't always share a name: "double_shot" fills WPN_DOUBLE.
	FileWeaponInfo_t all = ParseText(R"(SoundData { "special3" "S3" "empty" "E" "double_shot" "D" })");
	EXPECT_STREQ(all.aShootSounds[SPECIAL3], "S3");
	EXPECT_STREQ(all.aShootSounds[EMPTY], "E");
	EXPECT_STREQ(all.aShootSounds[WPN_DOUBLE], "D");
}

TEST_F(WeaponScriptFileTest, ClassNamesIgnoreCaseAndEachScriptIsReadOnce)
{
	WriteScript("weapon_testonce.txt", R"(WeaponData { "printname" "First" "bucket" "3" })");
	WeaponInfoHandle_t handle = GetInvalidWeaponInfoHandle();
	ASSERT_TRUE(ReadWeaponDataFromFileForSlot(FileSystem(), "weapon_testonce", &handle));
	ASSERT_NE(handle, GetInvalidWeaponInfoHandle());
	EXPECT_STREQ(GetFileWeaponInfoFromHandle(handle)->szPrintName, "First");
	EXPECT_EQ(GetFileWeaponInfoFromHandle(handle)->iSlot, 3);

	// The file is replaced on disk, so a second read would show up as "Second".
	WriteScript("weapon_testonce.txt", R"(WeaponData { "printname" "Second" })");
	WeaponInfoHandle_t again = GetInvalidWeaponInfoHandle();
	// A different spelling must lead to the same record and report success without opening the
	// file.
	EXPECT_TRUE(ReadWeaponDataFromFileForSlot(FileSystem(), "WEAPON_TestOnce", &again));
	EXPECT_EQ(again, handle);
	EXPECT_STREQ(GetFileWeaponInfoFromHandle(handle)->szPrintName, "First") << "never read again";
	EXPECT_EQ(LookupWeaponInfoSlot("Weapon_testONCE"), handle);
	EXPECT_EQ(FindWeaponInfoSlot("weapon_testonce"), handle);
	// The script has been read already, but without a place to put the handle the call fails.
	EXPECT_FALSE(ReadWeaponDataFromFileForSlot(FileSystem(), "weapon_testonce", nullptr));
	// The handle variable still holds the valid handle from above, so this also shows that a
	// failed call resets it to the invalid one.
	EXPECT_FALSE(ReadWeaponDataFromFileForSlot(FileSystem(), nullptr, &again));
	EXPECT_EQ(again, GetInvalidWeaponInfoHandle());
}

TEST_F(WeaponScriptFileTest, MissingScriptLeavesAnUnparsedRecord)
{
	EXPECT_EQ(LookupWeaponInfoSlot("weapon_testneverread"), GetInvalidWeaponInfoHandle());
	// Asked twice because an insertion by the first lookup would make the second find a record.
	EXPECT_EQ(LookupWeaponInfoSlot("weapon_testneverread"), GetInvalidWeaponInfoHandle()) << "a lookup inserts nothing";
	WeaponInfoHandle_t handle = GetInvalidWeaponInfoHandle();
	// Failure is told by the return value and by bParsedScript, not by the handle, which is valid
	// here.
	EXPECT_FALSE(ReadWeaponDataFromFileForSlot(FileSystem(), "weapon_testmissing", &handle));
	ASSERT_NE(handle, GetInvalidWeaponInfoHandle()) << "the record is made all the same";
	const FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(handle);
	EXPECT_FALSE(pInfo->bParsedScript);
	// The number fields hold zeros and not the -1 that parsing an empty script would give, so
	// check bParsedScript before trusting them.
	EXPECT_EQ(pInfo->iAmmoType, 0);
	EXPECT_EQ(pInfo->iMaxClip1, 0);
	EXPECT_STREQ(pInfo->szPrintName, "");
	EXPECT_TRUE(pInfo->m_bBuiltRightHanded);
	EXPECT_TRUE(pInfo->m_bAllowFlipping);

	// The invalid handle and one that was never given out, 0xFFFE, lead to the same shared empty
	// record. Unlike a record made for a class, it isn't built right-handed.
	const FileWeaponInfo_t *pEmpty = GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
	EXPECT_EQ(GetFileWeaponInfoFromHandle(0xFFFE), pEmpty);
	EXPECT_FALSE(pEmpty->bParsedScript);
	EXPECT_FALSE(pEmpty->m_bBuiltRightHanded);
	EXPECT_STREQ(pEmpty->szClassName, "");
}

TEST_F(WeaponScriptFileTest, EncipheredScriptIsTriedOnlyWithAKey)
{
	// Text shorter than one cipher block stays as it is when deciphered.
	WriteScript("weapon_testkeyed.ctx", "W{a 1}");
	// The name is passed without an extension. No .txt exists, and without a key the .ctx isn't
	// tried, so the result is null.
	EXPECT_EQ(ReadWeaponScriptFile(FileSystem(), "scripts/weapon_testkeyed"), nullptr);
	// Eight characters and a terminating zero; the contents don't matter here, since no whole
	// block gets deciphered.
	const unsigned char key[] = "testkey1";
	KeyValues *pTree = ReadWeaponScriptFile(FileSystem(), "scripts/weapon_testkeyed", key);
	ASSERT_NE(pTree, nullptr);
	EXPECT_EQ(pTree->GetInt("a"), 1);
	// The caller owns the returned tree and has to destroy it.
	pTree->Destroy();

	WriteScript("weapon_testplain.txt", R"(WeaponData { "printname" "Plain" })");
	// A plain .txt script needs no key.
	pTree = ReadWeaponScriptFile(FileSystem(), "scripts/weapon_testplain");
	ASSERT_NE(pTree, nullptr);
	EXPECT_STREQ(pTree->GetString("printname"), "Plain");
	pTree->Destroy();
}

TEST_F(WeaponScriptFileTest, PrecacheDoesNothingOnceTheDatabaseHasEntries)
{
	// Unlike a lookup, this call inserts a record for an unknown name, which guarantees that the
	// database isn't empty, whichever tests ran before.
	FindWeaponInfoSlot("weapon_testfirst");
	WriteScript("weapon_testlate.txt", R"(WeaponData { "printname" "Late" })");
	PrecacheFileWeaponInfoDatabase(FileSystem());
	// The script is on disk but was never taken in, so precaching must run before anything else
	// adds a record.
	EXPECT_EQ(LookupWeaponInfoSlot("weapon_testlate"), GetInvalidWeaponInfoHandle());
}
