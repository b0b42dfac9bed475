// Break pieces: "break" blocks of a model's collision text read into piece
// descriptions, the piece limit and the room check, the pieces a breaking
// object makes (explicit pieces and generic chunks), and the mass comparison.
#include "propdatafixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "game_shared/physics/propdata/breakblocks.h"
#include "game_shared/physics/propdata/breakmodelsprecached.h"
#include "game_shared/physics/propdata/massequivalent.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/physics/propdata/propinteractions.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Reads "break" blocks into piece descriptions, then breaks entities and looks at the pieces that
// appear. The parser tests need no entities, while the fixture writes small text models into the
// test's game folder, precaches the piece model, spawns a breakable and has the creation code make
// its pieces. Pieces are found afterwards by their class name, "prop_physics". The limit and room
// rules are also checked as plain functions of numbers, apart from any entity.
constexpr float DEFAULT_BURST = 3.0f;
// Differs from the groups 1 and 4 that the keys choose, so a description that kept its default can
// be told from one that a key changed.
constexpr int DEFAULT_GROUP = 7;

std::vector<BreakModelDesc_t> ReadBreaks(const std::string &text)
{
	std::vector<BreakModelDesc_t> list;
	ReadBreakBlocksFromText(list, text.c_str(), "break test", DEFAULT_BURST, DEFAULT_GROUP);
	return list;
}

// A 16-unit cube piece with a collision box.
constexpr const char *PIECE_MODEL_TEXT = "{ \"mins\" \"-8 -8 -8\" \"maxs\" \"8 8 8\" \"collision\" "
										 "\"solid { surfaceprop default mass 2 box -8 -8 -8 8 8 8 }\" }\n";

// Sets "props_break_max_pieces" for a test's length.
class CMaxPiecesSetting
{
public:
	explicit CMaxPiecesSetting(int value) { PropsBreakMaxPieces().SetValue(value); }
	// Puts back -1, which means no limit, also when a failed assertion leaves the test early.
	~CMaxPiecesSetting() { PropsBreakMaxPieces().SetValue(-1); }
	// A copy's destructor would lift the limit while the first object still stood for it.
	CMaxPiecesSetting(const CMaxPiecesSetting &) = delete;
	CMaxPiecesSetting &operator=(const CMaxPiecesSetting &) = delete;
};

class BreakPiecesTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		// The base comes first, since it sets up the game folder the models are written to.
		PropDataTest::SetUp();
		WriteModel("piece.mdl", PIECE_MODEL_TEXT);
		WriteModel("chunk_small.mdl", PIECE_MODEL_TEXT);
	}
	static int CountPieces()
	{
		int count = 0;
		// Starting from null gives the first match, and passing the last match on gives the next,
		// until null ends the walk.
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "prop_physics"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "prop_physics"))
			++count;
		return count;
	}
	static std::vector<CBaseEntity *> Pieces()
	{
		std::vector<CBaseEntity *> pieces;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "prop_physics"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "prop_physics"))
			pieces.push_back(pEntity);
		return pieces;
	}
	// Writes a box model of that name with the break blocks and precaches the
	// piece model they name.
	void WritePieceModel(const char *pszName, const std::string &breakBlocks)
	{
		LoadPropData("");
		WriteBoxModel(pszName, "", breakBlocks);
		// Done before the break, because pieces are made only from models the level has precached.
		CBaseEntity::PrecacheModel("models/piece.mdl");
	}
	// Breaks the entity where it stands, without a physics object.
	static void Break(CBaseEntity *pEntity, int maxPieces, bool ignoreLimit, const QAngle &angles = QAngle(0, 0, 0))
	{
		const Vector origin = pEntity->GetAbsOrigin();
		const Vector zero(0.0f, 0.0f, 0.0f);
		// The angles are the caller's and not the entity's own, so a test can turn the frame of
		// the pieces while the entity stays unturned.
		const BreakParams_t params{origin, angles, zero, zero, 1.0f, 0.0f, 0};
		PropBreakableCreateAll(pEntity->GetModelIndex(), nullptr, params, pEntity, maxPieces, ignoreLimit);
	}
};
} // namespace

TEST(BreakParserTest, KeysFillThePieceDescription)
{
	BreakModelDesc_t desc;
	CBreakParser parser(DEFAULT_BURST, DEFAULT_GROUP);
	// The defaults go in first: a key changes only the fields it concerns, and the rest keep what
	// was set here.
	parser.SetDefaults(&desc);
	EXPECT_FLOAT_EQ(desc.m_flFadeTime, 20.0f);
	EXPECT_FLOAT_EQ(desc.m_flHealth, 1.0f);
	EXPECT_FLOAT_EQ(desc.m_flBurstScale, DEFAULT_BURST);
	EXPECT_EQ(desc.m_nCollisionGroup, DEFAULT_GROUP);
	EXPECT_FALSE(desc.m_bRagdoll);

	// Key names match in any letter case. This one key gives the model name and also marks the
	// piece as a ragdoll; "colour" further down is unknown and changes nothing.
	parser.ParseKeyValue(&desc, "RAGDOLL", "gibs/body");
	parser.ParseKeyValue(&desc, "offset", "1 2.5 -3");
	parser.ParseKeyValue(&desc, "health", "12.5");
	parser.ParseKeyValue(&desc, "burst", "9");
	parser.ParseKeyValue(&desc, "placementbone", "spine");
	parser.ParseKeyValue(&desc, "colour", "red");
	EXPECT_EQ(desc.m_ModelName, "models/gibs/body.mdl");
	EXPECT_TRUE(desc.m_bRagdoll);
	EXPECT_EQ(desc.m_Offset, Vector(1.0f, 2.5f, -3.0f));
	EXPECT_FLOAT_EQ(desc.m_flHealth, 12.5f);
	EXPECT_FLOAT_EQ(desc.m_flBurstScale, 9.0f);
	EXPECT_EQ(desc.m_PlacementName, "spine");
	EXPECT_TRUE(desc.m_bPlacementIsBone);

	// Bone and attachment share one name field, so the later key replaces the name and clears the
	// bone flag with it.
	parser.ParseKeyValue(&desc, "placementattachment", "lid");
	EXPECT_EQ(desc.m_PlacementName, "lid");
	EXPECT_FALSE(desc.m_bPlacementIsBone);
}

TEST(BreakParserTest, ModelNamesGetTheirFolderAndExtension)
{
	struct NameCase
	{
		const char *m_pszValue;
		const char *m_pszName;
	};
	// The folder is recognised in any letter case and then kept as written, as is the extension.
	// Its slash counts: "modelsx.mdl" merely starts with the same letters and still gets "models/"
	// in front.
	const NameCase cases[] = {
		{"wood/plank01", "models/wood/plank01.mdl"},
		{"Models/x.MDL", "Models/x.MDL"},
		{"models/a", "models/a.mdl"},
		{"b.mdl", "models/b.mdl"},
		{"", "models/.mdl"},
		{"modelsx.mdl", "models/modelsx.mdl"},
	};
	for (const NameCase &c : cases)
		EXPECT_EQ(NormaliseBreakModelName(c.m_pszValue), c.m_pszName) << c.m_pszValue;
}

TEST(BreakParserTest, ALongNameIsCut)
{
	const std::string longName(600, 'p');
	BreakModelDesc_t desc;
	CBreakParser parser(0.0f, 0);
	parser.SetDefaults(&desc);
	parser.ParseKeyValue(&desc, "placementattachment", longName.c_str());
	EXPECT_EQ(desc.m_PlacementName.size(), BREAK_NAME_MAX_LENGTH);
	parser.ParseKeyValue(&desc, "model", ("models/" + longName).c_str());
	// The value is cut before the extension is added. The 7 characters of "models/" count towards
	// the limit, which leaves room for the limit minus 7 letters, and ".mdl" then makes the name
	// four characters longer than the limit.
	EXPECT_EQ(desc.m_ModelName, "models/" + std::string(BREAK_NAME_MAX_LENGTH - 7, 'p') + ".mdl");
}

TEST(BreakParserTest, BadNumbersReadAsZero)
{
	BreakModelDesc_t desc;
	CBreakParser parser(0.0f, 0);
	parser.SetDefaults(&desc);
	parser.ParseKeyValue(&desc, "health", "nan");
	parser.ParseKeyValue(&desc, "fadetime", "inf");
	// The second number is not finite and the third is absent; both read as 0 while the 4 is kept.
	parser.ParseKeyValue(&desc, "offset", "4 nan");
	EXPECT_FLOAT_EQ(desc.m_flHealth, 0.0f);
	EXPECT_FLOAT_EQ(desc.m_flFadeTime, 0.0f);
	EXPECT_EQ(desc.m_Offset, Vector(4.0f, 0.0f, 0.0f));
}

TEST_F(BreakPiecesTest, DebrisAndFadeTimeChooseTheCollisionGroup)
{
	struct GroupCase
	{
		const char *m_pszBlock;
		int m_nGroup;
		float m_flFadeTime;
	};
	// A fade time picks group 1 by being written at all, even as 0. "debris 0" picks 4 whether it
	// stands before or after the fade time, so the order of the keys does not matter. With neither
	// key the caller's default stays.
	const GroupCase cases[] = {
		{"break { model a debris 0 fadetime 5 }", 4, 5.0f},
		{"break { model a fadetime 5 }", 1, 5.0f},
		{"break { model a fadetime 5 debris 0 }", 4, 5.0f},
		{"break { model a debris 1 }", 1, 20.0f},
		{"break { model a }", DEFAULT_GROUP, 20.0f},
		{"break { model a fadetime 0 }", 1, 0.0f},
	};
	for (const GroupCase &c : cases)
	{
		const std::vector<BreakModelDesc_t> list = ReadBreaks(c.m_pszBlock);
		ASSERT_EQ(list.size(), 1u) << c.m_pszBlock;
		EXPECT_EQ(list[0].m_nCollisionGroup, c.m_nGroup) << c.m_pszBlock;
		EXPECT_FLOAT_EQ(list[0].m_flFadeTime, c.m_flFadeTime) << c.m_pszBlock;
	}
}

TEST_F(BreakPiecesTest, OnlyBreakBlocksAreReadInTheOrderWritten)
{
	// "solid" and "collisionrules" blocks are passed over, and the block name matches in any
	// letter case. The faulty third block is dropped whole without ending the reading, so "third"
	// still arrives. Offsets may be separated by commas as well as by spaces.
	const std::vector<BreakModelDesc_t> list =
		ReadBreaks("solid { box -1 -1 -1 1 1 1 } break { model first offset 0,0,8 } collisionrules { selfcollisions 0 }"
				   " BREAK { model second } break { model } break { model third }");
	ASSERT_EQ(list.size(), 3u) << "the block whose key has no value is refused";
	EXPECT_EQ(list[0].m_ModelName, "models/first.mdl");
	EXPECT_EQ(list[0].m_Offset, Vector(0.0f, 0.0f, 8.0f));
	EXPECT_EQ(list[1].m_ModelName, "models/second.mdl");
	EXPECT_EQ(list[2].m_ModelName, "models/third.mdl");
	EXPECT_TRUE(ReadBreaks("").empty());
}

TEST(BreakLimitTest, TheConsoleLimitLowersTheMaximum)
{
	struct LimitCase
	{
		int m_nRequested;
		int m_nLimit;
		bool m_bIgnore;
		int m_nMax;
	};
	// On both sides -1 means no limit. With two real numbers the lower wins: 5 against 2 gives 2,
	// and 1 against 2 stays 1. When the limit is ignored, the requested number is returned
	// unchanged.
	const LimitCase cases[] = {
		{-1, 2, false, 2}, {5, 2, false, 2}, {1, 2, false, 1}, {-1, -1, false, -1},
		{5, -1, false, 5}, {-1, 2, true, -1}, {5, 2, true, 5}, {2, 2, false, 2},
	};
	for (const LimitCase &c : cases)
		EXPECT_EQ(PropBreakableMaxPieces(c.m_nRequested, c.m_nLimit, c.m_bIgnore), c.m_nMax)
			<< c.m_nRequested << " " << c.m_nLimit << " " << c.m_bIgnore;
}

TEST(BreakLimitTest, PiecesNeedRoomBesideSixtyFourSpareEntities)
{
	struct RoomCase
	{
		int m_nEntities;
		int m_nPieces;
		bool m_bRoom;
	};
	// The edge lies between 1953 + 30 + 64 = 2047, which fits, and 1954 + 30 + 64 = 2048, which
	// does not. No pieces always fit, even at 2047 entities. The last case would overflow an int
	// if the numbers were simply added, and must still be refused.
	const RoomCase cases[] = {
		{1960, 30, false}, {1900, 30, true}, {1953, 30, true}, {1954, 30, false}, {2047, 0, true},
		{100, 2147483647, false},
	};
	for (const RoomCase &c : cases)
		EXPECT_EQ(PropBreakableHasRoom(c.m_nEntities, c.m_nPieces), c.m_bRoom) << c.m_nEntities << " " << c.m_nPieces;
}

TEST(MassEquivalentTest, TheFirstHeavierRowNamesTheMass)
{
	struct MassCase
	{
		float m_flMass;
		const char *m_pszName;
	};
	// A row's bound is not part of the row: 89 is still the adult male, and 90 already belongs to
	// the next name. A mass of 0 gets the lightest name, and 6e24 and 1e30 share the heaviest.
	const MassCase cases[] = {
		{90.0f, "refrigerator"},
		{1e30f, "really freaking heavy"},
		{89.0f, "adult male human"},
		{0.0f, "snowflake"},
		{5e-6f, "ping-pong ball"},
		{6e24f, "really freaking heavy"},
		{7000.0f, "elephant"},
	};
	for (const MassCase &c : cases)
		EXPECT_STREQ(GetMassEquivalent(c.m_flMass), c.m_pszName) << c.m_flMass;
}

TEST_F(BreakPiecesTest, ThePieceLimitCountsSkippedBlocks)
{
	// The first block names a model that was neither written nor precached, so it can give no
	// piece.
	WritePieceModel("five.mdl", "break { model nothing } break { model piece } break { model piece } "
								"break { model piece } break { model piece }");
	struct LimitCase
	{
		int m_nSetting;
		int m_nMax;
		bool m_bIgnore;
		int m_nPieces;
	};
	// A limit of 2 covers the first two blocks. The first of them is skipped, so one piece appears
	// and not two. In the same way a maximum of 3 gives two, and without a limit the four good
	// blocks all give theirs.
	const LimitCase cases[] = {
		{2, -1, false, 1},
		{2, -1, true, 4},
		{-1, -1, false, 4},
		{-1, 3, false, 2},
	};
	for (const LimitCase &c : cases)
	{
		// Lives for one round of the loop, so each case starts from no limit.
		CMaxPiecesSetting setting(c.m_nSetting);
		CPropDataTestBreakable *pEntity = SpawnBreakable("models/five.mdl");
		ASSERT_NE(pEntity, nullptr);
		// Pieces of the earlier cases are still in the world, so only the difference counts.
		const int before = CountPieces();
		Break(pEntity, c.m_nMax, c.m_bIgnore);
		EXPECT_EQ(CountPieces() - before, c.m_nPieces) << c.m_nSetting << " " << c.m_nMax << " " << c.m_bIgnore;
	}
}

TEST_F(BreakPiecesTest, TheRoomCheckCountsOnlyEntitiesTheEngineKnows)
{
	WritePieceModel("two.mdl", "break { model piece } break { model piece }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/two.mdl");
	ASSERT_NE(pEntity, nullptr);
	// Server-only entities take no edict, so they leave the engine's room
	// for pieces as it was.
	std::vector<CBaseEntity *> logic;
	// Fills the list until its total alone would leave no room. If the room check used that total
	// instead of the edicts in use, no piece would be made below.
	while (gEntList.NumberOfEntities() < MAX_EDICTS)
	{
		CBaseEntity *pRelay = CreateEntityByName("logic_relay");
		ASSERT_NE(pRelay, nullptr);
		ASSERT_EQ(pRelay->edict(), nullptr);
		logic.push_back(pRelay);
	}
	Break(pEntity, -1, false);
	EXPECT_EQ(CountPieces(), 2);
	// Taken out at once rather than marked for a later cleanup, so the overfull list does not last
	// beyond this test.
	for (CBaseEntity *pRelay : logic)
		UTIL_RemoveImmediate(pRelay);
}

TEST_F(BreakPiecesTest, PiecesArePlacedByTheirOffsetInTheBreakingObjectsFrame)
{
	// The second and third blocks name a bone and an attachment the model does not have. Their
	// offsets then fall back to the frame of the breaking object.
	WritePieceModel("placed.mdl", "break { model piece offset 8,0,0 health 7 fadetime 0 } "
								  "break { model piece offset 0,0,8 placementbone nosuchbone } "
								  "break { model piece offset 0,8,0 placementattachment nosuchattachment }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/placed.mdl", "100 0 -900");
	ASSERT_NE(pEntity, nullptr);
	Break(pEntity, -1, false, QAngle(0, 90, 0));
	const std::vector<CBaseEntity *> pieces = Pieces();
	ASSERT_EQ(pieces.size(), 3u);
	std::vector<Vector> origins;
	for (CBaseEntity *pPiece : pieces)
		origins.push_back(pPiece->GetAbsOrigin());
	// A yaw of 90 turns +x into +y and +y into -x and leaves z alone. From (100, 0, -900) the
	// offset 8,0,0 leads to (100, 8, -900), 0,0,8 to (100, 0, -892) and 0,8,0 to (92, 0, -900).
	const Vector expected[] = {Vector(100, 8, -900), Vector(100, 0, -892), Vector(92, 0, -900)};
	for (const Vector &position : expected)
	{
		// Each position is searched for among all pieces, so the order in which they were made
		// does not matter.
		const bool bFound = std::any_of(origins.begin(), origins.end(), [&position](const Vector &origin) {
			return (origin - position).Length() < 0.01f;
		});
		EXPECT_TRUE(bFound) << position.x << " " << position.y << " " << position.z;
	}
	const bool bHealth7 =
		std::any_of(pieces.begin(), pieces.end(), [](CBaseEntity *pPiece) { return pPiece->GetHealth() == 7; });
	EXPECT_TRUE(bHealth7);
}

TEST_F(BreakPiecesTest, ARagdollPieceIsSkippedWhileRagdollsCannotBeMade)
{
	// Both blocks name the same precached model, so only the ragdoll key can make the first one
	// fail. The second shows that the break goes on after it.
	WritePieceModel("body.mdl", "break { ragdoll piece } break { model piece }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/body.mdl");
	ASSERT_NE(pEntity, nullptr);
	Break(pEntity, -1, false);
	EXPECT_EQ(CountPieces(), 1);
}

TEST_F(BreakPiecesTest, WithoutBreakBlocksTheChunkSetGivesGenericChunks)
{
	LoadPropData("BreakableModels { Chunks { models/chunk_small.mdl 1 } }\n");
	WriteBoxModel("plain.mdl", "");
	struct ChunkCase
	{
		const char *m_pszSet;
		int m_nCount;
		int m_nMax;
		int m_nPieces;
	};
	// The piece count asks for chunks and the maximum caps it: 3 asked with a maximum of 2 gives
	// 2. "Metal" is not in the data loaded above, so that set gives nothing whatever the count.
	const ChunkCase cases[] = {
		{"Chunks", 3, -1, 3},
		{"Chunks", 3, 2, 2},
		{"Chunks", 0, -1, 0},
		{"Metal", 2, -1, 0},
	};
	for (const ChunkCase &c : cases)
	{
		CPropDataTestBreakable *pEntity = SpawnBreakable("models/plain.mdl");
		ASSERT_NE(pEntity, nullptr);
		pEntity->SetBreakModelSet(AllocPooledString(c.m_pszSet));
		pEntity->SetBreakPieceCount(c.m_nCount);
		const int before = CountPieces();
		Break(pEntity, c.m_nMax, false);
		EXPECT_EQ(CountPieces() - before, c.m_nPieces) << c.m_pszSet << " " << c.m_nCount << " " << c.m_nMax;
	}
}

TEST_F(BreakPiecesTest, PieceModelsArePrecachedOncePerLevel)
{
	// The two models name each other as pieces. Precaching can end only if a model that is already
	// recorded is not gone into again.
	WriteBoxModel("nested.mdl", "", "break { model piece } break { model inner }");
	WriteBoxModel("inner.mdl", "", "break { model piece } break { model nested }");
	EXPECT_EQ(PrecacheBreakPieces("models/nested.mdl"), 2);
	EXPECT_EQ(BreakModelsPrecached().FindPieceCount("models/inner.mdl"), 2);
	// 0 means recorded but without break blocks; -1, as below, means not recorded at all.
	EXPECT_EQ(BreakModelsPrecached().FindPieceCount("models/piece.mdl"), 0);
	// The cast gives both list entries the same type; without it the list of nullptr and a literal
	// would not compile.
	for (const char *pszNoName : {static_cast<const char *>(nullptr), ""})
	{
		// Made anew for each name, so the second name cannot pass on the first one's message.
		testsupport::CSpewCapture capture;
		EXPECT_EQ(PrecacheBreakPieces(pszNoName), 0);
		EXPECT_NE(capture.Text().find("Trying to precache breakable prop, but has no model name"), std::string::npos);
		EXPECT_EQ(capture.Text().find("Attempting to precache model"), std::string::npos) << capture.Text();
	}
	EXPECT_EQ(BreakModelsPrecached().FindPieceCount(""), -1) << "no name is kept";
	// The record lasts one level: after this the same model would be read and precached again.
	BreakModelsPrecached().LevelShutdownPostEntity();
	EXPECT_EQ(BreakModelsPrecached().FindPieceCount("models/nested.mdl"), -1);
}

TEST_F(BreakPiecesTest, TheSampleCrateBreaksIntoItsLidAndBottom)
{
	const std::filesystem::path game(VANTIRA_GAME_DIR);
	std::filesystem::create_directories(m_FileSystem.GameDir() / "models" / "props");
	for (const char *pszModel : {"crate_breakable.mdl", "woodchunk_large.mdl", "woodchunk_small.mdl"})
		std::filesystem::copy_file(game / "models" / "props" / pszModel,
								   m_FileSystem.GameDir() / "models" / "props" / pszModel);
	// Replaces the file in the test's own folder, whose "scripts" directory must exist by now, as
	// only "models/props" is created above.
	std::filesystem::copy_file(game / "scripts" / "propdata.txt", m_FileSystem.GameDir() / "scripts" / "propdata.txt",
							   std::filesystem::copy_options::overwrite_existing);
	// Has to follow the copy, since the data is read from the file just put in place.
	PropData().LoadPropDataFile();
	EXPECT_EQ(PrecacheBreakPieces("models/props/crate_breakable.mdl"), 2);

	CPropDataTestBreakable *pCrate = SpawnBreakable("models/props/crate_breakable.mdl", "0 0 -900");
	ASSERT_NE(pCrate, nullptr);
	// This call gives the crate its health, base name and interactions from the prop data, which
	// the next four checks read.
	EXPECT_EQ(ParseModelPropData(pCrate), PROPDATA_APPLIED);
	EXPECT_EQ(pCrate->GetHealth(), 50);
	EXPECT_STREQ(STRING(pCrate->m_BaseName), "Wooden.Medium");
	EXPECT_TRUE(pCrate->HasInteraction(INTERACTION_FIRST_IMPACT_BREAK));
	EXPECT_TRUE(pCrate->HasInteraction(INTERACTION_FLAMMABLE));

	Break(pCrate, -1, false);
	std::vector<float> heights;
	for (CBaseEntity *pPiece : Pieces())
	{
		EXPECT_STREQ(STRING(pPiece->GetModelName()), "models/props/woodchunk_large.mdl");
		heights.push_back(pPiece->GetAbsOrigin().z);
	}
	// Sorted because the order of the pieces is not fixed. The crate stands at z = -900, so the
	// two pieces lie 4 and 28 units above its origin.
	std::sort(heights.begin(), heights.end());
	ASSERT_EQ(heights.size(), 2u);
	EXPECT_NEAR(heights[0], -896.0f, 0.01f);
	EXPECT_NEAR(heights[1], -872.0f, 0.01f);
}
