// The server library's load-time run of neighbouring components: what it built
// by the time the library is loaded, that every row stands in its place, and
// the objects the rows built.
#include "dlls/animation/loadtimeregistrations.h"
#include "dlls/effects/envshake.h"
#include "dlls/effects/envspark.h"
#include "dlls/effects/physicsshake.h"
#include "dlls/effects/sprites/sprite.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/brushes/funcqphysicsclip.h"
#include "dlls/world/funcrotating.h"
#include "game_shared/saverestore/entitytable.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "ostrum1/network/sendprop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

// These tests compare what the library registered while loading with a fixed list, and then follow
// some of the registered objects to the places where others find them. The main test walks the run
// of registrations row by row and checks order, kind, name, entry count and address. The rest
// check links between those objects: base maps, the server class list, the factory dictionary and
// an embedded description. Nothing is built by hand here, so the tests read shared state and leave
// it as it is.
extern SendPropTable DT_FuncConveyor;
extern SendPropTable DT_Sprite;

namespace
{
// What one row of the run should hold. The entry count is -1 for rows that register an object
// without a list of entries, such as a factory or a server class.
struct ExpectedRow
{
	LoadTimeObjectKind m_Kind;
	const char *m_pszName;
	int m_nEntries;
	const void *m_pObject;
};

// Walks the linked list from its head and returns the first class whose network name matches
// exactly, or null if there is none.
const ClassTableRegistration *FindServerClass(const char *pszName)
{
	for (const ClassTableRegistration *pClass = ServerClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (std::strcmp(pClass->m_pNetworkName, pszName) == 0)
			return pClass;
	}
	return nullptr;
}

const fielddesc_t *FindEntry(const datadescmap_t &map, const char *pszName)
{
	for (int i = 0; i < map.m_nEntries; ++i)
	{
		// An entry may have no field name, so that is tested before the comparison. Only the map's
		// own entries are searched, not those of its base map.
		if (map.m_pEntries[i].m_pszFieldName && std::strcmp(map.m_pEntries[i].m_pszFieldName, pszName) == 0)
			return &map.m_pEntries[i];
	}
	return nullptr;
}
} // namespace

TEST(LoadTimeRegistrations, TheRunBuildsEveryRowInItsPlace)
{
	// The order of the rows is part of what is checked. "CSprite" and "DT_Sprite" each appear more
	// than once because one name can stand for several registrations: the table object has a row
	// of its own, followed by the row for its 11 filled-in properties.
	const ExpectedRow expected[] = {
		{LOADTIME_NETWORK_TABLE, "DT_FuncConveyor", 2, &DT_FuncConveyor},
		{LOADTIME_DATA_DESCRIPTION, "CFuncRotating", 26, &CFuncRotating::m_DataMap},
		{LOADTIME_DATA_DESCRIPTION, "CFuncQPhysicsClip", 2, &CFuncQPhysicsClip::m_DataMap},
		{LOADTIME_ENTITY_FACTORY, "func_clip_qphysics", -1, FuncQPhysicsClipFactory()},
		{LOADTIME_DATA_DESCRIPTION, "CPhysicsShake", 1, &CPhysicsShake::m_DataMap},
		{LOADTIME_DATA_DESCRIPTION, "CEnvShake", 14, &CEnvShake::m_DataMap},
		{LOADTIME_DATA_DESCRIPTION, "CEnvSpark", 10, &CEnvSpark::m_DataMap},
		{LOADTIME_DATA_DESCRIPTION, "entitytable_t", 10, EntityTableDataDesc()},
		{LOADTIME_DATA_DESCRIPTION, "SaveRestoreBlockHeader_t", 3, &SaveRestoreBlockHeader_t::m_DataMap},
		{LOADTIME_BLOCK_SET, "Game", -1, &GameSaveRestoreBlockSet()},
		{LOADTIME_DATA_DESCRIPTION, "CSprite", 27, &CSprite::m_DataMap},
		{LOADTIME_PREDICTION_DESCRIPTION, "CSprite", 11, &CSprite::m_PredMap},
		{LOADTIME_SERVER_CLASS, "CSprite", -1, CSprite::GetServerClassStatic()},
		{LOADTIME_NETWORK_TABLE_OBJECT, "DT_Sprite", -1, &DT_Sprite},
		{LOADTIME_NETWORK_TABLE, "DT_Sprite", 11, &DT_Sprite},
	};
	const std::vector<LoadTimeRegistration> &run = LoadTimeRegistrationRun();
	// Stops the test when the lengths differ, because the loop uses the index of the run to read
	// the expected list as well.
	ASSERT_EQ(run.size(), std::size(expected));
	for (size_t i = 0; i < run.size(); ++i)
	{
		SCOPED_TRACE(std::to_string(i + 1) + " " + expected[i].m_pszName);
		// Order numbers start at 1, while the index starts at 0.
		EXPECT_EQ(run[i].m_nOrder, static_cast<int>(i) + 1);
		EXPECT_EQ(run[i].m_Kind, expected[i].m_Kind);
		EXPECT_STREQ(run[i].m_pszName, expected[i].m_pszName);
		EXPECT_EQ(run[i].m_nEntries, expected[i].m_nEntries);
		// Compares addresses, so an equal copy of the object would not pass.
		EXPECT_EQ(run[i].m_pObject, expected[i].m_pObject);
	}
}

TEST(LoadTimeRegistrations, SaveGameDescriptionsHaveNoBaseMap)
{
	// These two describe plain save-game records and stand alone, in contrast to the entity class
	// below, whose description continues in that of CBaseEntity.
	EXPECT_EQ(EntityTableDataDesc()->m_pBaseMap, nullptr);
	EXPECT_EQ(SaveRestoreBlockHeader_t::m_DataMap.m_pBaseMap, nullptr);
	EXPECT_EQ(CFuncRotating::m_DataMap.m_pBaseMap, &CBaseEntity::m_DataMap);
}

TEST(LoadTimeRegistrations, TheGameBlockSetIsNamedBeforeAnyHandler)
{
	EXPECT_STREQ(GameSaveRestoreBlockSet().GetBlockName(), "Game");
	// The global pointer and the function must lead to the same set, or handlers added through one
	// would be unknown to the other.
	EXPECT_EQ(g_pGameSaveRestoreBlockSet, &GameSaveRestoreBlockSet());
}

TEST(LoadTimeRegistrations, TheSpritesServerClassCarriesItsFilledTable)
{
	const ClassTableRegistration *pSprite = FindServerClass("CSprite");
	ASSERT_NE(pSprite, nullptr);
	EXPECT_EQ(pSprite, CSprite::GetServerClassStatic());
	ASSERT_EQ(pSprite->m_pTable, &DT_Sprite);
	const char *const properties[] = {
		"baseclass",		 "m_hAttachedToEntity", "m_nAttachment",	 "m_flScaleTime",
		"m_flSpriteScale",	 "m_flGlowProxySize",	"m_flSpriteFramerate", "m_flFrame",
		"m_flBrightnessTime", "m_nBrightness",		"m_bWorldSpaceScale",
	};
	// The count is settled first, so the loop cannot run past the names above. The order counts
	// too, with "baseclass" in front of the sprite's own properties.
	ASSERT_EQ(DT_Sprite.m_nProps, static_cast<int>(std::size(properties)));
	EXPECT_STREQ(DT_Sprite.m_pszName, "DT_Sprite");
	for (int i = 0; i < DT_Sprite.m_nProps; ++i)
		EXPECT_STREQ(DT_Sprite.m_pProps[i].m_pName, properties[i]) << i;
	int registrations = 0;
	// Goes through the whole list instead of stopping at the first match, since a second listing
	// of the same record would otherwise stay hidden. Each match adds 1.
	for (const ClassTableRegistration *pClass = ServerClassListHead(); pClass; pClass = pClass->m_pNext)
		registrations += pClass == pSprite;
	EXPECT_EQ(registrations, 1) << "the record is listed once, whoever asked first";
}

TEST(LoadTimeRegistrations, TheClipsFactoryIsTheOneTheDictionaryFindsByItsName)
{
	EXPECT_EQ(EntityFactoryDictionary()->FindFactory("func_clip_qphysics"), FuncQPhysicsClipFactory());
	// Asking twice must give the same factory and not build a new one for each call.
	EXPECT_EQ(FuncQPhysicsClipFactory(), FuncQPhysicsClipFactory());
}

TEST(LoadTimeRegistrations, TheSpritesPredictionDescriptionChainsToTheEntitysAndTheShakeEmbedsItsCallback)
{
	const char *const fields[] = {
		"m_hAttachedToEntity", "m_nAttachment", "m_flScaleTime", "m_flSpriteScale",
		"m_flSpriteFramerate", "m_flFrame",		"m_flBrightnessTime", "m_nBrightness",
		"m_flLastTime",		   "m_flMaxFrame",	"m_flDieTime",
	};
	const datadescmap_t &prediction = CSprite::m_PredMap;
	ASSERT_EQ(prediction.m_nEntries, static_cast<int>(std::size(fields)));
	EXPECT_EQ(prediction.m_pBaseMap, &CBaseEntity::m_PredMap);
	for (int i = 0; i < prediction.m_nEntries; ++i)
	{
		EXPECT_STREQ(prediction.m_pEntries[i].m_pszFieldName, fields[i]) << i;
		// The mask keeps only the two flags of interest, so other flags on a field do not disturb
		// the comparison.
		const int kind = prediction.m_pEntries[i].m_nFlags & (FIELDFLAG_NETWORKED | FIELDFLAG_PRIVATE);
		// The first eight fields, up to "m_nBrightness", are networked; the last three, from
		// "m_flLastTime" on, are private to the prediction. An entry carrying both flags would
		// fail.
		EXPECT_EQ(kind, static_cast<int>(i < 8 ? FIELDFLAG_NETWORKED : FIELDFLAG_PRIVATE)) << i;
	}
	EXPECT_EQ(CPhysicsShake::m_DataMap.m_pBaseMap, nullptr);
	const fielddesc_t *pCallback = FindEntry(CEnvShake::m_DataMap, "m_shakeCallback");
	ASSERT_NE(pCallback, nullptr);
	// The callback is saved as a part of the shake through its own description, so the entry must
	// point at that very map.
	EXPECT_EQ(pCallback->m_pEmbeddedMap, &CPhysicsShake::m_DataMap);
}
