// How a console variable keeps its text, float and integer in step: bounds, the
// formats of clamped and numeric values, values never kept as text, the change
// callback and the growth of the text buffer.
#include "ostrum0/memalloc.h"
#include "ostrum1/convar/convar.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Every change callback call of the current test.
std::vector<std::string> g_OldValues;

// Stores a copy of the old text, so the list does not depend on how long the pointer stays valid.
void RecordChange(ConVar *, const char *pszOldValue)
{
	g_OldValues.emplace_back(pszOldValue);
}

enum class Setter
{
	String,
	Float,
	Int
};

struct ValueCase
{
	// Describes the case for the reader only. The test's name is made from its position, as such
	// names may hold only letters, digits and underscores.
	const char *m_pszWhat;
	const char *m_pszDefault;
	int m_nFlags;
	bool m_bHasMin;
	float m_flMin;
	bool m_bHasMax;
	float m_flMax;
	Setter m_Setter;
	const char *m_pszText;
	// Used by the float and integer setters, the latter after a cast; the string setter takes
	// m_pszText instead.
	float m_flNumber;
	float m_flExpectedFloat;
	int m_nExpectedInt;
	const char *m_pszExpectedString;
	// The old text of each callback call, in order. An empty list means that the callback must not
	// run.
	std::vector<std::string> m_ExpectedOldValues;
};

class ConVarValueTest : public ::testing::TestWithParam<ValueCase>
{
protected:
	// The record is global and would otherwise carry over from one case to the next.
	void SetUp() override { g_OldValues.clear(); }
};

TEST_P(ConVarValueTest, SetKeepsTextFloatAndIntegerInStep)
{
	const ValueCase &c = GetParam();
	// FCVAR_UNLISTED keeps this short-lived variable off the global list.
	ConVar var("test_value", c.m_pszDefault, c.m_nFlags | FCVAR_UNLISTED, "help", c.m_bHasMin, c.m_flMin, c.m_bHasMax,
			   c.m_flMax, RecordChange);
	switch (c.m_Setter)
	{
	case Setter::String:
		var.SetValueString(c.m_pszText);
		break;
	case Setter::Float:
		var.SetValueFloat(c.m_flNumber);
		break;
	case Setter::Int:
		var.SetValueInt(static_cast<int>(c.m_flNumber));
		break;
	}
	// NaN is unequal even to itself, so it needs a check of its own.
	if (std::isnan(c.m_flExpectedFloat))
		EXPECT_TRUE(std::isnan(var.GetFloat()));
	else
		EXPECT_FLOAT_EQ(var.GetFloat(), c.m_flExpectedFloat);
	EXPECT_EQ(var.GetInt(), c.m_nExpectedInt);
	EXPECT_STREQ(var.GetString(), c.m_pszExpectedString);
	EXPECT_EQ(g_OldValues, c.m_ExpectedOldValues);
}

constexpr int NONE = FCVAR_NONE;
constexpr int NEVER = FCVAR_NEVER_AS_STRING;

// With bounds 1 to 120, the text "0" clamps to 1 and is rewritten as "1.000000", while "50" is
// kept as given. An integer of 200 clamps to "120" without decimals. NaN is neither below nor
// above a bound, so it stays, with 0 as its integer, and 1e30 becomes INT_MAX. Setting the same
// text still runs the callback, but setting the same number does not. The largest float needs 46
// characters, so a short formatting buffer would cut it.
INSTANTIATE_TEST_SUITE_P(
	Rules, ConVarValueTest,
	::testing::Values(
		ValueCase{"below the minimum clamps and prints %f", "50", NONE, true, 1, true, 120, Setter::String, "0", 0, 1,
				  1, "1.000000", {"50"}},
		ValueCase{"above the maximum clamps", "50", NONE, true, 1, true, 120, Setter::String, "500", 0, 120, 120,
				  "120.000000", {"50"}},
		ValueCase{"inside the bounds keeps the text", "1", NONE, true, 1, true, 120, Setter::String, "50", 0, 50, 50,
				  "50", {"1"}},
		ValueCase{"a bound itself is not clamped", "5", NONE, true, 1, true, 120, Setter::String, "120", 0, 120, 120,
				  "120", {"5"}},
		ValueCase{"the same text is stored again", "7", NONE, false, 0, false, 0, Setter::String, "7", 0, 7, 7, "7",
				  {"7"}},
		ValueCase{"text that is no number", "7", NONE, false, 0, false, 0, Setter::String, "abc", 0, 0, 0, "abc",
				  {"7"}},
		ValueCase{"negative text truncates toward zero", "0", NONE, false, 0, false, 0, Setter::String, "-3.7", 0,
				  -3.7f, -3, "-3.7", {"0"}},
		ValueCase{"a number too large for an integer", "0", NONE, false, 0, false, 0, Setter::String, "1e30", 0,
				  1e30f, INT_MAX, "1e30", {"0"}},
		ValueCase{"not a number is left alone by the bounds", "5", NONE, true, 1, true, 120, Setter::String, "nan", 0,
				  NAN, 0, "nan", {"5"}},
		ValueCase{"the same integer does nothing", "7", NONE, false, 0, false, 0, Setter::Int, nullptr, 7, 7, 7, "7",
				  {}},
		ValueCase{"an integer prints %d", "7", NONE, false, 0, false, 0, Setter::Int, nullptr, 12, 12, 12, "12",
				  {"7"}},
		ValueCase{"an integer above the maximum clamps", "7", NONE, true, 1, true, 120, Setter::Int, nullptr, 200,
				  120, 120, "120", {"7"}},
		ValueCase{"the same float does nothing", "2.5", NONE, false, 0, false, 0, Setter::Float, nullptr, 2.5f, 2.5f,
				  2, "2.5", {}},
		ValueCase{"a float prints %f and truncates", "0", NONE, false, 0, false, 0, Setter::Float, nullptr, 2.9f, 2.9f,
				  2, "2.900000", {"0"}},
		ValueCase{"a negative float truncates toward zero", "0", NONE, false, 0, false, 0, Setter::Float, nullptr,
				  -2.9f, -2.9f, -2, "-2.900000", {"0"}},
		ValueCase{"a float below the minimum clamps", "5", NONE, true, 1, false, 0, Setter::Float, nullptr, 0.5f, 1, 1,
				  "1.000000", {"5"}},
		ValueCase{"the largest float keeps its whole text", "0", NONE, false, 0, false, 0, Setter::Float, nullptr,
				  FLT_MAX, FLT_MAX, INT_MAX, "340282346638528859811704183484516925440.000000", {"0"}},
		ValueCase{"never as string: text", "1", NEVER, false, 0, false, 0, Setter::String, "5.5", 0, 5.5f, 5,
				  "FCVAR_NEVER_AS_STRING", {}},
		ValueCase{"never as string: float", "1", NEVER, false, 0, false, 0, Setter::Float, nullptr, 3, 3, 3,
				  "FCVAR_NEVER_AS_STRING", {}},
		ValueCase{"never as string: integer", "1", NEVER, false, 0, false, 0, Setter::Int, nullptr, 4, 4, 4,
				  "FCVAR_NEVER_AS_STRING", {}}),
	[](const ::testing::TestParamInfo<ValueCase> &info) { return "Case" + std::to_string(info.index); });

TEST(ConVarTest, ConstructionTakesTheDefaultWithoutClampingOrAnnouncingIt)
{
	g_OldValues.clear();
	// The default of 500.9 is above the maximum of 120 and still stands: bounds apply to later
	// sets, not to construction. The callback passed here is not run either, and a null help text
	// reads as empty.
	ConVar var("test_default", "500.9", FCVAR_UNLISTED, nullptr, true, 1, true, 120, RecordChange);
	EXPECT_STREQ(var.GetString(), "500.9");
	EXPECT_FLOAT_EQ(var.GetFloat(), 500.9f);
	EXPECT_EQ(var.GetInt(), 500);
	EXPECT_STREQ(var.GetHelpText(), "");
	EXPECT_TRUE(g_OldValues.empty());

	float flBound = 0;
	EXPECT_TRUE(var.GetMin(flBound));
	EXPECT_FLOAT_EQ(flBound, 1);
	EXPECT_TRUE(var.GetMax(flBound));
	EXPECT_FLOAT_EQ(flBound, 120);

	// A null default is taken as the empty string, which reads as false. Without bounds GetMin
	// answers false.
	ConVar plain("test_plain", nullptr, FCVAR_UNLISTED);
	EXPECT_STREQ(plain.GetDefault(), "");
	EXPECT_STREQ(plain.GetString(), "");
	EXPECT_FALSE(plain.GetMin(flBound));
	EXPECT_FALSE(plain.GetBool());
}

TEST(ConVarTest, TextBufferGrowsForLongerTextAndNeverShrinks)
{
	ConVar var("test_buffer", "1", FCVAR_UNLISTED);
	// Taken after construction, so that only the effect of the longer text is measured. The larger
	// buffer must replace the old one: one block allocated and one freed leave the count of live
	// blocks unchanged.
	MemAllocStats_t before = MemAlloc_GetStats();
	var.SetValueString("12345");
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, before.m_nLiveBlocks);
	EXPECT_STREQ(var.GetString(), "12345");

	// Texts up to the longest so far reuse the buffer, even after a shorter one.
	const char *pszBuffer = var.GetString();
	for (const char *pszText : {"12", "", "54321"})
	{
		var.SetValueString(pszText);
		// This compares addresses and not texts. "54321" is as long as the longest text so far, so
		// it must fit even though an empty text came just before it.
		EXPECT_EQ(var.GetString(), pszBuffer) << pszText;
		EXPECT_STREQ(var.GetString(), pszText);
	}
	// The new text is the variable's own buffer, so the setter must cope with source and
	// destination being the same.
	var.SetValueString(var.GetString());
	EXPECT_STREQ(var.GetString(), "54321");
}

TEST(ConVarTest, RevertAndChangeCallbackInstallation)
{
	g_OldValues.clear();
	ConVar var("test_revert", "3", FCVAR_UNLISTED);
	var.SetValueString("9");
	// Installing a callback runs it at once with the current text, although no value has changed.
	var.InstallChangeCallback(RecordChange);
	EXPECT_EQ(g_OldValues, std::vector<std::string>{"9"});

	// Reverting is announced like any other change, so the old text "9" is recorded a second time.
	var.Revert();
	EXPECT_STREQ(var.GetString(), "3");
	EXPECT_EQ(var.GetInt(), 3);
	EXPECT_EQ(g_OldValues, (std::vector<std::string>{"9", "9"}));

	// A null callback removes the installed one, so the next set changes the value but records
	// nothing.
	var.InstallChangeCallback(nullptr);
	var.SetValue(4);
	EXPECT_EQ(g_OldValues.size(), 2u);
	EXPECT_TRUE(var.GetBool());
}

TEST(ConVarTest, CopyStringGivesAnOwnedCopy)
{
	// The cast gives the null entry the same type as the literals; a bare nullptr would keep the
	// list's element type from being deduced.
	for (const char *pszText : {"sv_gravity", "", static_cast<const char *>(nullptr)})
	{
		char *pszCopy = CopyString(pszText);
		ASSERT_NE(pszCopy, nullptr);
		// A null source gives an empty string of its own, so the caller has a block to free in
		// every case.
		EXPECT_STREQ(pszCopy, pszText ? pszText : "");
		EXPECT_NE(pszCopy, pszText);
		MemAlloc_Free(pszCopy);
	}
}
} // namespace
