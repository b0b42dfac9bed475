// Client-side props: made from the level's text and on request within
// "cl_phys_props_max", damaged by bullets and blasts, broken into their
// model's pieces within "props_break_max_pieces", faded out, and given their
// model's prop data with or without "scripts/propdata.txt".
#include "clientpropsfixture.h"

#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "game_shared/physics/propdata/breakparser.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "support/convarnamed.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace clientpropstest
{
constexpr int kPropDamageBullet = 2;
constexpr int kPropDamageBlast = 64;
constexpr int kPropGroupPushaway = 17;

// A trace from the start to the end, hitting at its end.
inline traceresult_t PropShotFrom(const Vector &start, const Vector &end)
{
	// The braces zero the whole trace, so fields not set below read as zero in ImpactTrace rather
	// than as stack garbage.
	traceresult_t trace{};
	trace.m_vecStartPos = start;
	trace.m_vecEndPos = end;
	trace.m_flFraction = 1.0f;
	return trace;
}

// Compares addresses without reading through the pointer, so a test may ask about a prop that has
// already broken or faded away and been destroyed.
inline bool IsLiveProp(const C_PhysPropClientside *pProp)
{
	const std::vector<C_PhysPropClientside *> &props = C_PhysPropClientside::LiveProps();
	return std::find(props.begin(), props.end(), pProp) != props.end();
}

// Adds nothing to its base. TEST_F takes the suite name from the fixture class, so these tests are
// listed under PhysPropClientsideTest.
class PhysPropClientsideTest : public ClientPropsTest
{
};
} // namespace clientpropstest

using namespace clientpropstest;

TEST_F(PhysPropClientsideTest, OnlyClientSidePropsOfTheLevelTextStay)
{
	struct Case
	{
		const char *m_pszModel;
		bool m_bStays;
		// The developer message of a prop that could not be made.
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{kCrate, true, nullptr},
		{kBigCrate, false, nullptr},
		{kBare, false, "C_PhysPropClientside::Initialize: PhysModelParseSolid failed for entity 4.\n"},
	};
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture spew;
		// The light comes first in the text. A scan that made a prop of it too would leave two
		// live props in the crate's row instead of one.
		const std::string text = "{ \"classname\" \"light\" \"origin\" \"0 0 0\" }\n" + PropBlock(c.m_pszModel);
		MapEntity_ParseAllEntities(text.c_str());
		EXPECT_EQ(C_PhysPropClientside::LiveProps().size(), c.m_bStays ? 1u : 0u) << c.m_pszModel;
		// A null message means that the messages are not checked, so the big crate's row proves
		// just that no prop is left.
		if (c.m_pszMessage)
		{
			EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_MESSAGE), c.m_pszMessage), 1) << spew.TextOf(SPEW_MESSAGE);
		}
		// The live list is shared by the whole process. Without this release the crate of the
		// first row would still be counted in the second.
		C_PhysPropClientside::ReleaseAll();
	}
}

TEST_F(PhysPropClientsideTest, ALevelPropTakesItsModelsPropDataAndTheClientSideSettings)
{
	// The file's Wood entry says 15 while the prop ends up with 50, so the health checked below
	// cannot have come from this entry.
	LoadPropData("Wood { health 15 }\n");
	C_PhysPropClientside *pProp = LevelProp(kCrate, "\"spawnflags\" \"10\"");
	ASSERT_NE(pProp, nullptr);
	EXPECT_EQ(pProp->GetHealth(), 50);
	EXPECT_EQ(pProp->m_takedamage, 2);
	EXPECT_EQ(pProp->GetPhysicsMode(), PHYSICS_MULTIPLAYER_CLIENTSIDE) << "decided by its size";
	EXPECT_EQ(pProp->GetCollisionGroup(), kPropGroupPushaway);
	EXPECT_EQ(pProp->GetBreakableChunkCount(), 2);
	EXPECT_FLOAT_EQ(pProp->m_fadeMaxDist, 1200.0f);
	EXPECT_FLOAT_EQ(pProp->m_fadeMinDist, 900.0f);
	// The level text gives 10, which is 8 + 2. The result 8 shows that bit 2 was cleared while bit
	// 8 was kept.
	EXPECT_EQ(pProp->GetSpawnFlags(), 8) << "health lets physics damage it";
	EXPECT_NE(pProp->GetPhysicsObject(), nullptr);
	EXPECT_FALSE(pProp->BlocksSight());
	EXPECT_TRUE(pProp->IsClientCreated());
}

TEST_F(PhysPropClientsideTest, WithNoRoomPiecesAndRequestedPropsAreRefusedButLevelPropsStay)
{
	// The limit is already 0 when the level prop is made, which is what shows that props from the
	// level text are not held to it.
	CScopedConVar limit("cl_phys_props_max", "0");
	testsupport::CSpewCapture spew;
	C_PhysPropClientside *pProp = LevelProp(kCrate);
	ASSERT_NE(pProp, nullptr);

	EXPECT_EQ(C_PhysPropClientside::CreateLimited(), nullptr) << "the \"physicsprop\" effect's prop";
	BreakModelDesc_t piece;
	piece.m_ModelName = kPiece;
	EXPECT_EQ(BreakModelCreateSingle(pProp, piece, Vector(0, 0, 0), QAngle(0, 0, 0), Vector(0, 0, 0),
									 Vector(0, 0, 0), 0),
			  nullptr);
	// 50 is the crate's whole health, so this one call breaks it and makes it ask for its two
	// pieces.
	pProp->TakeDamage(50);
	EXPECT_FALSE(IsLiveProp(pProp)) << "it broke";
	EXPECT_TRUE(C_PhysPropClientside::LiveProps().empty()) << "into no pieces";
	// The sum is 1 for CreateLimited, 1 for BreakModelCreateSingle and 2 for the break. The
	// capture began before the level prop was made, so a warning for that prop would have raised
	// the count to 5.
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_MESSAGE), "Warning! Client physic props overflow *max 0).\n"),
			  4)
		<< "the effect's prop, the piece asked for and the two pieces of the break";
}

TEST_F(PhysPropClientsideTest, BulletsTakeThirtyBlastsTheSegmentLengthAndNothingWithoutHealth)
{
	struct Case
	{
		const char *m_pszHealthKey;
		int m_nDamageType;
		Vector m_vecEnd;
		int m_nHits;
		// Health after the hits; -1 when the prop broke.
		int m_nHealthAfter;
	};
	// The crate starts with 50. One bullet leaves 50 - 30 = 20 and a second would leave -10, so
	// the prop breaks. A blast along a segment of 40 units leaves 10, and one of 60 units breaks
	// it. The last row uses a prop with no health, which five bullets neither change nor break.
	const Case cases[] = {
		{"", kPropDamageBullet, Vector(0, 0, 104), 1, 20},
		{"", kPropDamageBullet, Vector(0, 0, 104), 2, -1},
		{"", kPropDamageBlast, Vector(0, 40, 104), 1, 10},
		{"", kPropDamageBlast, Vector(0, 60, 104), 1, -1},
		{"\"health\" \"0\"", kPropDamageBullet, Vector(0, 0, 104), 5, 0},
	};
	for (const Case &c : cases)
	{
		// The model's own prop data gives 50 unless the level text follows it.
		C_PhysPropClientside *pProp = LevelProp(c.m_nHealthAfter == 0 ? kPiece : kCrate, c.m_pszHealthKey);
		ASSERT_NE(pProp, nullptr);
		// The bullet's segment is 100 units long. Were bullets measured by length as blasts are,
		// the first hit would break the crate, so the 20 left over shows that their damage does
		// not depend on distance.
		const Vector start = c.m_nDamageType == kPropDamageBlast ? Vector(0, 0, 104) : Vector(-100, 0, 104);
		for (int hit = 0; hit < c.m_nHits; ++hit)
		{
			traceresult_t trace = PropShotFrom(start, c.m_vecEnd);
			pProp->ImpactTrace(&trace, c.m_nDamageType, nullptr);
		}
		// A broken prop may already be destroyed, so this branch looks up its address and does not
		// read its health.
		if (c.m_nHealthAfter < 0)
			EXPECT_FALSE(IsLiveProp(pProp)) << c.m_nDamageType << " " << c.m_nHits;
		else
		{
			// The assertion has to come before GetHealth, which would otherwise be called on a
			// prop that is gone.
			ASSERT_TRUE(IsLiveProp(pProp)) << c.m_nDamageType << " " << c.m_nHits;
			EXPECT_EQ(pProp->GetHealth(), c.m_nHealthAfter) << c.m_nDamageType << " " << c.m_nHits;
		}
		// Rows that break the crate leave its pieces in the live list, so the release is needed
		// even when the prop itself is gone.
		C_PhysPropClientside::ReleaseAll();
	}
}

TEST_F(PhysPropClientsideTest, PiecesWithoutHealthTakeNoDamageCollideWithNothingAndFade)
{
	C_PhysPropClientside *pProp = LevelProp(kCrate, "\"spawnflags\" \"9\" \"fadescale\" \"3\"");
	ASSERT_NE(pProp, nullptr);
	// The crate leaves the list as it breaks, so the two live props found next are both pieces.
	pProp->TakeDamage(50);
	const std::vector<C_PhysPropClientside *> &pieces = C_PhysPropClientside::LiveProps();
	ASSERT_EQ(pieces.size(), 2u);
	for (C_PhysPropClientside *pPiece : pieces)
	{
		EXPECT_STREQ(STRING(pPiece->GetModelName()), kPiece);
		EXPECT_EQ(pPiece->GetHealth(), 0);
		EXPECT_EQ(pPiece->m_takedamage, 0);
		EXPECT_EQ(pPiece->GetCollisionGroup(), 0);
		// The crate had 9, which is 8 + 1. The pieces keep 1 and lose 8, the bit that goes with
		// taking physics damage.
		EXPECT_EQ(pPiece->GetSpawnFlags(), 1) << "the dropped flag stays behind";
		EXPECT_FLOAT_EQ(pPiece->m_flFadeScale, 3.0f);
		// The clock stands at 15 when the crate breaks. The piece stays opaque for 2 seconds and
		// fades for 1, so it is due to go at 18.
		EXPECT_FLOAT_EQ(pPiece->GetDeathTime(), 15.0f + 2.0f + 1.0f);
		// Twice the damage that broke the crate. The count after the loop must still be 2, because
		// a piece with m_takedamage 0 ignores it.
		pPiece->TakeDamage(100);
	}
	EXPECT_EQ(C_PhysPropClientside::LiveProps().size(), 2u) << "pieces without health do not break";
}

TEST_F(PhysPropClientsideTest, AFadeOfTwoSecondsKeepsThePropOpaqueThenFadesItOverASecondAndRemovesIt)
{
	C_PhysPropClientside *pProp = LevelProp(kCrate);
	ASSERT_NE(pProp, nullptr);
	// Read before the fade starts, so the check at 16.9 compares with the prop's own mode and not
	// with an assumed one.
	const int opaqueMode = pProp->m_nRenderMode;
	pProp->StartFadeOut(2.0f);
	// The fade is asked for at 15, so the opaque time runs until 17 and this is just before its
	// end.
	ThinkAt(16.9f);
	EXPECT_EQ(pProp->m_nRenderMode, opaqueMode);
	EXPECT_EQ(pProp->m_clrRender.a(), 255);
	ThinkAt(17.5f);
	ASSERT_TRUE(IsLiveProp(pProp));
	EXPECT_EQ(pProp->m_nRenderMode, 2);
	// Half of the fading second is left at 17.5, and half of 255 is 127.5, which comes out as 128.
	EXPECT_EQ(pProp->m_clrRender.a(), 128);
	ThinkAt(17.9f);
	ASSERT_TRUE(IsLiveProp(pProp));
	// A tenth of the second is left, about 25.5 of 255. The tolerance of 1 covers 17.9 having no
	// exact float value.
	EXPECT_NEAR(pProp->m_clrRender.a(), 26, 1);
	ThinkAt(18.0f);
	EXPECT_FALSE(IsLiveProp(pProp));
}

TEST_F(PhysPropClientsideTest, TheConsolePieceLimitCapsTheModelsPieces)
{
	struct Case
	{
		const char *m_pszLimit;
		size_t m_nPieces;
	};
	// The model has five pieces. A limit of 2 cuts them to two, -1 sets no limit, and 7 is above
	// what the model has, so all five appear.
	const Case cases[] = {{"2", 2u}, {"-1", 5u}, {"7", 5u}};
	for (const Case &c : cases)
	{
		CScopedConVar limit("props_break_max_pieces", c.m_pszLimit);
		C_PhysPropClientside *pProp = LevelProp(kFivePieces);
		ASSERT_NE(pProp, nullptr);
		pProp->TakeDamage(1);
		EXPECT_FALSE(IsLiveProp(pProp));
		// The broken prop has left the list, so the size is the number of pieces alone.
		EXPECT_EQ(C_PhysPropClientside::LiveProps().size(), c.m_nPieces) << c.m_pszLimit;
		C_PhysPropClientside::ReleaseAll();
	}
}

TEST_F(PhysPropClientsideTest, WithoutTheDataFileAPropKeepsItsModelsOwnPropData)
{
	// A null text leaves the prop data store unloaded, which the next line confirms before the
	// test relies on it.
	LoadPropData(nullptr);
	ASSERT_FALSE(PropData().IsLoaded());
	C_PhysPropClientside *pProp = LevelProp(kCrate);
	ASSERT_NE(pProp, nullptr);
	EXPECT_EQ(pProp->GetHealth(), 50);
	EXPECT_EQ(pProp->GetBreakModelSet(), STRING_NONE);
	EXPECT_EQ(pProp->GetBasePropDataName(), STRING_NONE);
}

TEST_F(PhysPropClientsideTest, ABaseMissingFromTheDataFileIsNamedAndItsKeysAreNotApplied)
{
	// The data is loaded but holds just Wood, so the warning comes from looking up the name and
	// not from an absent file.
	LoadPropData("Wood { health 15 }\n");
	// Capturing starts after the load, so warnings given while reading the data are not among
	// those searched.
	testsupport::CSpewCapture spew;
	C_PhysPropClientside *pProp = LevelProp(kBadBase, "\"health\" \"7\"");
	ASSERT_NE(pProp, nullptr);
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING),
								   "'models/badbase.mdl' has a base specified as 'Missing', but there is no matching "
								   "entry in propdata.txt.\n"),
			  1)
		<< spew.TextOf(SPEW_WARNING);
	EXPECT_EQ(pProp->GetHealth(), 7) << "the level's health stays";
}

TEST_F(PhysPropClientsideTest, TheLevelStartReplacesEveryPropAndHonoursTheSwitch)
{
	testsupport::CFakeEngineClient engine;
	engine.m_LevelEntityText = PropBlock(kCrate);
	// The global must get its old value back before the local engine goes out of scope, or it
	// would point at a destroyed object. The checks in between are EXPECTs, which do not return
	// early; a failing ASSERT would skip the restore.
	IQEngineClient *pPreviousEngine = g_pEngineClient;
	g_pEngineClient = &engine;
	struct Case
	{
		const char *m_pszEnabled;
		size_t m_nProps;
	};
	const Case cases[] = {{"1", 1u}, {"0", 0u}};
	for (const Case &c : cases)
	{
		// Two props exist before the reload while the engine's text holds one. A reload that kept
		// the old ones would end with three, and the row with the switch off shows that they are
		// removed even when none are made.
		MapEntity_ParseAllEntities((PropBlock(kCrate) + PropBlock(kCrate)).c_str());
		EXPECT_EQ(C_PhysPropClientside::LiveProps().size(), 2u);
		CScopedConVar enabled("cl_phys_props_enable", c.m_pszEnabled);
		C_PhysPropClientside::ReloadLevelProps();
		EXPECT_EQ(C_PhysPropClientside::LiveProps().size(), c.m_nProps) << c.m_pszEnabled;
		C_PhysPropClientside::ReleaseAll();
	}
	g_pEngineClient = pPreviousEngine;
}

TEST_F(PhysPropClientsideTest, BadLevelTextIsReportedAndEndsTheScan)
{
	struct Case
	{
		const char *m_pszText;
		const char *m_pszMessage;
		size_t m_nProps;
	};
	// The cases below hold pointers into these strings, so the strings must outlive the loop.
	const std::string crate = PropBlock(kCrate);
	// A good crate stands on both sides of the fault. One live prop means that the first was made
	// and that the scan never reached the second; a scan that carried on would make two.
	const std::string noClass = crate + "{ \"model\" \"models/crate.mdl\" }\n" + crate;
	const std::string stray = crate + "\"classname\" { }\n" + crate;
	// The text ends after a key with no value and no closing brace. The unfinished block makes no
	// prop, so the one counted is the crate before it.
	const std::string unclosed = crate + "{ \"classname\" \"prop_physics_multiplayer\" \"model\"";
	const Case cases[] = {
		{noClass.c_str(), "classname missing from entity!\n", 1u},
		{stray.c_str(), "MapEntity_ParseAllEntities: found classname when expecting {\n", 1u},
		{unclosed.c_str(), nullptr, 1u},
		{"", nullptr, 0u},
	};
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture spew;
		MapEntity_ParseAllEntities(c.m_pszText);
		EXPECT_EQ(C_PhysPropClientside::LiveProps().size(), c.m_nProps) << c.m_pszText;
		if (c.m_pszMessage)
		{
			EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), c.m_pszMessage), 1) << spew.TextOf(SPEW_WARNING);
		}
		C_PhysPropClientside::ReleaseAll();
	}
}

TEST_F(PhysPropClientsideTest, ACopyTakesTheModelFlagsAndHealthAndCountsAgainstTheLimit)
{
	struct Case
	{
		const char *m_pszSource;
		const char *m_pszKeys;
		int m_nHealth;
		int m_nGroup;
	};
	// Both sources have flags 9 and both copies get 1, so bit 8 is dropped whatever the health.
	// Health and collision group follow the model: 50 and the pushaway group for the crate, 0 and
	// 0 for the piece.
	const Case cases[] = {
		{kCrate, "\"spawnflags\" \"9\"", 50, kPropGroupPushaway},
		{kPiece, "\"spawnflags\" \"9\"", 0, 0},
	};
	for (const Case &c : cases)
	{
		C_PhysPropClientside *pSource = LevelProp(c.m_pszSource, c.m_pszKeys);
		ASSERT_NE(pSource, nullptr);
		C_PhysPropClientside *pCopy = pSource->CreateCopy(Vector(0, 0, 100));
		ASSERT_NE(pCopy, nullptr) << c.m_pszSource;
		EXPECT_STREQ(STRING(pCopy->GetModelName()), c.m_pszSource);
		EXPECT_EQ(pCopy->GetOwnerEntity(), pSource);
		EXPECT_EQ(pCopy->GetSpawnFlags(), 1);
		EXPECT_EQ(pCopy->GetHealth(), c.m_nHealth);
		EXPECT_EQ(pCopy->GetCollisionGroup(), c.m_nGroup) << c.m_pszSource;
		Vector velocity;
		pCopy->GetPhysicsObject()->GetVelocity(&velocity, nullptr);
		// The vector given to CreateCopy becomes the copy's velocity. The tolerance leaves room
		// for a small difference in what the physics object reports.
		EXPECT_NEAR(velocity.z, 100.0f, 2.5f);
		C_PhysPropClientside::ReleaseAll();
	}
	C_PhysPropClientside *pSource = LevelProp(kCrate);
	ASSERT_NE(pSource, nullptr);
	// The source is itself a live prop, so it fills a limit of 1 and leaves no room for the copy.
	CScopedConVar limit("cl_phys_props_max", "1");
	EXPECT_EQ(pSource->CreateCopy(Vector(0, 0, 0)), nullptr);
}
