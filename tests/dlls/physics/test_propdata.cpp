// Prop data: sections of "scripts/propdata.txt" and a model's "prop_data"
// block applied to a breakable entity, with their bases, result codes, map
// health, sight and walk flags, interactions, chunk sizes and chunk sets.
#include "propdatafixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/physics/propdata/propinteractions.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// This class name also appears in the warning text one of the tests expects, so the two must
// change together.
ENTITY_FACTORY(test_propdata_breakable, CPropDataTestBreakable);
// An animated entity that is not breakable.
ENTITY_FACTORY(test_propdata_plain, CBaseAnimating);

namespace
{
// X builds on Y and overrides its health and bullet scale but not its club scale, which lets a
// test see which section a value came from. Static carries "allowstatic", Wood has its own fire
// interaction and chunk set, and BreakableModels lists the chunk sets with three models and with
// one.
constexpr const char *CHAIN_DATA = "Y { health 10 dmg.bullets 2 dmg.club 3 explosive_radius 64 }\n"
								   "X { base Y health 20 dmg.bullets 4 }\n"
								   "Static { health 5 allowstatic 1 }\n"
								   "Wood { health 15 breakable_model WoodChunks breakable_count 3 "
								   "fire_interactions { flammable yes } }\n"
								   "BreakableModels { WoodChunks { models/a.mdl 1 models/b.mdl 1 models/c.mdl 1 } "
								   "Stone { models/s.mdl 1 } }\n";

// A section tree read from text, destroyed with the holder.
class CSectionText
{
public:
	// The tree is created by the member's initializer before this body runs, so the text can be
	// loaded straight into it.
	explicit CSectionText(const char *pszText)
	{
		m_pTree->LoadFromBuffer("section", pszText);
	}
	// KeyValues trees are freed through their own Destroy, not with delete.
	~CSectionText() { m_pTree->Destroy(); }
	// A copy would hold the same tree and destroy it a second time, so copying is ruled out.
	CSectionText(const CSectionText &) = delete;
	CSectionText &operator=(const CSectionText &) = delete;
	// The holder keeps ownership, so the pointer is good only as long as the holder lives.
	KeyValues *Get() const { return m_pTree; }

private:
	KeyValues *m_pTree = new KeyValues("");
};
} // namespace

TEST_F(PropDataTest, ABaseChainIsAppliedDeepestFirstAndTheModelsOwnKeysLast)
{
	LoadPropData(CHAIN_DATA);
	// Health is given three times along the chain: 10 by Y, 20 by X and 50 by the model. Applied
	// in that order, each overwrites the one before.
	WriteBoxModel("chain.mdl", "prop_data { base X health 50 }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/chain.mdl");
	ASSERT_NE(pEntity, nullptr);

	EXPECT_EQ(ParseModelPropData(pEntity), PROPDATA_APPLIED);
	EXPECT_EQ(pEntity->GetHealth(), 50) << "the model's own health comes last";
	// Y sets 2 first and X replaces it with 4. The other order would end at 2.
	EXPECT_FLOAT_EQ(pEntity->m_flBulletScale, 4.0f) << "X over Y";
	EXPECT_FLOAT_EQ(pEntity->m_flClubScale, 3.0f) << "from Y, which X leaves alone";
	EXPECT_FLOAT_EQ(pEntity->m_flExplosionRadius, 64.0f);
	EXPECT_STREQ(STRING(pEntity->m_BaseName), "X") << "the base the model names is the one recorded";
}

TEST_F(PropDataTest, ResultCodesTellDataFoundStaticMissingAndBad)
{
	LoadPropData(CHAIN_DATA);
	struct ResultCase
	{
		const char *m_pszModel;
		const char *m_pszKeyValues;
		int m_nResult;
	};
	// "allowstatic" counts whether it stands in the model's block or in the base. A block that is
	// empty still counts as applied, while other blocks without "prop_data", or no text, give
	// none. A base that does not exist makes the whole result bad, even with valid keys beside it.
	const ResultCase cases[] = {
		{"plain.mdl", "prop_data { health 5 }", PROPDATA_APPLIED},
		{"own_static.mdl", "prop_data { health 5 allowstatic 1 }", PROPDATA_APPLIED_ALLOW_STATIC},
		{"base_static.mdl", "prop_data { base Static }", PROPDATA_APPLIED_ALLOW_STATIC},
		{"empty_block.mdl", "prop_data { }", PROPDATA_APPLIED},
		{"no_block.mdl", "physgun_interactions { onlaunch spin_zaxis }", PROPDATA_NONE},
		{"no_text.mdl", "", PROPDATA_NONE},
		{"missing_base.mdl", "prop_data { base Nowhere health 5 }", PROPDATA_BAD},
	};
	for (const ResultCase &c : cases)
	{
		WriteBoxModel(c.m_pszModel, c.m_pszKeyValues);
		CPropDataTestBreakable *pEntity = SpawnBreakable(std::string("models/") + c.m_pszModel);
		ASSERT_NE(pEntity, nullptr) << c.m_pszModel;
		EXPECT_EQ(ParseModelPropData(pEntity), c.m_nResult) << c.m_pszModel;
	}
}

TEST_F(PropDataTest, AnUnknownBaseIsReportedAndAppliesNothingOfTheModelsBlock)
{
	LoadPropData(CHAIN_DATA);
	// The health of 5 is valid by itself, so the 0 checked at the end shows that a failed base
	// stops the model's own keys too.
	WriteBoxModel("lost.mdl", "prop_data { base Nowhere health 5 }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/lost.mdl");
	ASSERT_NE(pEntity, nullptr);
	testsupport::CSpewCapture capture;
	EXPECT_EQ(ParseModelPropData(pEntity), PROPDATA_BAD);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("test_propdata_breakable 'models/lost.mdl' has a base specified as "
												"'Nowhere', but there is no matching entry in propdata.txt."),
			  std::string::npos)
		<< capture.Text();
	EXPECT_EQ(pEntity->GetHealth(), 0);
}

TEST_F(PropDataTest, WithoutTheDataFileABaseGivesNoData)
{
	// No data file has been written in this test, so the load finds nothing and the prop data
	// stays unloaded.
	PropData().LoadPropDataFile();
	ASSERT_FALSE(PropData().IsLoaded());
	WriteBoxModel("based.mdl", "prop_data { base X health 5 }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/based.mdl");
	ASSERT_NE(pEntity, nullptr);
	// A base that cannot be looked up because nothing is loaded gives "none". With the file
	// loaded, an unknown base gives "bad" instead.
	EXPECT_EQ(ParseModelPropData(pEntity), PROPDATA_NONE);
	EXPECT_EQ(PropData().PickBreakableChunkModel("Wood", -1), nullptr);
}

TEST_F(PropDataTest, OverrideClassesKeepTheirMapHealthAndExplosion)
{
	LoadPropData(CHAIN_DATA);
	WriteBoxModel("healthy.mdl", "prop_data { health 50 explosive_damage 30 }");
	struct HealthCase
	{
		const char *m_pszClassName;
		int m_nHealth;
		float m_flExplosionDamage;
	};
	// The plain breakable takes 50 and 30 from the model. The two override classes keep the health
	// of 7 set below and an explosion damage of 0, yet the result is still "applied".
	const HealthCase cases[] = {
		{"test_propdata_breakable", 50, 30.0f},
		{"prop_physics_override", 7, 0.0f},
		{"prop_dynamic_override", 7, 0.0f},
	};
	for (const HealthCase &c : cases)
	{
		CPropDataTestBreakable *pEntity = SpawnBreakable("models/healthy.mdl");
		ASSERT_NE(pEntity, nullptr);
		// Renaming after the spawn lets one test class play all three; the class name is what the
		// parser goes by here.
		pEntity->SetClassname(c.m_pszClassName);
		pEntity->SetHealth(7);
		EXPECT_EQ(ParseModelPropData(pEntity), PROPDATA_APPLIED) << c.m_pszClassName;
		EXPECT_EQ(pEntity->GetHealth(), c.m_nHealth) << c.m_pszClassName;
		EXPECT_FLOAT_EQ(pEntity->m_flExplosionDamage, c.m_flExplosionDamage) << c.m_pszClassName;
	}
}

TEST_F(PropDataTest, HealthClearsTheNoPhysicsDamageFlag)
{
	LoadPropData(CHAIN_DATA);
	struct FlagCase
	{
		const char *m_pszSection;
		bool m_bFlagKept;
	};
	// Health above 0 clears the flag; a given health of 0 leaves it set.
	const FlagCase cases[] = {
		{"prop_data { health 5 }", false},
		{"prop_data { health 0 }", true},
	};
	for (const FlagCase &c : cases)
	{
		// Spawned without a model, so the section built from text below is the one source of prop
		// data.
		CPropDataTestBreakable *pEntity = SpawnBreakable("");
		ASSERT_NE(pEntity, nullptr);
		pEntity->AddSpawnFlags(2);
		CSectionText section(c.m_pszSection);
		PropData().ApplyPropSection(pEntity, section.Get(), section.Get());
		EXPECT_EQ(pEntity->HasSpawnFlags(2), c.m_bFlagKept) << c.m_pszSection;
	}
}

TEST_F(PropDataTest, SightAndWalkFlagsAreSetOnlyWhenGiven)
{
	LoadPropData(CHAIN_DATA);
	struct FlagCase
	{
		const char *m_pszSection;
		// Records the calls made to each setter, so an empty list means the setter was not called,
		// which differs from a call with false.
		std::vector<bool> m_BlocksLOS;
		std::vector<bool> m_AIWalkable;
	};
	// 0.5 counts as false, so the value is cut to a whole number and not merely compared with 0.
	// 1e30 and -1e30 do not fit an int and must still count as true.
	const FlagCase cases[] = {
		{"prop_data { blockLOS 0 }", {false}, {}},
		{"prop_data { blockLOS 1 AIWalkable 0.5 }", {true}, {false}},
		{"prop_data { AIWalkable 2 }", {}, {true}},
		{"prop_data { blockLOS 1e30 AIWalkable -1e30 }", {true}, {true}},
		{"prop_data { health 5 }", {}, {}},
	};
	for (const FlagCase &c : cases)
	{
		CPropDataTestBreakable *pEntity = SpawnBreakable("");
		ASSERT_NE(pEntity, nullptr);
		CSectionText section(c.m_pszSection);
		PropData().ApplyPropSection(pEntity, section.Get(), section.Get());
		EXPECT_EQ(pEntity->m_BlocksLOSCalls, c.m_BlocksLOS) << c.m_pszSection;
		EXPECT_EQ(pEntity->m_AIWalkableCalls, c.m_AIWalkable) << c.m_pszSection;
	}
}

TEST_F(PropDataTest, DamageTableAndChunkSetAreClearedByAnEmptyText)
{
	LoadPropData(CHAIN_DATA);
	CPropDataTestBreakable *pEntity = SpawnBreakable("");
	ASSERT_NE(pEntity, nullptr);
	CSectionText named("prop_data { damage_table player breakable_model WoodChunks physicsmode 2 }");
	PropData().ApplyPropSection(pEntity, named.Get(), named.Get());
	EXPECT_STREQ(STRING(pEntity->m_DamageTable), "player");
	EXPECT_STREQ(STRING(pEntity->m_BreakModelSet), "WoodChunks");
	EXPECT_EQ(pEntity->m_nPhysicsMode, 2);

	// An empty text is a value and clears the name, while a key that is left out changes nothing,
	// as the physics mode shows.
	CSectionText cleared("prop_data { damage_table \"\" breakable_model \"\" }");
	PropData().ApplyPropSection(pEntity, cleared.Get(), cleared.Get());
	EXPECT_EQ(pEntity->m_DamageTable, STRING_NONE);
	EXPECT_EQ(pEntity->m_BreakModelSet, STRING_NONE);
	EXPECT_EQ(pEntity->m_nPhysicsMode, 2) << "left out, the mode stays";
}

TEST_F(PropDataTest, InteractionsComeFromTheModelsBlocksOrTheSectionsOwn)
{
	LoadPropData(CHAIN_DATA);
	struct InteractionCase
	{
		const char *m_pszModel;
		const char *m_pszKeyValues;
		std::set<int> m_Interactions;
	};
	// The second case has no interaction block in the model, so the flammable one comes from the
	// Wood section. In the third, an unknown value is ignored without spoiling the valid entry
	// after it. In the last, "flammable no" sets nothing.
	const InteractionCase cases[] = {
		{"paint.mdl",
		 "prop_data { health 5 } physgun_interactions { onfirstimpact PaintSplat onlaunch spin_none } "
		 "fire_interactions { ignite halfhealth }",
		 {INTERACTION_FIRST_IMPACT_PAINT, INTERACTION_LAUNCH_NO_SPIN, INTERACTION_IGNITE_HALF_HEALTH}},
		{"wood.mdl", "prop_data { base Wood }", {INTERACTION_FLAMMABLE}},
		{"wrong.mdl", "prop_data { health 5 } physgun_interactions { onfirstimpact shatter damage none }",
		 {INTERACTION_NO_DAMAGE}},
		{"none.mdl", "prop_data { health 5 } fire_interactions { flammable no }", {}},
	};
	for (const InteractionCase &c : cases)
	{
		WriteBoxModel(c.m_pszModel, c.m_pszKeyValues);
		CPropDataTestBreakable *pEntity = SpawnBreakable(std::string("models/") + c.m_pszModel);
		ASSERT_NE(pEntity, nullptr);
		ParseModelPropData(pEntity);
		std::set<int> interactions;
		// Goes through the whole range of interactions, so one that was set by mistake fails the
		// comparison as well as one that is missing.
		for (int i = 0; i < PROP_INTERACTION_COUNT; ++i)
		{
			if (pEntity->HasInteraction(i))
				interactions.insert(i);
		}
		EXPECT_EQ(interactions, c.m_Interactions) << c.m_pszModel;
	}
}

TEST_F(PropDataTest, TheLargestChunkIndexFollowsTheBoxWithoutItsThinnestSide)
{
	LoadPropData(CHAIN_DATA);
	struct SizeCase
	{
		Vector m_Size;
		int m_nMaxIndex;
	};
	// The results fit the product of the two larger sides divided by 1024 and cut to a whole
	// number. 64 * 64 = 4096 gives 4 and 32 * 64 = 2048 gives 2, while 20 * 40 = 800 gives 0
	// whichever side is the thin one. An empty box gives 0.
	const SizeCase cases[] = {
		{Vector(10, 20, 40), 0},
		{Vector(64, 64, 64), 4},
		{Vector(40, 20, 10), 0},
		{Vector(32, 64, 2), 2},
		{Vector(0, 0, 0), 0},
	};
	for (const SizeCase &c : cases)
	{
		CPropDataTestBreakable *pEntity = SpawnBreakable("");
		ASSERT_NE(pEntity, nullptr);
		// The bounds must be set before the section is applied, because the index is worked out
		// during that call.
		pEntity->SetCollisionBounds(Vector(0, 0, 0), c.m_Size);
		CSectionText section("prop_data { health 5 }");
		PropData().ApplyPropSection(pEntity, section.Get(), section.Get());
		EXPECT_EQ(pEntity->m_nMaxBreakPieceSize, c.m_nMaxIndex)
			<< c.m_Size.x << " x " << c.m_Size.y << " x " << c.m_Size.z;
	}
}

TEST_F(PropDataTest, ASmallObjectOnlyUsesTheFirstModelOfItsChunkSet)
{
	LoadPropData(CHAIN_DATA);
	// The name matches a set by its beginning, so "Wood" finds WoodChunks. An index limit of 0
	// leaves just the first model, and the repeats would expose a random pick.
	for (int i = 0; i < 20; ++i)
		EXPECT_STREQ(PropData().PickBreakableChunkModel("Wood", 0), "models/a.mdl");
	std::set<std::string> picked;
	// -1 sets no limit, so all three models can come up. With 200 picks, the chance of missing one
	// by bad luck is negligible.
	for (int i = 0; i < 200; ++i)
		picked.insert(PropData().PickBreakableChunkModel("WoodChunks", -1));
	EXPECT_EQ(picked, (std::set<std::string>{"models/a.mdl", "models/b.mdl", "models/c.mdl"}));
	// A limit beyond the end of the set is harmless: Stone has one model, and that is the one
	// returned.
	EXPECT_STREQ(PropData().PickBreakableChunkModel("Stone", 9), "models/s.mdl");
	EXPECT_EQ(PropData().PickBreakableChunkModel("Metal", -1), nullptr);
	EXPECT_EQ(PropData().PickBreakableChunkModel("wood", -1), nullptr) << "the prefix is compared with its case";
}

TEST_F(PropDataTest, AnEmptyChunkSetGivesNoModelThoughALaterSetMatches)
{
	LoadPropData("BreakableModels { Glass { } GlassShards { models/g.mdl 1 } }\n");
	// "Glass" fits both names, and the search stops at the first match even though that set is
	// empty.
	EXPECT_EQ(PropData().PickBreakableChunkModel("Glass", -1), nullptr);
	// "GlassS" is longer than "Glass" and so does not match it, which leaves GlassShards.
	EXPECT_STREQ(PropData().PickBreakableChunkModel("GlassS", -1), "models/g.mdl");
}

TEST_F(PropDataTest, ABaseChainThatMeetsASectionAgainStopsWithAWarning)
{
	// The chain runs A, B, C and back to A. Without a check on the sections already visited it
	// would not end.
	LoadPropData("A { base B health 1 }\nB { base C }\nC { base A }\n");
	WriteBoxModel("loop.mdl", "prop_data { base A }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/loop.mdl");
	ASSERT_NE(pEntity, nullptr);
	testsupport::CSpewCapture capture;
	EXPECT_EQ(ParseModelPropData(pEntity), PROPDATA_BAD);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("the prop data base 'A' names a section of its own base chain"),
			  std::string::npos)
		<< capture.Text();
}

TEST_F(PropDataTest, ABaseChainDeeperThanSixteenStopsWithAWarning)
{
	struct DepthCase
	{
		int m_nSections;
		int m_nResult;
	};
	// 16 sections, S0 to S15, are the deepest chain that is accepted; one more makes the result
	// bad.
	const DepthCase cases[] = {{16, PROPDATA_APPLIED}, {17, PROPDATA_BAD}};
	for (const DepthCase &c : cases)
	{
		std::string data;
		for (int i = 0; i < c.m_nSections; ++i)
		{
			// Each section writes its own number as the club scale, so the value left at the end
			// names the section applied last.
			data += "S" + std::to_string(i) + " { dmg.club " + std::to_string(i) + " ";
			// The last section gets no base, since it would name a section that does not exist and
			// fail for a different reason.
			if (i + 1 < c.m_nSections)
				data += "base S" + std::to_string(i + 1);
			data += " }\n";
		}
		LoadPropData(data.c_str());
		WriteBoxModel("deep.mdl", "prop_data { base S0 }");
		CPropDataTestBreakable *pEntity = SpawnBreakable("models/deep.mdl");
		ASSERT_NE(pEntity, nullptr);
		testsupport::CSpewCapture capture;
		EXPECT_EQ(ParseModelPropData(pEntity), c.m_nResult) << c.m_nSections;
		const bool bWarned = capture.TextOf(SPEW_WARNING).find("lies deeper than 16 bases") != std::string::npos;
		// The warning must appear exactly when the result is bad, so a bad result from some other
		// cause would not pass.
		EXPECT_EQ(bWarned, c.m_nResult == PROPDATA_BAD) << capture.Text();
		if (c.m_nResult == PROPDATA_APPLIED)
		{
			// S15 is applied first with 15 and the rest follow down to S0, whose 0 overwrites
			// them. This holds just for the accepted chain.
			EXPECT_FLOAT_EQ(pEntity->m_flClubScale, 0.0f) << "S0 is applied last";
		}
	}
}

TEST_F(PropDataTest, AnEntityWithoutTheInterfaceTakesNoPropData)
{
	LoadPropData(CHAIN_DATA);
	CBaseEntity *pEntity = Spawn("test_propdata_plain", {});
	ASSERT_NE(pEntity, nullptr);
	CSectionText section("prop_data { health 5 }");
	// Both ways in, by section and by base name, have to refuse such an entity. X exists in the
	// loaded data, so the refusal is not down to a missing base.
	EXPECT_EQ(PropData().ApplyPropSection(pEntity, section.Get(), section.Get()), PROPDATA_BAD);
	EXPECT_EQ(PropData().ApplyBaseSection(pEntity, "X"), PROPDATA_BAD);
}

TEST_F(PropDataTest, TheSampleDataFileGivesTheWoodenCrateItsValues)
{
	// Copies the game's real data file into the test's own game directory, where the loader looks.
	// The copy throws if the source is missing or a file is already there, which fails the test.
	std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "scripts" / "propdata.txt",
							   m_FileSystem.GameDir() / "scripts" / "propdata.txt");
	PropData().LoadPropDataFile();
	ASSERT_TRUE(PropData().IsLoaded());
	WriteBoxModel("crate.mdl", "prop_data { base Wooden.Medium }");
	CPropDataTestBreakable *pEntity = SpawnBreakable("models/crate.mdl");
	ASSERT_NE(pEntity, nullptr);
	EXPECT_EQ(ParseModelPropData(pEntity), PROPDATA_APPLIED);
	// These values are tied to the Wooden.Medium section of the sample file, so changing that
	// section means changing them here.
	EXPECT_EQ(pEntity->GetHealth(), 40);
	EXPECT_EQ(pEntity->m_nBreakPieceCount, 5);
	EXPECT_STREQ(STRING(pEntity->m_BreakModelSet), "WoodChunks");
	EXPECT_TRUE(pEntity->HasInteraction(INTERACTION_FLAMMABLE));
	EXPECT_NE(PropData().PickBreakableChunkModel("WoodChunks", -1), nullptr);
}
