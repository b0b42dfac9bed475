// Fields of delimited texts, text before a comment, yaw and pitch of vectors,
// snapping to an axis, the blood-spray direction and the shared random draw.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/util/directions.h"
#include "game_shared/mapdata/keyparsing.h"
#include "dlls/entities/util/sharedrandom.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every field ParseField gives for the text, until it answers null.
std::vector<std::string> Fields(const char *pszText, char delimiter, int outSize)
{
	std::vector<std::string> fields;
	// The buffer starts full of 'x' and without a terminator, so a field reads back correctly only
	// if ParseField ends it with a zero itself.
	std::vector<char> out(outSize, 'x');
	// Each call returns the start of the next field, and null ends the loop before its body runs.
	// For "a," the first call gives "a" and a pointer to the empty rest; the second gives null, so
	// no empty last field is added.
	for (const char *pszRest = pszText; (pszRest = UTIL_ParseField(out.data(), outSize, pszRest, delimiter));)
		fields.emplace_back(out.data());
	return fields;
}
} // namespace

TEST(ConversionsTest, ParseFieldSplitsAtTheDelimiterAndCutsToTheBuffer)
{
	struct Case
	{
		const char *m_pszText;
		char m_Delimiter;
		int m_nOutSize;
		std::vector<std::string> m_Fields;
	};
	// A buffer of 4 holds three characters and the terminator, so "longword" becomes "lon"; the
	// walk still skips the rest of that field, and "xy" comes next. With '\0' as the delimiter the
	// whole text is one field, cut to "a" by a buffer of 2.
	const Case cases[] = {
		{"a,b", ',', 16, {"a", "b"}},
		{"target,Use,,0.5,-1", ',', 16, {"target", "Use", "", "0.5", "-1"}},
		{"a,", ',', 16, {"a"}},
		{",", ',', 16, {""}},
		{"", ',', 16, {}},
		{"no delimiter here", ',', 32, {"no delimiter here"}},
		{"longword,xy", ',', 4, {"lon", "xy"}},
		{"a:b:c", ':', 16, {"a", "b", "c"}},
		{"abc", '\0', 2, {"a"}},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Fields(c.m_pszText, c.m_Delimiter, c.m_nOutSize), c.m_Fields) << c.m_pszText;

	// The buffer is not empty beforehand, so the empty string read back shows that a null text
	// still writes the terminator.
	char out[4] = "xyz";
	EXPECT_EQ(UTIL_ParseField(out, sizeof(out), nullptr, ','), nullptr);
	EXPECT_STREQ(out, "");
	const char *pszText = "abc,d";
	// The comma stands at index 3, so the rest begins at index 4, on the 'd'.
	EXPECT_EQ(UTIL_ParseField(nullptr, 0, pszText, ','), pszText + 4) << "no buffer: the walk still goes on";
}

TEST(ConversionsTest, FloatsEndAtAnyWhitespaceIntegersOnlyAtASpace)
{
	float floats[4];
	// The tab and the space both part floats, giving 1.5, -2 and 30. The fourth element has no
	// text left and is filled with 0.
	UTIL_StringToFloatArray(floats, 4, "1.5\t-2 3e1");
	EXPECT_EQ(std::vector<float>(floats, floats + 4), (std::vector<float>{1.5f, -2.0f, 30.0f, 0.0f}));
	int ints[3];
	// "7\t8" is one piece for the integer reader: its number ends at the tab, the 8 is lost, and 9
	// becomes the second element. The third is filled with 0.
	UTIL_StringToIntArray(ints, 3, "7\t8 9");
	EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{7, 9, 0})) << "the tab does not part integers";
	// 120 zeros and " 5" make 122 characters, so the 5 is still read. Nine more zeros put the
	// space at index 129, past the 127 that are read, and the second float is filled with 0.
	std::string zeros(120, '0');
	UTIL_StringToIntArray(ints, 2, (zeros + " 5").c_str());
	EXPECT_EQ(ints[1], 5);
	UTIL_StringToFloatArray(floats, 2, (zeros + "000000000 5").c_str());
	EXPECT_EQ(floats[1], 0.0f) << "text past 127 characters is not read";
}

TEST(ConversionsTest, StripAtHashKeepsTheTextBeforeTheCommentWithinTheBuffer)
{
	// Eight bytes leave room for seven characters. "origin " fills them exactly and keeps its
	// blank before the hash, while the text without a hash is cut to "no comm".
	char out[8];
	UTIL_StripAtHash("origin # note", out, sizeof(out));
	EXPECT_STREQ(out, "origin ");
	UTIL_StripAtHash("no comment at all", out, sizeof(out));
	EXPECT_STREQ(out, "no comm");
	UTIL_StripAtHash("#", out, sizeof(out));
	EXPECT_STREQ(out, "");
}

TEST(ConversionsTest, YawAndPitchOfVectors)
{
	struct Case
	{
		Vector m_vecDirection;
		float m_flYaw;
		float m_flPitch;
	};
	// Yaw runs from 0 up towards 360, so -y gives 270 and not -90. Pitch is negative upwards: (1,
	// 0, 1) rises by 45 degrees and gives -45. The zero vector has no direction and gets the same
	// answer as straight down, yaw 0 and pitch 90.
	const Case cases[] = {
		{Vector(1, 0, 0), 0, 0},		{Vector(0, 1, 0), 90, 0},	  {Vector(-1, 0, 0), 180, 0},
		{Vector(0, -1, 0), 270, 0},		{Vector(1, 0, 1), 0, -45},	  {Vector(0, 0, 1), 0, -90},
		{Vector(0, 0, -1), 0, 90},		{Vector(0, 0, 0), 0, 90},
	};
	for (const Case &c : cases)
	{
		EXPECT_NEAR(UTIL_VecToYaw(c.m_vecDirection), c.m_flYaw, 0.001f);
		EXPECT_NEAR(UTIL_VecToPitch(c.m_vecDirection), c.m_flPitch, 0.001f);
	}
	Vector direction = UTIL_YawToDirection(90);
	// The cosine of 90 degrees need not come out as exactly 0 in floating point, hence the
	// tolerance; z has to be exactly 0.
	EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
	EXPECT_NEAR(direction.y, 1.0f, 1e-6f);
	EXPECT_EQ(direction.z, 0.0f);
}

TEST(ConversionsTest, SnapDirectionToAxisTakesTheFirstAxisWithinTheTolerance)
{
	struct Case
	{
		Vector m_vecIn;
		Vector m_vecOut;
	};
	// With a tolerance of 0.02, the parts 0.99, -0.995 and -0.999 are near enough to length 1 to
	// snap, and each keeps its sign. In the last case 0.7 is too far from 1, so the vector stays
	// as it was.
	const Case cases[] = {
		{Vector(0.99f, 0.1f, 0), Vector(1, 0, 0)},
		{Vector(0.1f, -0.995f, 0), Vector(0, -1, 0)},
		{Vector(0, 0.1f, -0.999f), Vector(0, 0, -1)},
		{Vector(0.7f, 0.7f, 0.1f), Vector(0.7f, 0.7f, 0.1f)},
	};
	for (const Case &c : cases)
	{
		Vector direction = c.m_vecIn;
		UTIL_SnapDirectionToAxis(direction, 0.02f);
		EXPECT_EQ(direction, c.m_vecOut);
	}
}

TEST(ConversionsTest, BloodVectorsLieInTheUpperHalfBox)
{
	// The vector is drawn at random, so the range is checked over 50 draws; z may not be negative.
	for (int i = 0; i < 50; ++i)
	{
		Vector blood = UTIL_RandomBloodVector();
		EXPECT_TRUE(blood.x >= -1 && blood.x <= 1 && blood.y >= -1 && blood.y <= 1 && blood.z >= 0 && blood.z <= 1);
	}
	// The expected value uses the current setting of the variable, so the check does not depend on
	// one particular gravity.
	EXPECT_FLOAT_EQ(UTIL_ScaleForGravity(400), 400.0f / sv_gravity.GetFloat());
}

TEST(ConversionsTest, SharedRandomIntRepeatsForTheSameCommandSeedAndCaller)
{
	CBaseEntity::SetSharedRandomSeed(1234);
	int first = UTIL_SharedRandomInt("weapon.cpp", 42, 0, 1000000, 7);
	EXPECT_EQ(UTIL_SharedRandomInt("weapon.cpp", 42, 0, 1000000, 7), first);
	EXPECT_GE(first, 0);
	EXPECT_LE(first, 1000000);
	// Each of these draws changes a single argument of the first one: 43 for 42, another file
	// name, 8 for 7. The fourth, below, changes only the seed. The wide range makes an equal
	// result by chance unlikely.
	std::vector<int> others = {UTIL_SharedRandomInt("weapon.cpp", 43, 0, 1000000, 7),
							   UTIL_SharedRandomInt("other.cpp", 42, 0, 1000000, 7),
							   UTIL_SharedRandomInt("weapon.cpp", 42, 0, 1000000, 8)};
	CBaseEntity::SetSharedRandomSeed(1235);
	others.push_back(UTIL_SharedRandomInt("weapon.cpp", 42, 0, 1000000, 7));
	// The seed is static and outlives the test, so 1235 is replaced here and does not carry over
	// into later tests.
	CBaseEntity::SetSharedRandomSeed(-1);
	for (int other : others)
		EXPECT_NE(other, first);
}
