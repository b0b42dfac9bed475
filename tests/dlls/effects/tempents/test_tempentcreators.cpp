// The creators' own rules, read back from what the engine was handed: beam
// entity packing, ring widths, spline filling, counts and defaults, the
// explosion's normal, field order, footprint normalising, the shatter's
// defaults and the named effect's record and name index.
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/entities/tempentcapture.h"
#include "support/slotsfilter.h"
#include "support/tempentityvalues.h"
#include "support/testsupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
using Values = std::map<std::string, std::string>;

// Calls creator functions with chosen arguments and reads back the field values that reached the
// log, as text keyed by field name. SentBy hands the shared filter to an action, expects exactly
// one new log entry and parses it into a map. The checks look fields up with at(), which throws
// when a field was not sent. Tests that cover several sends or a warning read the log or a capture
// directly, and the full-table test swaps the global name table and puts it back.
class TempEntCreatorTest : public EffectsPlayerTest
{
protected:
	// The values of the one temporary entity the action sends.
	template <class Action> Values SentBy(Action action)
	{
		const size_t before = Log().size();
		action(m_Filter);
		EXPECT_EQ(Log().size(), before + 1);
		// When nothing was sent the map is empty, so the caller's at() throws instead of reading
		// the values of an older entry.
		return Log().size() > before ? testsupport::TempEntityValues(Log().back().m_Values) : Values();
	}

	// Names slot 1 directly, so these tests need not add any players.
	CSlotsFilter m_Filter{{1}};
};

TEST_F(TempEntCreatorTest, BeamEntitiesArePackedWithAttachmentOne)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nEntity;
		bool m_bEntPoint;
		const char *m_pszSent;
	};
	// Attachment one is the bit 4096 above a 12-bit entity index, so entity 5 goes as 4096 + 5 =
	// 4101. 0x1234 already has that bit set over the index 0x234, so it stays 4660. Entity 0
	// differs by creator: from an entity to a point it stays 0, between entities it still gets the
	// attachment and goes as 4096.
	const Case cases[] = {
		{"entity to point, 0", 0, true, "0"},
		{"entity to point, 5", 5, true, "4101"},
		{"entity to point, 0x1234", 0x1234, true, "4660"},
		{"between entities, 0", 0, false, "4096"},
		{"between entities, 5", 5, false, "4101"},
	};
	for (const Case &c : cases)
	{
		const Values values = SentBy([&](IRecipientFilter &filter) {
			if (c.m_bEntPoint)
				TempEntBeamEntPoint(filter, 0.0f, c.m_nEntity, nullptr, 0, nullptr, 1, 2, 0, 10, 1.0f, 2.0f, 2.0f, 0,
									0.0f, 255, 0, 0, 255, 1);
			else
				TempEntBeamEnts(filter, 0.0f, c.m_nEntity, c.m_nEntity, 1, 2, 0, 10, 1.0f, 2.0f, 2.0f, 0, 0.0f, 255, 0,
								0, 255, 1);
		});
		EXPECT_EQ(values.at("m_nStartEntity"), c.m_pszSent) << c.m_pszWhat;
		if (c.m_bEntPoint)
		{
			EXPECT_EQ(values.at("m_vecStartPoint"), "(0 0 0)") << "a null point sends the zero vector";
		}
	}
}

TEST_F(TempEntCreatorTest, TheRingIgnoresItsEndWidthAndHasNoFade)
{
	const Values values = SentBy([](IRecipientFilter &filter) {
		TempEntBeamRing(filter, 0.0f, 1, 2, 3, 4, 0, 10, 2.0f, 8.0f, 99, 1.0f, 255, 255, 0, 127, 5, 0x8);
	});
	// The two widths are compared with each other and not with a number, so the check holds
	// whatever rounding the network encoding applies.
	EXPECT_EQ(values.at("m_fEndWidth"), values.at("m_fWidth"));
	EXPECT_EQ(values.at("m_nFadeLength"), "0");
	EXPECT_EQ(values.at("m_nFlags"), "8");
	// Unlike the packed beams, entity 1 goes as 1 here and not as 4097.
	EXPECT_EQ(values.at("m_nStartEntity"), "1") << "11 bits: the index without the attachment";
}

TEST_F(TempEntCreatorTest, ASplineIsFilledWithZeroPointsAndALongOneIsCutWithAWarning)
{
	const Vector three[] = {Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9)};
	Values values = SentBy([&](IRecipientFilter &filter) { TempEntBeamSpline(filter, 0.0f, 3, three); });
	EXPECT_EQ(values.at("m_nPoints"), "3");

	// Four points more than a spline can carry. The send still happens, with the point count
	// lowered from 20 to 16, and the warning names both numbers.
	std::vector<Vector> twenty(20, Vector(16, 16, 16));
	testsupport::CSpewCapture capture;
	const size_t before = Log().size();
	TempEntBeamSpline(m_Filter, 0.0f, 20, twenty.data());
	ASSERT_EQ(Log().size(), before + 1);
	EXPECT_NE(capture.Text().find("BeamSpline: 20 points given, only the first 16 are sent"), std::string::npos);
	values = testsupport::TempEntityValues(Log().back().m_Values);
	EXPECT_EQ(values.at("m_nPoints"), "16");
}

TEST_F(TempEntCreatorTest, TheBubbleTrailCountStopsAt255AndTheBubblesCountDoesNot)
{
	// 300 comes out as 255, the largest value of eight bits, and does not wrap round to 300 - 256
	// = 44.
	Values values = SentBy([](IRecipientFilter &filter) {
		TempEntBubbleTrail(filter, 0.0f, Vector(0, 0, 0), Vector(8, 8, 8), 0.0f, 1, 300, 8.0f);
	});
	EXPECT_EQ(values.at("m_nCount"), "255");
	values = SentBy([](IRecipientFilter &filter) {
		TempEntBubbles(filter, 0.0f, Vector(0, 0, 0), Vector(8, 8, 8), 0.0f, 1, 200, 8.0f);
	});
	EXPECT_EQ(values.at("m_nCount"), "200");
}

TEST_F(TempEntCreatorTest, AnExplosionWithoutANormalPointsUpAndIsConcrete)
{
	const Vector side(1, 0, 0);
	// The null after a given normal matters: the explosion kind is one object used for every send,
	// so a normal kept from the second call would show in the third as (1 0 0).
	const Vector *normals[] = {nullptr, &side, nullptr};
	const char *expected[] = {"(0 0 1)", "(1 0 0)", "(0 0 1)"};
	for (int i = 0; i < 3; ++i)
	{
		const Values values = SentBy([&](IRecipientFilter &filter) {
			TempEntExplosion(filter, 0.0f, Vector(0, 0, 0), 1, 1.0f, 15, 0, 10, 10, normals[i]);
		});
		EXPECT_EQ(values.at("m_vecNormal"), expected[i]) << i;
		EXPECT_EQ(values.at("m_chMaterialType"), "67") << "'C'";
	}
}

TEST_F(TempEntCreatorTest, FieldsGoWhereTheirPartsSay)
{
	Values values = SentBy([](IRecipientFilter &filter) {
		// Life and scale are neighbouring floats, so a swap would compile unnoticed. It would move
		// each value by 1.5, far beyond the tolerance of 0.11 that is left for rounding.
		TempEntGlowSprite(filter, 0.0f, Vector(0, 0, 0), 1, 2.0f, 0.5f, 200);
	});
	EXPECT_NEAR(std::stof(values.at("m_fLife")), 2.0f, 0.11f) << "life before scale";
	EXPECT_NEAR(std::stof(values.at("m_fScale")), 0.5f, 0.11f);

	values = SentBy([](IRecipientFilter &filter) {
		TempEntFootprintDecal(filter, 0.0f, Vector(0, 0, 0), Vector(0, 3, 4), 0, 1, 'D');
	});
	// x starts at 1, away from the 0 expected of it, so a value that was not read could not pass.
	float x = 1.0f, y = 0.0f, z = 0.0f;
	ASSERT_EQ(sscanf(values.at("m_vecDirection").c_str(), "(%f %f %f)", &x, &y, &z), 3);
	// The direction (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). In steps of 1/32 the 0.6 can
	// only arrive as 19/32 = 0.59375 or 20/32 = 0.625, and both lie within one step of it.
	constexpr float COORD_STEP = 1.0f / 32.0f;
	EXPECT_NEAR(x, 0.0f, COORD_STEP);
	EXPECT_NEAR(y, 0.6f, COORD_STEP) << "(0, 3, 4) normalised";
	EXPECT_NEAR(z, 0.8f, COORD_STEP);

	values = SentBy([](IRecipientFilter &filter) {
		TempEntPhysicsProp(filter, 0.0f, 9, Vector(1, 2, 3), QAngle(0, 0, 0), Vector(0, 0, 0), 1);
	});
	EXPECT_EQ(values.at("m_nModelIndex"), "9") << "the model index comes first";
	EXPECT_EQ(values.at("m_vecOrigin"), "(1 2 3)");

	values = SentBy([](IRecipientFilter &filter) {
		// A null direction becomes the zero vector here, whereas the explosion's null normal
		// becomes straight up.
		TempEntSparks(filter, 0.0f, Vector(1, 1, 1), 2, 3, nullptr);
	});
	EXPECT_EQ(values.at("m_vecDir"), "(0 0 0)");
	EXPECT_EQ(values.at("m_vecOrigin"), "(1 1 1)") << "through the particle-system base";
}

TEST_F(TempEntCreatorTest, TheImpactAndTheShatterSendTheirDefaultsUntilFilled)
{
	const Values values = SentBy([](IRecipientFilter &filter) { TempEntImpact(filter, 0.0f); });
	EXPECT_EQ(values.at("m_iType"), "0");
	for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind; pKind = pKind->GetNext())
	{
		if (std::string(pKind->GetName()) != "Surface Shatter")
			continue;
		// Create sends the values the kind holds at the moment. No field is set beforehand, so its
		// defaults arrive.
		const Values shatter = SentBy([&](IRecipientFilter &filter) { pKind->Create(filter, 0.0f); });
		EXPECT_EQ(shatter.at("m_flWidth"), "16");
		EXPECT_EQ(shatter.at("m_flHeight"), "16");
		EXPECT_EQ(shatter.at("m_flShardSize"), "3");
		for (const char *pszColour : {"m_uchFrontColor[0]", "m_uchFrontColor[1]", "m_uchFrontColor[2]",
									  "m_uchBackColor[0]", "m_uchBackColor[1]", "m_uchBackColor[2]"})
			EXPECT_EQ(shatter.at(pszColour), "255") << pszColour;
	}
}

TEST_F(TempEntCreatorTest, ANamedEffectArrivesWithItsRecordAndOneIndexPerName)
{
	// Must exist before the first dispatch: it gives the names a table to be indexed in, and it
	// lists the effects that were sent.
	CTempEntCapture capture;
	CEffectData data;
	data.m_nSurfaceProp = 0;
	Values values = SentBy([&](IRecipientFilter &filter) {
		TempEntDispatchEffect(filter, 0.0f, Vector(0, 0, 0), "TestEffectA", data);
	});
	EXPECT_EQ(values.at("m_EffectData.m_flScale"), "1");
	EXPECT_EQ(values.at("m_EffectData.m_nSurfaceProp"), "1") << "0 goes as 1";
	EXPECT_EQ(values.at("m_EffectData.m_fFlags"), "0");
	EXPECT_EQ(values.at("m_EffectData.m_nEntIndex"), "0");
	// The index is only compared with later ones, since its number depends on what the table
	// already holds.
	const std::string firstIndex = values.at("m_EffectData.m_iEffectName");

	// A surface property is sent one higher than it is held, so that -1, meaning none, goes as 0
	// and needs no negative number. The rest of the record stays as it was.
	data.m_nSurfaceProp = -1;
	values = SentBy([&](IRecipientFilter &filter) {
		TempEntDispatchEffect(filter, 0.0f, Vector(0, 0, 0), "TestEffectA", data);
	});
	EXPECT_EQ(values.at("m_EffectData.m_nSurfaceProp"), "0") << "none goes as 0";
	EXPECT_EQ(values.at("m_EffectData.m_iEffectName"), firstIndex) << "the same name, the same index";

	ASSERT_EQ(capture.Effects().size(), 2u);
	EXPECT_EQ(capture.Effects()[0].m_strName, "TestEffectA");
	values = SentBy([&](IRecipientFilter &filter) {
		TempEntDispatchEffect(filter, 0.0f, Vector(0, 0, 0), "TestEffectB", data);
	});
	EXPECT_NE(values.at("m_EffectData.m_iEffectName"), firstIndex);
}

TEST_F(TempEntCreatorTest, AFullNameTableWarnsOnceAndDropsNewNames)
{
	CTempEntCapture capture;
	int tick = 0;
	// Four entries at most: Fill0 to Fill3 take them, and Fill4 to Fill6 are dropped with one
	// warning between them. Fill1 is then sent again by its existing index, which makes 4 + 1 = 5
	// effects.
	CNetworkStringTable smallTable(0, "EffectDispatch", 4, &tick);
	IQStringTable *pLevelTable = g_pEffectDispatchTable;
	SetEffectDispatchTable(&smallTable);
	CEffectData data;
	testsupport::CSpewCapture spew;
	for (int name = 0; name < 7; ++name)
		TempEntDispatchEffect(m_Filter, 0.0f, Vector(0, 0, 0), ("Fill" + std::to_string(name)).c_str(), data);
	TempEntDispatchEffect(m_Filter, 0.0f, Vector(0, 0, 0), "Fill1", data);
	// Put back before the first ASSERT, which leaves the test when it fails: the global pointer
	// would otherwise still name the local table after its end.
	SetEffectDispatchTable(pLevelTable);
	ASSERT_EQ(capture.Effects().size(), 5u) << "four names, then a known one";
	EXPECT_EQ(capture.Effects().back().m_strName, "Fill1");
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "no room for the effect name"), 1) << "said once";
}
} // namespace
