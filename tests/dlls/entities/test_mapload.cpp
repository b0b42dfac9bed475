// Factories, level-text loading and spawn order, data descriptions, keys and the string pool.
#include "entitytestfixture.h"

#include "dlls/entities/base/pointentities.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "dlls/entities/mapload/mapentities.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Shared by the whole program and never emptied by the recorder, so a test that reads it clears it
// before loading.
std::vector<std::string> g_SpawnOrder;

// Records its name when it spawns.
class CSpawnRecorder : public CPointEntity
{
public:
	CLASS_ALIASES(CSpawnRecorder, CPointEntity);
	void Spawn() override
	{
		BaseClass::Spawn();
		// The name is read during Spawn, so a recorded name also shows that the keys were applied
		// before the entity spawned.
		g_SpawnOrder.push_back(STRING(GetEntityName()));
	}
};
ENTITY_FACTORY(test_spine_recorder, CSpawnRecorder);
// Spawn priority goes by class name, so the recorder takes over three names that have one instead
// of using the real entities.
ENTITY_FACTORY(func_wall, CSpawnRecorder);
ENTITY_FACTORY(scripted_sequence, CSpawnRecorder);
ENTITY_FACTORY(prop_physics, CSpawnRecorder);

int g_nBaseKills = 0;
int g_nDerivedKills = 0;

class CInputBase : public CLogicalEntity
{
	CLASS_ALIASES(CInputBase, CLogicalEntity);
	DATADESC_DECLARE();

public:
	void InputPoke(inputparams_t &) { ++g_nBaseKills; }
	// Never called; it only gives the table a function to be found by name.
	void Wander() {}
};
DATADESC_BEGIN(CInputBase)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Poke", InputPoke),
	DATADESC_FUNCTION(Wander),
DATADESC_END(CInputBase)

class CInputDerived : public CInputBase
{
	CLASS_ALIASES(CInputDerived, CInputBase);
	DATADESC_DECLARE();

public:
	void InputPokeHarder(inputparams_t &) { ++g_nDerivedKills; }
};
// "poke" and the base's "Poke" are one name when case is ignored, so this single entry hides the
// inherited one.
DATADESC_BEGIN(CInputDerived)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "poke", InputPokeHarder),
DATADESC_END(CInputDerived)
ENTITY_FACTORY(test_spine_inputs, CInputDerived);

// A plain server-only entity: it keeps the base key handling.
class CPlainServerOnly : public CServerOnlyEntity
{
};
ENTITY_FACTORY(test_spine_serveronly, CPlainServerOnly);
} // namespace

TEST_F(EntityTest, FactoryLookupIgnoresCase)
{
	for (const char *pszName : {"info_landmark", "INFO_LANDMARK", "Info_Landmark"})
	{
		CBaseEntity *pEntity = CreateEntityByName(pszName);
		ASSERT_NE(pEntity, nullptr) << pszName;
		// Compared without case, because the class name need not keep the spelling that was asked
		// for.
		EXPECT_STRCASEEQ(pEntity->GetClassname(), pszName);
	}
	testsupport::CSpewCapture capture;
	EXPECT_EQ(CreateEntityByName("no_such_class"), nullptr);
	EXPECT_NE(capture.Text().find("Attempted to create unknown entity type no_such_class!"), std::string::npos);
}

TEST_F(EntityTest, ParentsSpawnBeforeChildrenThenByClassPriority)
{
	g_SpawnOrder.clear();
	// Children are written before their parents and the prioritised classes are scattered, so
	// spawning in text order would fail. The depths are 1 for root, prop, script, wall and orphan,
	// whose parent does not exist, 2 for middle and wall_child, and 3 for leaf.
	const char *pszLevel = R"(
{ "classname" "test_spine_recorder" "targetname" "leaf" "parentname" "middle" }
{ "classname" "func_wall" "targetname" "wall_child" "parentname" "root" }
{ "classname" "test_spine_recorder" "targetname" "middle" "parentname" "root" }
{ "classname" "prop_physics" "targetname" "prop" }
{ "classname" "test_spine_recorder" "targetname" "root" }
{ "classname" "scripted_sequence" "targetname" "script" }
{ "classname" "func_wall" "targetname" "wall" }
{ "classname" "test_spine_recorder" "targetname" "orphan" "parentname" "nobody" }
)";
	MapEntity_ParseAllEntities(pszLevel);
	// Stops the test here on a wrong count, since the lines below index the list without checking.
	ASSERT_EQ(g_SpawnOrder.size(), 8u);
	// Depth 1: the priorities first, then the rest in text order.
	EXPECT_EQ(g_SpawnOrder[0], "wall");
	EXPECT_EQ(g_SpawnOrder[1], "script");
	EXPECT_EQ(g_SpawnOrder[2], "prop");
	EXPECT_EQ(g_SpawnOrder[3], "root");
	EXPECT_EQ(g_SpawnOrder[4], "orphan");
	// Depth 2: the wall child before the middle by priority; then the leaf at depth 3.
	EXPECT_EQ(g_SpawnOrder[5], "wall_child");
	EXPECT_EQ(g_SpawnOrder[6], "middle");
	EXPECT_EQ(g_SpawnOrder[7], "leaf");

	CBaseEntity *pLeaf = gEntList.FindEntityByName(nullptr, "leaf");
	CBaseEntity *pMiddle = gEntList.FindEntityByName(nullptr, "middle");
	CBaseEntity *pRoot = gEntList.FindEntityByName(nullptr, "root");
	EXPECT_EQ(pLeaf->GetMoveParent(), pMiddle);
	EXPECT_EQ(pMiddle->GetMoveParent(), pRoot);
	// A parent name that matches nothing leaves the entity in the level, just without a parent.
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "orphan")->GetMoveParent(), nullptr);
}

TEST_F(EntityTest, BrokenLevelTextIsSkippedWithWarningsAndTheRestLoads)
{
	g_SpawnOrder.clear();
	// Longer than the 2047 characters a value may have, so the whole entity is refused rather than
	// loaded with a shortened name.
	std::string longValue(3000, 'x');
	// Five faults around one good block: a word outside braces, a block without a class, an
	// overlong value, an unknown class and a last block that is never closed.
	std::string level = "stray { \"targetname\" \"noclass\" }\n"
						"{ \"classname\" \"test_spine_recorder\" \"targetname\" \"" +
						longValue + "\" }\n"
						"{ \"classname\" \"item_unknown\" }\n"
						"{ \"classname\" \"test_spine_recorder\" \"targetname\" \"good\" }\n"
						"{ \"classname\" \"test_spine_recorder\" \"targetname\" \"cut\" ";
	testsupport::CSpewCapture capture;
	MapEntity_ParseAllEntities(level.c_str());
	std::string text = capture.Text();
	EXPECT_NE(text.find("found stray when expecting { (line 1)"), std::string::npos);
	EXPECT_NE(text.find("classname missing from entity at line 1"), std::string::npos);
	EXPECT_NE(text.find("Entity test_spine_recorder at line 2 holds a text longer than 2047"), std::string::npos);
	EXPECT_NE(text.find("Attempted to create unknown entity type item_unknown!\nCan't init item_unknown\n"),
			  std::string::npos);
	EXPECT_NE(text.find("EOF without closing brace"), std::string::npos);
	// The unclosed block still gives an entity from the keys read so far. The overlong one gives
	// none.
	EXPECT_EQ(g_SpawnOrder, (std::vector<std::string>{"good", "cut"}));
}

TEST_F(EntityTest, AValueWrittenAsABraceIsAValue)
{
	g_SpawnOrder.clear();
	// The quoted brace must be taken as the value of "message". If it were read as the start of a
	// block, the parser would lose its place and "b" would be lost or misread.
	MapEntity_ParseAllEntities("{ \"classname\" \"test_spine_recorder\" \"targetname\" \"a\" \"message\" \"{\" }\n"
							   "{ \"classname\" \"test_spine_recorder\" \"targetname\" \"b\" }\n");
	EXPECT_EQ(g_SpawnOrder, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EntityTest, EntitiesBeyondTheFreeSlotsAreRefusedAndTheLevelGoesOn)
{
	std::string level;
	// Server-only entities go into the slots from FIRST_NON_NETWORKED_SLOT up. Three blocks more
	// than there are slots make the last three fail.
	for (int i = 0; i < NUM_ENT_ENTRIES - FIRST_NON_NETWORKED_SLOT + 3; ++i)
		level += "{ \"classname\" \"test_spine_serveronly\" }\n";
	testsupport::CSpewCapture capture;
	MapEntity_ParseAllEntities(level.c_str());
	// Exactly the available slots are filled: the refused entities neither stay in the list nor
	// stop the loading.
	EXPECT_EQ(gEntList.NumberOfEntities(), NUM_ENT_ENTRIES - FIRST_NON_NETWORKED_SLOT);
	EXPECT_NE(capture.Text().find("no free slot for test_spine_serveronly"), std::string::npos);
}

TEST_F(EntityTest, DerivedInputHidesTheBaseInputAndFunctionNamesIgnoreCase)
{
	CBaseEntity *pEntity = Create("test_spine_inputs");
	const fielddesc_t *pInput = FindInputEntry(pEntity->GetDataDescMap(), "POKE");
	ASSERT_NE(pInput, nullptr);
	// The counters keep their values between tests, so they are zeroed before the handler is
	// called through the found entry.
	g_nBaseKills = g_nDerivedKills = 0;
	inputparams_t data;
	(pEntity->*(pInput->m_pfnInput))(data);
	EXPECT_EQ(g_nDerivedKills, 1);
	EXPECT_EQ(g_nBaseKills, 0);

	// A function is listed under its class name joined to its own name, and the lookup ignores
	// case.
	const fielddesc_t *pWander = FindFunctionByName(pEntity->GetDataDescMap(), "cinputbasewander");
	ASSERT_NE(pWander, nullptr);
	EXPECT_STREQ(pWander->m_pszFieldName, "CInputBaseWander");
	const fielddesc_t *pRemove = FindFunctionByName(pEntity->GetDataDescMap(), "CBASEENTITYSUB_REMOVE");
	ASSERT_NE(pRemove, nullptr);
	EXPECT_STREQ(pRemove->m_pszFieldName, "CBaseEntitySUB_Remove");
	// The reverse lookup starts from the function pointer and must give the name as it was
	// declared.
	EXPECT_STREQ(FindFunctionName(pEntity->GetDataDescMap(), pRemove->m_pfnInput), "CBaseEntitySUB_Remove");
}

TEST_F(EntityTest, MapChainAndPlaceholderTables)
{
	datadescmap_t *pMap = CreateEntityByName("info_landmark")->GetDataDescMap();
	// info_landmark's class adds no table, so the entity answers with the table of its nearest
	// ancestor that has one.
	EXPECT_STREQ(pMap->m_pszClassName, "CBaseEntity");
	EXPECT_EQ(pMap->m_pBaseMap, nullptr);
	EXPECT_EQ(CInputDerived::m_DataMap.m_pBaseMap, &CInputBase::m_DataMap);
	// CLogicalEntity stands between the two classes but is not in the chain: the link goes
	// straight to the next class that has a table.
	EXPECT_EQ(CInputBase::m_DataMap.m_pBaseMap, &CBaseEntity::m_DataMap);
	EXPECT_EQ(CInputDerived::m_DataMap.m_nEntries, 1);

	struct SizeCase
	{
		fieldtype_t m_nType;
		int m_nSize;
	};
	// Sizes are for one element: a vector is three 4-byte floats, 12 in all, and a 4x4 matrix is
	// 64. The size of string_t is taken from the compiler because it can differ between platforms.
	for (SizeCase c : {SizeCase{FIELD_VOID, 0}, SizeCase{FIELD_FLOAT, 4}, SizeCase{FIELD_VECTOR, 12},
					   SizeCase{FIELD_QUATERNION, 16}, SizeCase{FIELD_BOOLEAN, 1}, SizeCase{FIELD_SHORT, 2},
					   SizeCase{FIELD_EHANDLE, 4}, SizeCase{FIELD_VMATRIX, 64}, SizeCase{FIELD_MATRIX3X4_WORLDSPACE, 48},
					   SizeCase{FIELD_INTERVAL, 8}, SizeCase{FIELD_STRING, static_cast<int>(sizeof(string_t))}})
		EXPECT_EQ(FieldTypeSize(c.m_nType), c.m_nSize) << c.m_nType;
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		const fielddesc_t &entry = pMap->m_pEntries[i];
		// Embedded and custom fields have no size fixed by their type, and entries with size 0
		// have no storage to check.
		bool sized = entry.m_nFieldType != FIELD_EMBEDDED && entry.m_nFieldType != FIELD_CUSTOM && entry.m_nSizeInBytes;
		if (sized)
		{
			// An array of three floats, for example, must be recorded as 3 * 4 = 12 bytes.
			EXPECT_EQ(entry.m_nSizeInBytes, entry.m_nCount * FieldTypeSize(entry.m_nFieldType)) << entry.m_pszFieldName;
		}
	}
}

TEST_F(EntityTest, KeyTable)
{
	CBaseEntity *pEntity = Create("test_spine_serveronly");
	pEntity->KeyValue("rendercolor", "255 0 0");
	// The key keeps only the low byte, 300 - 256 = 44, unlike the "Alpha" input, which clamps. The
	// colour set just before must survive.
	pEntity->KeyValue("renderamt", "300");
	EXPECT_EQ(pEntity->GetRenderColor(), Color(255, 0, 0, 44));

	pEntity->SetLocalAngles(QAngle(10, 0, 5));
	// A value of zero or more replaces the yaw alone, so pitch 10 and roll 5 stay.
	pEntity->KeyValue("angle", "90");
	EXPECT_EQ(pEntity->GetLocalAngles(), QAngle(10, 90, 5));
	// -1 stands for straight up and -2 for straight down. Both replace all three angles, which is
	// why the earlier roll is gone.
	pEntity->KeyValue("angle", "-1");
	EXPECT_EQ(pEntity->GetLocalAngles(), QAngle(-90, 0, 0));
	pEntity->KeyValue("angle", "-2");
	EXPECT_EQ(pEntity->GetLocalAngles(), QAngle(90, 0, 0));
	// Far out of an integer's range, or not a number: straight down.
	for (const char *pszYaw : {"-1e30", "nan", "-inf"})
	{
		pEntity->KeyValue("angle", pszYaw);
		EXPECT_EQ(pEntity->GetLocalAngles(), QAngle(90, 0, 0)) << pszYaw;
	}

	pEntity->KeyValue("disableshadows", "1");
	// The key can only switch shadows off; a later "0" does not bring them back.
	pEntity->KeyValue("disableshadows", "0");
	EXPECT_TRUE(pEntity->IsEffectActive(EF_CASTS_NO_SHADOW));

	// The part from "#" on is not used to find the output. It lets a block hold several keys for
	// the same output.
	EXPECT_TRUE(pEntity->KeyValue("OnUser1#1", "door,Open,,0,-1"));
	EXPECT_TRUE(pEntity->KeyValue("OnUser1#2", "lamp, Toggle"));
	ASSERT_EQ(pEntity->m_OnUser1.CountConnections(), 2);
	// The connection added last comes first. The space after the comma is kept as part of the
	// input's name.
	EXPECT_STREQ(STRING(pEntity->m_OnUser1.GetFirstAction()->m_iTargetInput), " Toggle");

	EXPECT_TRUE(pEntity->KeyValue("SOLID", "2"));
	EXPECT_EQ(pEntity->CollisionProp()->GetSolid(), SOLIDTYPE_BOX);
	// Reading stops at the first character that is not part of the number, so "12abc" gives 12.
	EXPECT_TRUE(pEntity->KeyValue("health", "12abc"));
	EXPECT_EQ(pEntity->GetHealth(), 12);
	EXPECT_TRUE(pEntity->KeyValue("mins", "-1 -2 -3"));
	EXPECT_EQ(pEntity->CollisionProp()->OBBMins(), Vector(-1, -2, -3));
	// False tells the caller that nothing took the key.
	EXPECT_FALSE(pEntity->KeyValue("no_such_key", "1"));
}

TEST_F(EntityTest, BoundsKeysAreRefusedOnPointAndLogicalEntities)
{
	for (const char *pszClass : {"test_spine_inputs", "info_landmark"})
	{
		CBaseEntity *pEntity = Create(pszClass);
		testsupport::CSpewCapture capture;
		// Returns true although the bounds are refused: the key counts as handled, with a warning,
		// and the bounds stay zero.
		EXPECT_TRUE(pEntity->KeyValue("MINS", "-8 -8 -8"));
		EXPECT_EQ(pEntity->CollisionProp()->OBBMins(), Vector(0, 0, 0));
		EXPECT_NE(capture.Text().find("Warning! Can't specify mins/maxs for point entities! (" + std::string(pszClass)),
				  std::string::npos);
	}
}

TEST_F(EntityTest, DebugKeysTraceTheNamedClass)
{
	ConVar *pDebugKeys = static_cast<ConVar *>(ConCommandBase::FindCommand("ent_debugkeys"));
	ASSERT_NE(pDebugKeys, nullptr);
	pDebugKeys->SetValue("test_spine_serveronly");
	// Created before the capture starts, so text printed during creation cannot mix with the exact
	// text compared below.
	CBaseEntity *pEntity = Create("test_spine_serveronly");
	testsupport::CSpewCapture capture;
	pEntity->KeyValue("health", "5");
	pEntity->KeyValue("bogus", "1");
	pEntity->KeyValue("origin", "1 2 3");
	// A console variable outlives the test; with the class name left in it, later tests would
	// print their keys too.
	pDebugKeys->SetValue("");
	// Only two lines are expected for three keys: "origin" is not traced, and the unknown key gets
	// the "!!" form.
	EXPECT_EQ(capture.Text(), "(test_spine_serveronly) key: health           value: 5\n"
							  "!! (test_spine_serveronly) key not handled: \"bogus\" \"1\"\n");
}

TEST_F(EntityTest, StringPoolIgnoresCaseAndKeepsTheFirstCopy)
{
	// The first spelling is the one stored. Later requests that differ only in case get the same
	// string back, so pooled strings can be compared directly.
	string_t door = AllocPooledString("Door");
	EXPECT_EQ(AllocPooledString("door"), door);
	EXPECT_STREQ(STRING(door), "Door");
	EXPECT_EQ(AllocPooledString(""), STRING_NONE);
	EXPECT_STREQ(STRING(STRING_NONE), "");
	int count = GameStringPool_Count();
	// Searching must not add the text it fails to find, so the count stays the same.
	EXPECT_EQ(FindPooledString("window"), STRING_NONE);
	EXPECT_EQ(GameStringPool_Count(), count);
	// Empties the pool, so strings taken from it before this call must not be used afterwards.
	GameStringPool_LevelShutdown();
	EXPECT_EQ(GameStringPool_Count(), 0);
}

TEST(EntityMapDataTest, SetValueRefusesAReplacementThatDoesNotFit)
{
	// The text takes 31 characters and the terminator. "longer" raises that to 36, which fits;
	// forty letters in place of "b" would need 70, more than the 64 bytes available.
	char buffer[64];
	strcpy(buffer, " \"classname\" \"a\" \"target\" \"b\" }");
	CEntityMapData data(buffer, sizeof(buffer));
	EXPECT_TRUE(data.SetValue("target", "longer"));
	EXPECT_STREQ(buffer, " \"classname\" \"a\" \"target\" \"longer\" }");
	EXPECT_FALSE(data.SetValue("target", std::string(40, 'y').c_str()));
	// A refused replacement must leave the text untouched, not half written.
	EXPECT_STREQ(buffer, " \"classname\" \"a\" \"target\" \"longer\" }");
	// Only existing keys can be changed; a missing one is not added.
	EXPECT_FALSE(data.SetValue("missing", "x"));
}

TEST(EntityMapDataTest, TokenRules)
{
	char token[MAPKEY_MAXLENGTH];
	// Outside quotes, comments are skipped, braces, parentheses and the apostrophe are tokens of
	// their own, and the byte 0xC3 ends a word and is dropped. Inside quotes, spaces and that same
	// byte are kept.
	const char *pszText = "// note\n  \"targetname \" {abc\xC3(x)'y //c\n \"q\xC3 z\"";
	std::vector<std::string> tokens;
	// Each call returns the place to go on from, or null at the end. The buffer is overwritten by
	// the next call, so the token is copied out first.
	for (const char *p = MapEntity_ParseToken(pszText, token); p; p = MapEntity_ParseToken(p, token))
		tokens.push_back(token);
	EXPECT_EQ(tokens, (std::vector<std::string>{"targetname ", "{", "abc", "(", "x", ")", "'", "y", "q\xC3 z"}));
}

TEST_F(EntityTest, ASecondClassNameInABlockIsIgnored)
{
	testsupport::CSpewCapture capture;
	// The first class decides the entity. "worldspawn" is reported and ignored, and the keys after
	// the repeats still apply, as the name "twice" shows.
	MapEntity_ParseAllEntities("{ \"classname\" \"test_spine_recorder\" \"classname\" \"worldspawn\" "
							   "\"CLASSNAME\" \"TEST_spine_recorder\" \"targetname\" \"twice\" }");
	CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "test_spine_recorder");
	ASSERT_NE(pEntity, nullptr);
	EXPECT_STREQ(STRING(pEntity->GetEntityName()), "twice");
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "worldspawn"), nullptr);
	// The warning for the differing class must appear once, not again on a second pass over the
	// keys.
	EXPECT_EQ(testsupport::CountOf(capture.Text(),
								   "Entity test_spine_recorder: a second \"classname\" \"worldspawn\" is ignored\n"),
			  1);
}

TEST_F(EntityTest, ASecondWorldIsDropped)
{
	testsupport::CSpewCapture capture;
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" } { \"classname\" \"worldspawn\" }");
	CBaseEntity *pWorld = gEntList.FindEntityByClassname(nullptr, "worldspawn");
	ASSERT_NE(pWorld, nullptr);
	// The search goes on after the first world, so null means that there is no other.
	EXPECT_EQ(gEntList.FindEntityByClassname(pWorld, "worldspawn"), nullptr);
	EXPECT_NE(capture.Text().find("the level already has a world entity"), std::string::npos);
}

TEST_F(EntityTest, ASecondWorldLeavesTheLevelsActivityNumbersAlone)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" }");
	const int first = ActivityRegistry_RegisterPrivate("ACT_TEST_SECOND_WORLD_FIRST");
	testsupport::CSpewCapture capture;
	// A separate load into the same level, so the world it asks for is the second one, coming
	// after a private activity was registered.
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" }");
	// A dropped world that reset the private numbering would hand the next
	// private activity a number below the first one's, one a model may hold.
	EXPECT_GT(ActivityRegistry_RegisterPrivate("ACT_TEST_SECOND_WORLD_NEXT"), first);
	// The old name must still lead to its number, so the registration itself has survived, not
	// just the counter.
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_TEST_SECOND_WORLD_FIRST"), first);
}
