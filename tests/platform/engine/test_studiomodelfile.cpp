// Model descriptions with attachments: names, placements and the order they are
// numbered in, and each fault named with its line.
#include "engine/level/studiomodelfile.h"

#include <gtest/gtest.h>

#include <string>

TEST(StudioModelFileTest, AttachmentsAreReadInTheOrderWritten)
{
	// The keys come in no fixed order: the bounds stand on both sides of the attachments, with
	// maxs first. The key "bone" inside the second attachment is passed over without an error.
	const char *pszText = "{\n"
						  "  \"maxs\" \"8 8 8\"\n"
						  "  \"attachment\" { \"name\" \"muzzle\" \"origin\" \"16 0 4\" \"angles\" \"-10 90 5\" }\n"
						  "  \"attachment\"\n"
						  "  {\n"
						  "    \"name\" \"grip\"\n"
						  "    \"bone\" \"left for later\"\n"
						  "  }\n"
						  "  \"mins\" \"-8 -8 0\"\n"
						  "}\n";
	StudioModelDesc_t desc;
	int line = 0;
	std::string error;
	ASSERT_TRUE(ParseStudioModelDesc(pszText, desc, line, error)) << line << ": " << error;
	EXPECT_EQ(desc.m_vecMins, Vector(-8, -8, 0));
	EXPECT_EQ(desc.m_vecMaxs, Vector(8, 8, 8));
	// An attachment's place in this array is its number, so the order in the text must be kept.
	ASSERT_EQ(desc.m_Attachments.size(), 2u);
	EXPECT_EQ(desc.m_Attachments[0].m_Name, "muzzle");
	EXPECT_EQ(desc.m_Attachments[0].m_vecOrigin, Vector(16, 0, 4));
	EXPECT_EQ(desc.m_Attachments[0].m_angAngles, QAngle(-10, 90, 5));
	EXPECT_EQ(desc.m_Attachments[1].m_Name, "grip");
	EXPECT_EQ(desc.m_Attachments[1].m_vecOrigin, Vector(0, 0, 0)) << "placed at the model's origin by default";
	EXPECT_EQ(desc.m_Attachments[1].m_angAngles, QAngle(0, 0, 0));
}

TEST(StudioModelFileTest, AFaultyAttachmentIsNamedWithItsLine)
{
	struct Case
	{
		std::string m_Text;
		int m_nLine;
		const char *m_pszError;
	};
	std::string many = "{\n";
	for (int i = 0; i < 64; ++i)
		many += "\"attachment\" { \"name\" \"a" + std::to_string(i) + "\" }\n";
	many += "}\n";
	// The line reported is where the cause stands. An attachment left open is told with the line
	// that opened it, a bad value with its key's line, and a repeated name with the second
	// attachment's line. Names are compared without case, so "hAND" clashes with "Hand". An empty
	// name counts as none. 64 characters are one over the limit. 1e39 is more than a float can
	// hold (about 3.4e38) and is refused like "nan".
	const Case cases[] = {
		{"{\n\"attachment\" \"muzzle\"\n}", 2, "\"attachment\" must be followed by a block '{ ... }'"},
		{"{\n\"attachment\"", 2, "\"attachment\" must be followed by a block '{ ... }'"},
		{"{\n\"attachment\" {\n\"name\" \"a\"\n", 2, "the attachment opened here has no closing '}'"},
		{"{\n\"attachment\" { \"origin\" \"1 2 3\" }\n}", 2, "the attachment has no \"name\""},
		{"{\n\"attachment\" { \"name\" \"\" }\n}", 2, "the attachment has no \"name\""},
		{"{\n\"attachment\" { \"name\" \"" + std::string(64, 'x') + "\" }\n}", 2,
		 "the attachment's name is longer than 63 characters"},
		{"{\n\"attachment\" { \"name\" \"Hand\" }\n\"attachment\" { \"name\" \"hAND\" }\n}", 3,
		 "a second attachment named \"hAND\""},
		{"{\n\"attachment\" {\n\"name\" \"a\"\n\"origin\" \"1 2\"\n}\n}", 4, "\"origin\" must be three numbers"},
		{"{\n\"attachment\" {\n\"name\" \"a\"\n\"angles\" \"0 nan 0\"\n}\n}", 4, "\"angles\" must be three numbers"},
		{"{\n\"attachment\" {\n\"name\" \"a\" \"origin\" \"1e39 0 0\"\n}\n}", 3, "\"origin\" must be three numbers"},
		{"{\n\"attachment\" {\n\"name\"\n}\n}", 3, "the key \"name\" has no value"},
		{"{\n\"attachment\" {\n{ \"name\" \"a\" }\n}\n}", 3, "a block inside an attachment"},
		{many, 65, "more than 63 attachments"},
	};
	for (const Case &c : cases)
	{
		// Fresh results for each row, so a line or an error left by the row before cannot pass for
		// this one's.
		StudioModelDesc_t desc;
		int line = 0;
		std::string error;
		EXPECT_FALSE(ParseStudioModelDesc(c.m_Text, desc, line, error)) << c.m_Text;
		EXPECT_EQ(line, c.m_nLine) << c.m_Text;
		EXPECT_EQ(error, c.m_pszError) << c.m_Text;
	}
}
