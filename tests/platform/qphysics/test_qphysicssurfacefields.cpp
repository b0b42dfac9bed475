// The surface table's fields of damping, sound and sound names: each key sets
// its field, a surface takes the unset ones from its base, bad values are
// reported and skipped, and reading the same file again adds nothing.
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "support/testsupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// Each row ties a key of the surface text to the float member it sets and to the value that member
// holds when the key is absent. The tests that loop over this table and the sound table build a
// one-surface text for each row, parse it and read the member back through the pointer, so a new
// key is covered by adding a row. Surface 0 holds the defaults, and the first surface parsed into
// a fresh table gets index 1.
struct FloatField
{
	const char *m_pszKey;
	float surfaceprops_t::*m_pMember;
	// Compared by exact equality, so it must be the very float the surface holds.
	float m_flDefault;
};

const FloatField FLOAT_FIELDS[] = {
	{"dampening", &surfaceprops_t::m_flDampening, 0.0f},
	{"reflectivity", &surfaceprops_t::m_flReflectivity, 0.66f},
	{"hardnessfactor", &surfaceprops_t::m_flHardnessFactor, 1.0f},
	{"roughnessfactor", &surfaceprops_t::m_flRoughnessFactor, 1.0f},
	{"roughthreshold", &surfaceprops_t::m_flRoughThreshold, 0.5f},
	{"hardthreshold", &surfaceprops_t::m_flHardThreshold, 0.5f},
	{"hardvelocitythreshold", &surfaceprops_t::m_flHardVelocityThreshold, 0.0f},
};

// Sounds need no default of their own, since an unset one is 0 for each key.
struct SoundField
{
	const char *m_pszKey;
	// Holds an index to hand to GetString, not the text of the name.
	unsigned short surfaceprops_t::*m_pMember;
};

const SoundField SOUND_FIELDS[] = {
	{"stepleft", &surfaceprops_t::m_nStepLeft},
	{"stepright", &surfaceprops_t::m_nStepRight},
	{"softimpact", &surfaceprops_t::m_nSoftImpactSound},
	{"hardimpact", &surfaceprops_t::m_nHardImpactSound},
	{"smoothscrape", &surfaceprops_t::m_nSmoothScrapeSound},
	{"roughscrape", &surfaceprops_t::m_nRoughScrapeSound},
	{"bulletimpact", &surfaceprops_t::m_nBulletImpactSound},
	{"rolling", &surfaceprops_t::m_nRollingSound},
	{"break", &surfaceprops_t::m_nBreakSound},
	{"strain", &surfaceprops_t::m_nStrainSound},
};

// Reads the whole file under the game directory into a string. A file that can't be opened gives
// an empty string and no error, so the caller has to notice that itself.
std::string SurfaceFieldsFile(const char *pszRelative)
{
	std::ifstream file(std::string(VANTIRA_GAME_DIR) + "/" + pszRelative);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

TEST(QPhysicsSurfaceFieldsTest, EachKeySetsItsFieldAndTheRestComeFromDefault)
{
	for (const FloatField &field : FLOAT_FIELDS)
	{
		// A fresh table for each key keeps the value set by one row from hiding a mistake in the
		// next.
		CPhysicsSurfaceProps props;
		testsupport::CSpewCapture capture;
		// For the first row this gives "metal" { "dampening" "0.25" }.
		const std::string text = std::string("\"metal\" { \"") + field.m_pszKey + "\" \"0.25\" }";
		ASSERT_EQ(props.ParseSurfaceData("t.txt", text.c_str()), 1) << field.m_pszKey;
		EXPECT_EQ(capture.Text(), "") << field.m_pszKey;
		// 0.25 is exact in binary and differs from each default in the table, so equality here
		// means that the key really was stored.
		EXPECT_EQ(props.GetSurfaceData(1)->*field.m_pMember, 0.25f) << field.m_pszKey;
		EXPECT_EQ(props.GetSurfaceData(0)->*field.m_pMember, field.m_flDefault) << field.m_pszKey;
		for (const FloatField &other : FLOAT_FIELDS)
		{
			// Rows are told apart by address; the others must still hold their defaults, which
			// catches a key wired to the wrong member.
			if (&other != &field)
			{
				EXPECT_EQ(props.GetSurfaceData(1)->*other.m_pMember, other.m_flDefault) << field.m_pszKey;
			}
		}
	}
	for (const SoundField &field : SOUND_FIELDS)
	{
		CPhysicsSurfaceProps props;
		testsupport::CSpewCapture capture;
		const std::string text = std::string("\"metal\" { \"") + field.m_pszKey + "\" \"Metal.Sound\" }";
		ASSERT_EQ(props.ParseSurfaceData("t.txt", text.c_str()), 1) << field.m_pszKey;
		EXPECT_EQ(capture.Text(), "") << field.m_pszKey;
		// The member holds an index, so the name is checked by turning it back into text.
		EXPECT_STREQ(props.GetString(props.GetSurfaceData(1)->*field.m_pMember), "Metal.Sound") << field.m_pszKey;
		for (const SoundField &other : SOUND_FIELDS)
		{
			if (&other != &field)
			{
				EXPECT_EQ(props.GetSurfaceData(1)->*other.m_pMember, 0) << field.m_pszKey << " " << other.m_pszKey;
			}
		}
	}
}

TEST(QPhysicsSurfaceFieldsTest, ASurfaceTakesItsBasesSoundsAndFactors)
{
	CPhysicsSurfaceProps props;
	// The sheet sets only its break sound, so its other values can come only from metal, which
	// stands before it in the text.
	props.ParseSurfaceData("t.txt", "\"metal\" { \"hardimpact\" \"Metal.Hard\" \"break\" \"Metal.Break\" "
									"\"hardnessfactor\" \"0.9\" \"dampening\" \"2\" }\n"
									"\"sheet\" { \"base\" \"metal\" \"break\" \"Sheet.Break\" }");
	const surfaceprops_t *pMetal = props.GetSurfaceData(props.GetSurfaceIndex("metal"));
	const surfaceprops_t *pSheet = props.GetSurfaceData(props.GetSurfaceIndex("sheet"));
	ASSERT_TRUE(pMetal && pSheet);
	// The indices are equal, not just the texts: the sheet shares metal's string.
	EXPECT_EQ(pSheet->m_nHardImpactSound, pMetal->m_nHardImpactSound);
	EXPECT_STREQ(props.GetString(pSheet->m_nBreakSound), "Sheet.Break");
	// The sheet's own break sound must not write through to its base.
	EXPECT_STREQ(props.GetString(pMetal->m_nBreakSound), "Metal.Break");
	EXPECT_EQ(pSheet->m_flHardnessFactor, 0.9f);
	EXPECT_EQ(pSheet->m_flDampening, 2.0f);
}

TEST(QPhysicsSurfaceFieldsTest, BadValuesOfTheNewFieldsAreReportedAndSkipped)
{
	for (const FloatField &field : FLOAT_FIELDS)
	{
		// One value for each way to fail: no number at all, a negative one, an infinite one, and a
		// number with text after it.
		for (const char *pszValue : {"loud", "-0.5", "inf", "1x"})
		{
			CPhysicsSurfaceProps props;
			testsupport::CSpewCapture capture;
			const std::string text = std::string("\"a\" { \"") + field.m_pszKey + "\" \"" + pszValue + "\" }";
			// The surface itself still counts as read; only the bad key is dropped.
			EXPECT_EQ(props.ParseSurfaceData("t.txt", text.c_str()), 1) << text;
			EXPECT_NE(capture.Text().find(std::string("is no value for \"") + field.m_pszKey + "\"; ignored"),
					  std::string::npos)
				<< capture.Text();
			EXPECT_EQ(props.GetSurfaceData(1)->*field.m_pMember, field.m_flDefault) << text;
		}
	}
	CPhysicsSurfaceProps props;
	testsupport::CSpewCapture capture;
	// A nested block where a sound name belongs is refused in the same way, leaving the sound at
	// 0.
	EXPECT_EQ(props.ParseSurfaceData("t.txt", "\"a\" { \"break\" { \"x\" \"y\" } }"), 1);
	EXPECT_NE(capture.Text().find("key \"break\" holds a block, not a value"), std::string::npos) << capture.Text();
	EXPECT_EQ(props.GetSurfaceData(1)->m_nBreakSound, 0);
}

TEST(QPhysicsSurfaceFieldsTest, ReadingTheSameFileAgainAddsNothing)
{
	// The added metal block makes sure that several sounds and a factor are set, whatever the
	// game's file says.
	const std::string text = SurfaceFieldsFile("scripts/surfaceproperties.txt") +
							 "\"metal\" { \"softimpact\" \"Metal.Soft\" \"hardimpact\" \"Metal.Hard\" "
							 "\"strain\" \"Metal.Strain\" \"reflectivity\" \"0.8\" }\n";
	CPhysicsSurfaceProps props;
	const int read = props.ParseSurfaceData("surfaces.txt", text.c_str());
	// If the file could not be read, only the added metal block would be left and the count would
	// be 1.
	ASSERT_GT(read, 1);
	const int count = props.SurfacePropCount();
	// Copies, not pointers, so that the second read can't change the values it is compared with.
	std::vector<surfaceprops_t> first;
	for (int index = 0; index < count; ++index)
		first.push_back(*props.GetSurfaceData(index));

	// Made after the first read, so only what the second read prints is caught.
	testsupport::CSpewCapture capture;
	// The return value counts the surfaces read, not the new ones, so it is the same again while
	// SurfacePropCount stays put.
	EXPECT_EQ(props.ParseSurfaceData("surfaces.txt", text.c_str()), read);
	EXPECT_EQ(capture.Text(), "");
	ASSERT_EQ(props.SurfacePropCount(), count);
	// The highest string index that a sound field uses. Had the second read stored a name again,
	// the next new name would land beyond highest + 1.
	unsigned short highest = 0;
	for (int index = 0; index < count; ++index)
	{
		const surfaceprops_t &again = *props.GetSurfaceData(index);
		for (const FloatField &field : FLOAT_FIELDS)
			EXPECT_EQ(again.*field.m_pMember, first[index].*field.m_pMember) << props.GetPropName(index);
		for (const SoundField &field : SOUND_FIELDS)
		{
			EXPECT_EQ(again.*field.m_pMember, first[index].*field.m_pMember) << props.GetPropName(index);
			highest = std::max(highest, static_cast<unsigned short>(again.*field.m_pMember));
		}
		EXPECT_EQ(again.m_flDensity, first[index].m_flDensity);
		EXPECT_EQ(again.m_nGameMaterial, first[index].m_nGameMaterial);
	}
	// No sound name was added twice: a new one takes the next free string.
	props.ParseSurfaceData("more.txt", "\"new\" { \"rolling\" \"New.Rolling\" }");
	EXPECT_EQ(props.GetSurfaceData(props.GetSurfaceIndex("new"))->m_nRollingSound, highest + 1);
}
} // namespace
