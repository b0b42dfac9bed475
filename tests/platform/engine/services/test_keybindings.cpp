// The engine's key table: every key's name and number (the keyboard's as the
// UI numbers its keys, the mouse's as the client library reports them), and
// the console lines a bound key runs with its number.
#include "engine/services/keybindings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace keybindingstest
{
// Pairs a key's name with the number expected for it. EveryNamedKey builds the full list of pairs,
// and the first test checks each one in both directions, then checks that the numbers left over
// have no name. The second test binds a few of the same keys and reads back the console line for a
// press and a release.
struct KeyNameAndNumber
{
	std::string m_Name;
	int m_nKey;
};

std::vector<KeyNameAndNumber> EveryNamedKey()
{
	std::vector<KeyNameAndNumber> keys;
	// Digits start at 1, because 0 is no key: '0' is 1 and '9' is 10.
	for (int i = 0; i <= 9; ++i)
		keys.push_back({std::string(1, static_cast<char>('0' + i)), 1 + i});
	// Letters follow on from the digits, so 'w', the 23rd letter, is 11 + 22 = 33.
	for (int i = 0; i < 26; ++i)
		keys.push_back({std::string(1, static_cast<char>('a' + i)), 11 + i});
	for (int i = 0; i <= 9; ++i)
		keys.push_back({"pad" + std::to_string(i), 37 + i});
	for (int i = 0; i < 12; ++i)
		keys.push_back({"f" + std::to_string(i + 1), 92 + i});
	for (int i = 0; i < 5; ++i)
		keys.push_back({"mouse" + std::to_string(i + 1), 241 + i});
	// Fills the gap between pad9 at 46 and f1 at 92, then adds the two wheel keys after mouse5 at
	// 245.
	const std::vector<KeyNameAndNumber> named = {
		{"paddivide", 47}, {"padmultiply", 48}, {"padminus", 49},	  {"padplus", 50},	   {"padenter", 51},
		{"paddecimal", 52}, {"[", 53},			{"]", 54},			  {";", 55},		   {"'", 56},
		{"`", 57},			{",", 58},			{".", 59},			  {"/", 60},		   {"\\", 61},
		{"-", 62},			{"=", 63},			{"enter", 64},		  {"space", 65},	   {"backspace", 66},
		{"tab", 67},		{"capslock", 68},	{"numlock", 69},	  {"escape", 70},	   {"scrolllock", 71},
		{"insert", 72},		{"delete", 73},		{"home", 74},		  {"end", 75},		   {"pageup", 76},
		{"pagedown", 77},	{"break", 78},		{"shift", 79},		  {"rightshift", 80},  {"alt", 81},
		{"rightalt", 82},	{"ctrl", 83},		{"rightctrl", 84},	  {"super", 85},	   {"rightsuper", 86},
		{"app", 87},		{"uparrow", 88},	{"leftarrow", 89},	  {"downarrow", 90},   {"rightarrow", 91},
		{"mwheelup", 246},	{"mwheeldown", 247},
	};
	keys.insert(keys.end(), named.begin(), named.end());
	return keys;
}

TEST(KeyBindingsTest, EveryKeyHasItsNumber)
{
	const CKeyBindings bindings;
	// Marks the numbers the list uses. It is indexed by key number unchecked, so KEY_NUMBER_LIMIT
	// must stay above the highest, 247.
	std::vector<bool> bNamed(KEY_NUMBER_LIMIT, false);
	for (const KeyNameAndNumber &key : EveryNamedKey())
	{
		EXPECT_EQ(bindings.KeyNumber(key.m_Name), key.m_nKey) << key.m_Name;
		EXPECT_EQ(bindings.KeyName(key.m_nKey), key.m_Name) << key.m_nKey;
		bNamed[key.m_nKey] = true;
	}
	// Starts one below the range and ends one past it. The range checks come first in the
	// condition, so bNamed is never indexed outside its size.
	for (int nKey = -1; nKey <= KEY_NUMBER_LIMIT; ++nKey)
	{
		if (nKey < 0 || nKey >= KEY_NUMBER_LIMIT || !bNamed[nKey])
		{
			EXPECT_STREQ(bindings.KeyName(nKey), "") << nKey << " is no key";
		}
	}
	EXPECT_EQ(bindings.KeyNumber("SPACE"), 65) << "names ignore letter case";
	for (const char *pszUnknown : {"", "f13", "mouse6", "pad10", "none"})
		EXPECT_EQ(bindings.KeyNumber(pszUnknown), -1) << pszUnknown;
}

TEST(KeyBindingsTest, ABoundKeyRunsItsCommandWithItsNumber)
{
	CKeyBindings bindings;
	ASSERT_TRUE(bindings.Bind("w", "+forward"));
	ASSERT_TRUE(bindings.Bind("enter", "say hi"));
	ASSERT_TRUE(bindings.Bind("mouse1", "+attack"));
	// A command starting with '+' gets the key's number added, and the release sends the same line
	// with '-' in its place.
	EXPECT_EQ(bindings.CommandForEvent(33, true), "+forward 33");
	EXPECT_EQ(bindings.CommandForEvent(33, false), "-forward 33");
	// A command without '+' runs on the press alone and carries no number.
	EXPECT_EQ(bindings.CommandForEvent(64, true), "say hi");
	EXPECT_EQ(bindings.CommandForEvent(64, false), "");
	EXPECT_EQ(bindings.CommandForEvent(241, true), "+attack 241") << "the client reports the left button as 241";
	EXPECT_FALSE(bindings.Bind("f13", "+jump"));
	// Now 33 and 65 both hold "+forward", and the lookup must give the lower.
	ASSERT_TRUE(bindings.Bind("space", "+forward"));
	EXPECT_STREQ(bindings.KeyForBinding("+forward"), "w") << "the first key in number order";
	bindings.SetDown(0, true);
	EXPECT_FALSE(bindings.IsDown(0)) << "0 is no key";
}
} // namespace keybindingstest
