// The fixed properties of a model (surface property, mass, key-value texts of
// its sequences) and the choice of an attachment by part of its name.
#include "studioimagepatch.h"

#include "game_shared/studio/studiomodelproperties.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "qstdlib/random.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Sequence 0 carries a key-value text, sequence 1 none.
CStudioImage BuildPropertied()
{
	CStudioImageBuilder builder("propertied");
	builder.AddBone("root", -1);
	const int nAnim = builder.AddAnimation("still", 1);
	builder.AddSequence("talk", {nAnim});
	builder.AddSequence("idle", {nAnim});
	CStudioImage image = builder.Build();
	const std::string keyValues = "gesture { tags { start 2 } }";
	// The value returned goes into the header unchanged, so it counts from the start of the image.
	const int nSurfaceProp = AppendStudioText(image, "metal_box");
	const int nKeyValues = AppendStudioText(image, keyValues);
	StudioHeader_t &header = image.Header();
	header.m_nSurfacePropNameOffset = nSurfaceProp;
	header.m_flMass = 42.5f;
	StudioSequence_t &talk = Writable(header.OwnSequenceDesc(0));
	// A sequence finds its text by an offset from its own record, not from the start of the image,
	// so the position of the record is taken off first.
	talk.m_nKeyValueOffset = nKeyValues - StudioRecordPosition(image, &talk);
	// The size counts the closing zero as well: the text has 28 characters, so 29 is stored.
	talk.m_nKeyValueSize = static_cast<int>(keyValues.size()) + 1;
	return image;
}

CStudioImage BuildArmed()
{
	CStudioImageBuilder builder("armed");
	builder.AddBone("root", -1);
	// Attachments are numbered in the order they are added, and the expected sets rely on it: 0
	// and 1 are the lower-case muzzles, 2 is the one with a capital M and 3 matches none of the
	// texts tried.
	builder.AddAttachment("muzzle_left", 0);
	builder.AddAttachment("muzzle_right", 0);
	builder.AddAttachment("Muzzle_top", 0);
	builder.AddAttachment("grip", 0);
	return builder.Build();
}
} // namespace

TEST(StudioModelProperties, SurfacePropertyAndMassComeFromTheHeader)
{
	CStudioImage image = BuildPropertied();
	EXPECT_STREQ(Studio_SurfacePropName(image.Header()), "metal_box");
	EXPECT_EQ(Studio_GetMass(image.Header()), 42.5f);
}

TEST(StudioModelProperties, OnlyASequenceWithTextAnswersKeyValues)
{
	CStudioImage image = BuildPropertied();
	const StudioHeader_t *pModel = &image.Header();
	struct Case
	{
		const StudioHeader_t *m_pModel;
		int m_nSequence;
		const char *m_pszExpected;
	};
	// The model has sequences 0 and 1, so 2 is the first number past the end. A sequence without
	// text, a number on either side of the range and a null model all answer a null pointer, not
	// an empty text.
	const Case cases[] = {
		{pModel, 0, "gesture { tags { start 2 } }"},
		{pModel, 1, nullptr},
		{pModel, 2, nullptr},
		{pModel, -1, nullptr},
		{nullptr, 0, nullptr},
	};
	for (const Case &c : cases)
	{
		const char *pszText = Studio_SequenceKeyValues(c.m_pModel, c.m_nSequence);
		if (c.m_pszExpected)
			EXPECT_STREQ(pszText, c.m_pszExpected) << c.m_nSequence;
		else
			EXPECT_EQ(pszText, nullptr) << c.m_nSequence;
	}
}

TEST(StudioModelQueries, ARandomAttachmentContainsTheTextWithItsLetterCase)
{
	CStudioImage image = BuildArmed();
	const StudioHeader_t *pModel = &image.Header();
	struct Case
	{
		const StudioHeader_t *m_pModel;
		const char *m_pszText;
		std::set<int> m_Expected;
	};
	const Case cases[] = {
		{pModel, "muzzle", {0, 1}},
		{pModel, "Muzzle", {2}},
		{pModel, "right", {1}},
		{pModel, "MUZZLE", {-1}},
		{pModel, "barrel", {-1}},
		{pModel, nullptr, {-1}},
		{nullptr, "muzzle", {-1}},
	};
	for (const Case &c : cases)
	{
		std::set<int> seen;
		// Comparing the whole set over 64 fixed seeds checks two things at once: no attachment
		// outside the matches is ever chosen, and each match is chosen at least once. No match
		// shows up as a set holding only -1.
		for (int nSeed = 0; nSeed < 64; ++nSeed)
		{
			RandomSeed(nSeed);
			seen.insert(Studio_RandomAttachment(c.m_pModel, c.m_pszText));
		}
		EXPECT_EQ(seen, c.m_Expected) << (c.m_pszText ? c.m_pszText : "(null)");
	}
}
