// The world entity: its keys, its spawn state, the level start its precache
// runs (game rules, light styles, chapter title), the decals of the decal
// script placed on it, its network table and what its end takes with it.
#include "worldspawnfixture.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/contents.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/sendtable.h"
#include "support/decalscript.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds a world entity from lists of keys through the fixture's SpawnWorld, then checks what
// spawning leaves behind: the entity's own fields, the globals it resets or raises, the light
// styles and decals handed to the engine, and the message entity made for a title. The convar and
// the env_message class defined here receive what the world writes, so the tests can read it back.
// Several tests call KeyValue or Precache again on the same world, because a repeated call must
// behave differently from the first.
ConVar sv_skyname_test("sv_skyname", "", 0, "The sky the level shows.");

// Stands in for the message entity: keeps the message it was handed.
class CTestMessage : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestMessage, CBaseEntity);
	bool KeyValue(const char *pszKeyName, const char *pszValue) override
	{
		// The comparison is exact, so only the lower-case spelling is kept here and other keys go
		// on to the base class.
		if (std::string(pszKeyName) != "message")
			return BaseClass::KeyValue(pszKeyName, pszValue);
		// Assigning to the std::string copies the text, so it can still be read after the caller's
		// buffer is gone.
		m_Message = pszValue;
		return true;
	}
	std::string m_Message;
};
ENTITY_FACTORY(env_message, CTestMessage);

// Each hit is passed back as the starting point of the next search. Null starts at the head of the
// list, and a null result ends the walk.
int CountOf(const char *pszClassName)
{
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClassName); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, pszClassName))
		++count;
	return count;
}
} // namespace

TEST_F(WorldSpawnTest, KeysSetTheLevelWideSettings)
{
	// "World_Maxs" and "SkyName" are written in mixed case beside the lower-case "world_mins", so
	// keys must match without regard to case. The fractions used are exact in binary, which is why
	// the float checks below can ask for equality.
	CWorld *pWorld = SpawnWorld({{"chaptertitle", ""},
								 {"startdark", "1"},
								 {"gametitle", "1"},
								 {"maxoccludeearea", "4.5"},
								 {"minoccluderarea", "2"},
								 {"minpropscreenwidth", "0.25"},
								 {"maxpropscreenwidth", "-1"},
								 {"world_mins", "-512 -512 -16"},
								 {"World_Maxs", "512 512 256"},
								 {"SkyName", "sky_dusk"}});
	EXPECT_TRUE(pWorld->m_bStartDark);
	EXPECT_TRUE(pWorld->GetDisplayTitle());
	EXPECT_EQ(pWorld->m_flMaxOccludeeArea, 4.5f);
	EXPECT_EQ(pWorld->m_flMinOccluderArea, 2.0f);
	EXPECT_EQ(pWorld->m_flMinPropScreenSpaceWidth, 0.25f);
	EXPECT_EQ(pWorld->m_flMaxPropScreenSpaceWidth, -1.0f);
	EXPECT_EQ(pWorld->m_WorldMins, Vector(-512, -512, -16));
	EXPECT_EQ(pWorld->m_WorldMaxs, Vector(512, 512, 256));
	EXPECT_STREQ(sv_skyname_test.GetString(), "sky_dusk");
	pWorld->SetDisplayTitle(false);
	EXPECT_FALSE(pWorld->GetDisplayTitle());
}

TEST_F(WorldSpawnTest, AWorldBoundThatIsNotThreeNumbersIsReportedAndKept)
{
	// Gives the lower bound a value that can be seen to survive. The upper bound gets no key, so
	// it has to stay at zero after its bad value.
	CWorld *pWorld = SpawnWorld({{"world_mins", "1 2 3"}});
	testsupport::CSpewCapture capture;
	// The call still returns true: the key belongs to the world even when its value is refused. "1
	// 2" is one number short, and the bound stays (1, 2, 3) instead of becoming partly
	// overwritten.
	EXPECT_TRUE(pWorld->KeyValue("world_mins", "1 2"));
	EXPECT_TRUE(pWorld->KeyValue("world_maxs", "far away"));
	EXPECT_EQ(pWorld->m_WorldMins, Vector(1, 2, 3));
	EXPECT_EQ(pWorld->m_WorldMaxs, Vector(0, 0, 0));
	EXPECT_NE(capture.Text().find("world_mins wants three numbers"), std::string::npos);
}

TEST_F(WorldSpawnTest, OnlyANonZeroNewUnitRaisesTheFlag)
{
	// The flag is a global, so the values that must leave it down come first. Once "1" has raised
	// it, a later "0" or "junk" could no longer show anything.
	CWorld *pWorld = SpawnWorld({{"newunit", "0"}});
	EXPECT_FALSE(g_bStartNewUnit);
	EXPECT_TRUE(pWorld->KeyValue("newunit", "junk"));
	EXPECT_FALSE(g_bStartNewUnit);
	EXPECT_TRUE(pWorld->KeyValue("newunit", "1"));
	EXPECT_TRUE(g_bStartNewUnit);
}

TEST_F(WorldSpawnTest, SpawnPlacesTheWorldInSlotZeroWithTheLevelModel)
{
	CWorld *pWorld = SpawnWorld();
	ASSERT_NE(pWorld, nullptr);
	EXPECT_EQ(GetWorldEntity(), pWorld);
	EXPECT_EQ(pWorld->entindex(), 0);
	EXPECT_EQ(pWorld->GetModelIndex(), 1);
	// The name is compared with what the engine reports for model 1, so the test does not depend
	// on which level model is loaded.
	EXPECT_STREQ(STRING(pWorld->GetModelName()), g_pModelInfo->GetModelName(g_pModelInfo->GetModel(1)));
	EXPECT_EQ(pWorld->GetAbsOrigin(), Vector(0, 0, 0));
	EXPECT_TRUE(pWorld->GetFlags() & FL_WORLD_GEOMETRY);
	EXPECT_EQ(pWorld->CollisionProp()->GetSolid(), SOLIDTYPE_BRUSH);
	EXPECT_EQ(pWorld->GetMoveType(), MOVETYPE_NONE);
	EXPECT_TRUE(CBaseEntity::IsPrecacheAllowed());
	EXPECT_NE(g_pGameRules, nullptr);
	EXPECT_TRUE(g_pEngineServer->IsModelPrecached("models/gibs/hgibs.mdl"));
}

TEST_F(WorldSpawnTest, EachLevelStartsTheSpawnSpotSearchAfresh)
{
	// Fills the global before the level starts. Without this, the null found afterwards would say
	// nothing about the world having reset it.
	g_pLastSpawnSpot = Create("info_player_start");
	SpawnWorld();
	EXPECT_EQ(g_pLastSpawnSpot.Get(), nullptr);
}

TEST_F(WorldSpawnTest, PrecacheGivesTheEngineTheDefaultLightStyles)
{
	SpawnWorld();
	const CLightStyles &styles = EngineServer().LightStyles();
	// Stops at 12 because beyond it the two sides differ: for 13 the engine holds an empty string
	// and for 63 it holds "a", while GetLightStylePattern answers "m" for both.
	for (int style = 0; style <= 12; ++style)
		EXPECT_STREQ(styles.Get(style), GetLightStylePattern(style)) << style;
	// The loop compares two outputs of the same program, so a wrong pattern could agree with
	// itself. These literals pin two of the patterns down.
	EXPECT_STREQ(styles.Get(1), "mmnmmommommnonmmonqnmmo");
	EXPECT_STREQ(styles.Get(12), "mmnnmmnnnmmnn");
	EXPECT_STREQ(styles.Get(13), "") << "left to the level's lights";
	EXPECT_STREQ(styles.Get(63), "a");
}

TEST_F(WorldSpawnTest, StylesWithoutAPatternOfTheirOwnAreNormal)
{
	EXPECT_STREQ(GetLightStylePattern(0), "m");
	EXPECT_STREQ(GetLightStylePattern(2), "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcba");
	// 13 is the first number past the styles with patterns, 63 is a style the precache sets
	// separately, and 64 and -1 lie beyond both ends, where the lookup must not index its
	// patterns.
	for (int style : {13, 63, 64, -1})
		EXPECT_STREQ(GetLightStylePattern(style), "m") << style;
}

TEST_F(WorldSpawnTest, EachLevelStartReplacesTheGameRules)
{
	// Constructing the rules is enough to install them in g_pGameRules, as the next check shows;
	// nothing here assigns the global.
	CGameRules *pLeftOver = new CSingleplayRules;
	EXPECT_EQ(g_pGameRules, pLeftOver);
	CWorld *pWorld = SpawnWorld();
	// Only non-null is asked for. A comparison with pLeftOver would prove nothing, since new rules
	// may be allocated at the address the old ones gave up.
	EXPECT_NE(g_pGameRules, nullptr);
	pWorld->Precache();
	EXPECT_NE(g_pGameRules, nullptr);
	gEntList.Clear();
	EXPECT_EQ(g_pGameRules, nullptr) << "the level's end takes its rules";
	EXPECT_EQ(GetWorldEntity(), nullptr);
}

TEST_F(WorldSpawnTest, TheChapterTitleIsShownOnceASecondAfterPrecache)
{
	testsupport::CSpewCapture capture;
	CWorld *pWorld = SpawnWorld({{"chaptertitle", "The Meadow"}});
	ASSERT_EQ(CountOf("env_message"), 1);
	// The cast holds because the factory above makes a CTestMessage for this class name.
	auto *pMessage = static_cast<CTestMessage *>(gEntList.FindEntityByClassname(nullptr, "env_message"));
	EXPECT_EQ(pMessage->m_Message, "The Meadow");
	EXPECT_TRUE(pMessage->HasSpawnFlags(0x1));
	EXPECT_EQ(pMessage->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_CallUseToggle));
	// The title is due one second after the precache, so 11 means a clock standing at 10. The
	// tolerance leaves room for a think time rounded to whole ticks.
	EXPECT_NEAR(pMessage->GetNextThink(), 11.0f, 0.02f);
	EXPECT_EQ(pMessage->GetAbsOrigin(), Vector(0, 0, 0));
	EXPECT_EQ(pWorld->m_iszChapterTitle, STRING_NONE);

	// A restored world has its title cleared: no second message.
	pWorld->Precache();
	EXPECT_EQ(CountOf("env_message"), 1);
}

TEST_F(WorldSpawnTest, NoTitleNoMessage)
{
	SpawnWorld();
	EXPECT_EQ(CountOf("env_message"), 0);
}

TEST_F(WorldSpawnTest, DecalsOnTheWorldGoOnTheWorldOrOnAHitbox)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	// The script has to be loaded before SpawnWorld, because the level start is what puts its
	// decals into the engine's table.
	testsupport::LoadDecalScript(fileSystem, "\"Scorch\" { \"decals/scorch\" \"1\" }\n");
	CWorld *pWorld = SpawnWorld();
	const int index = EngineServer().DecalTable().Find("decals/scorch");
	ASSERT_GT(index, 0) << "the world's level start precaches the script's decals";
	traceresult_t trace;
	// Traces straight down through the origin. A fraction below 1 means something was hit; the
	// later checks need that real end position.
	UTIL_TraceLine(Vector(0, 0, 64), Vector(0, 0, -64), MASK_MOVE_SOLID, nullptr, 0, &trace);
	ASSERT_LT(trace.m_flFraction, 1.0f);

	pWorld->DecalTrace(&trace, "Scorch");
	// The same trace is used again with only the hitbox changed, so the hitbox alone turns the
	// second decal from a world decal into an entity decal.
	trace.m_nHitbox = 3;
	pWorld->DecalTrace(&trace, "Scorch");
	// DecalTrace looks up the script's group name, here "Scorch". The texture path and an unknown
	// name are no groups, so neither of these two calls adds a record, and four calls leave two.
	pWorld->DecalTrace(&trace, "decals/scorch");
	pWorld->DecalTrace(&trace, "Unknown");

	ASSERT_EQ(TempEnts().size(), 2u);
	const TempEntRecord_t &world = TempEnts()[0];
	EXPECT_STREQ(world.m_pszKind, "World Decal");
	EXPECT_EQ(world.m_vecPosition, trace.m_vecEndPos);
	EXPECT_EQ(world.m_nDecalIndex, index);
	EXPECT_EQ(world.m_flDelay, 0.0f);
	const TempEntRecord_t &hitbox = TempEnts()[1];
	EXPECT_STREQ(hitbox.m_pszKind, "Entity Decal");
	// An entity decal also carries the start of the trace, here the (0, 0, 64) given to
	// UTIL_TraceLine.
	EXPECT_EQ(hitbox.m_vecStart, Vector(0, 0, 64));
	EXPECT_EQ(hitbox.m_nEntityIndex, 0);
	EXPECT_EQ(hitbox.m_nHitbox, 3);
	EXPECT_EQ(hitbox.m_nDecalIndex, index);
}

TEST_F(WorldSpawnTest, TheNetworkTableHasTheBaseAndTheEightWorldSettings)
{
	ClassTableRegistration *pClass = CWorld::GetServerClassStatic();
	EXPECT_STREQ(pClass->m_pNetworkName, "CWorld");
	const SendPropTable *pTable = pClass->m_pTable;
	EXPECT_STREQ(pTable->m_pszName, "DT_WORLD");
	// One entry for the base table plus the eight settings. This is an ASSERT because the loop
	// below reads up to index 8.
	ASSERT_EQ(pTable->m_nProps, 9);

	extern SendPropTable DT_BaseEntity;
	const SendProp &base = pTable->m_pProps[0];
	EXPECT_STREQ(base.m_pName, "baseclass");
	EXPECT_EQ(base.m_PropKind, SENDPROP_DATATABLE);
	EXPECT_EQ(base.m_pChildTable, &DT_BaseEntity);

	struct Expected
	{
		const char *m_pszName;
		SendPropKind m_Kind;
		int m_nBits;
		int m_nFlags;
		float m_flHigh;
	};
	const Expected expected[] = {
		{"m_flWaveHeight", SENDPROP_FLOAT, 8, SENDFLAG_ROUNDUP, 8.0f},
		{"m_WorldMins", SENDPROP_VECTOR, 0, SENDFLAG_COORD, SENDPROP_DEFAULT_HIGH},
		{"m_WorldMaxs", SENDPROP_VECTOR, 0, SENDFLAG_COORD, SENDPROP_DEFAULT_HIGH},
		{"m_bStartDark", SENDPROP_INT, 1, SENDFLAG_UNSIGNED, 0.0f},
		{"m_flMaxOccludeeArea", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE, 1.0f},
		{"m_flMinOccluderArea", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE, 1.0f},
		{"m_flMaxPropScreenSpaceWidth", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE, 1.0f},
		{"m_flMinPropScreenSpaceWidth", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE, 1.0f},
	};
	// Property 0 is the base class table, so expected[i] belongs to property i + 1.
	for (int i = 0; i < 8; ++i)
	{
		const SendProp &prop = pTable->m_pProps[i + 1];
		SCOPED_TRACE(expected[i].m_pszName);
		EXPECT_STREQ(prop.m_pName, expected[i].m_pszName);
		EXPECT_EQ(prop.m_PropKind, expected[i].m_Kind);
		EXPECT_EQ(prop.m_nBitCount, expected[i].m_nBits);
		EXPECT_EQ(prop.m_nFlags, expected[i].m_nFlags);
		if (!(prop.m_nFlags & SENDFLAG_ROUNDUP))
		{
			EXPECT_EQ(prop.m_flLow, 0.0f) << "a rounded-up range has its low end moved by the builder";
		}
		// For an integer the high end is not compared, so the 0.0f in the m_bStartDark row is only
		// a filler.
		if (expected[i].m_Kind != SENDPROP_INT)
		{
			EXPECT_EQ(prop.m_flHigh, expected[i].m_flHigh);
		}
	}
}

TEST_F(WorldSpawnTest, ChangedWorldBoundsMarkTheWorldForSendingAndEqualOnesDoNot)
{
	CWorld *pWorld = SpawnWorld({{"world_mins", "1 2 3"}});
	entityslot_t *pEdict = pWorld->edict();
	// Clears the mark first so that only the calls below can set it. The equal value must come
	// before the changed one, since nothing here clears the mark again.
	pEdict->m_fStateFlags &= ~EDICTSTATE_CHANGED;
	pWorld->KeyValue("world_mins", "1 2 3");
	EXPECT_FALSE(pEdict->m_fStateFlags & EDICTSTATE_CHANGED);
	pWorld->KeyValue("world_mins", "1 2 4");
	EXPECT_TRUE(pEdict->m_fStateFlags & EDICTSTATE_CHANGED);
}
