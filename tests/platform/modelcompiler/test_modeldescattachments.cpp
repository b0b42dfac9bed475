// Attachments in model descriptions: names, placements and the order they are
// numbered in, and each faulty attachment refused with its file and line.
#include "modelcompilertestsupport.h"

#include "modelcompiler/modelcompile.h"

#include <string>
#include <vector>

namespace
{
// Checks how "attachment" blocks are read and which ones are refused. This helper stops after
// reading: the text becomes a node tree and the tree becomes a description, whose fields the first
// test compares. The second step runs only if the first succeeds, and both report through the same
// line and error. The second test uses the whole compiler instead, since the file name and line
// are put together there. A failed read is recorded without stopping, because a function that
// returns a value cannot use the fatal assertions; callers check the attachment count before
// indexing.
ModelDesc_t ReadAttachmentDesc(const std::string &text)
{
	ModelDescNode_t root;
	ModelDesc_t desc;
	int nLine = 0;
	std::string error;
	EXPECT_TRUE(ReadModelDescTree(text, root, nLine, error) && ReadModelDesc(root, desc, nLine, error))
		<< nLine << ": " << error;
	return desc;
}
} // namespace

TEST(ModelDescAttachmentsTest, AttachmentsAreReadInTheOrderWritten)
{
	// The text mixes what a reader must cope with: the bounds stand on either side of the
	// attachments and in reverse order, a block opens on the line after its key, and an unknown
	// key is passed over.
	const ModelDesc_t desc = ReadAttachmentDesc("{\n"
												"  \"maxs\" \"8 8 8\"\n"
												"  \"attachment\" { \"name\" \"muzzle\" \"origin\" \"16 0 4\" \"angles\" \"-10 90 5\" }\n"
												"  \"attachment\"\n"
												"  {\n"
												"    \"name\" \"grip\"\n"
												"    \"unknown\" \"left for later\"\n"
												"  }\n"
												"  \"mins\" \"-8 -8 0\"\n"
												"}\n");
	EXPECT_EQ(desc.m_vecMins, Vector(-8, -8, 0));
	EXPECT_EQ(desc.m_vecMaxs, Vector(8, 8, 8));
	// Fatal, since the checks below index both attachments.
	ASSERT_EQ(desc.m_Attachments.size(), 2u);
	EXPECT_EQ(desc.m_Attachments[0].m_Name, "muzzle");
	EXPECT_EQ(desc.m_Attachments[0].m_vecOrigin, Vector(16, 0, 4));
	EXPECT_EQ(desc.m_Attachments[0].m_angAngles, QAngle(-10, 90, 5));
	EXPECT_EQ(desc.m_Attachments[1].m_Name, "grip");
	EXPECT_EQ(desc.m_Attachments[1].m_vecOrigin, Vector(0, 0, 0)) << "placed at its bone's origin by default";
	EXPECT_EQ(desc.m_Attachments[1].m_angAngles, QAngle(0, 0, 0));
}

TEST(ModelDescAttachmentsTest, AFaultyAttachmentIsNamedWithItsLine)
{
	struct Case
	{
		std::string m_Text;
		std::string m_Error;
	};
	std::string many = "{\n";
	for (int i = 0; i < 64; ++i)
		many += "\"attachment\" { \"name\" \"a" + std::to_string(i) + "\" }\n";
	many += "}\n";
	const Case cases[] = {
		{"{\n\"attachment\" \"muzzle\"\n}", "m.txt:2: \"attachment\" must be followed by a block '{ ... }'"},
		{"{\n\"attachment\"", "m.txt:2: the key \"attachment\" has no value"},
		{"{\n\"attachment\" {\n\"name\" \"a\"\n", "m.txt:2: the block opened here has no closing '}'"},
		{"{\n\"attachment\" { \"origin\" \"1 2 3\" }\n}", "m.txt:2: the attachment has no \"name\""},
		{"{\n\"attachment\" { \"name\" \"\" }\n}", "m.txt:2: the attachment has no \"name\""},
		{"{\n\"attachment\" { \"name\" \"" + std::string(64, 'x') + "\" }\n}",
		 "m.txt:2: the attachment's name is longer than 63 characters"},
		{"{\n\"attachment\" { \"name\" \"Hand\" }\n\"attachment\" { \"name\" \"hAND\" }\n}",
		 "m.txt:3: a second attachment named \"hAND\""},
		{"{\n\"attachment\" {\n\"name\" \"a\"\n\"origin\" \"1 2\"\n}\n}", "m.txt:4: \"origin\" must be three numbers"},
		{"{\n\"attachment\" {\n\"name\" \"a\"\n\"angles\" \"0 nan 0\"\n}\n}", "m.txt:4: \"angles\" must be three numbers"},
		{"{\n\"attachment\" {\n\"name\" \"a\" \"origin\" \"1e39 0 0\"\n}\n}", "m.txt:3: \"origin\" must be three numbers"},
		{"{\n\"attachment\" {\n\"name\"\n}\n}", "m.txt:3: the key \"name\" has no value"},
		{"{\n\"attachment\" {\n{ \"name\" \"a\" }\n}\n}", "m.txt:3: a block without a key"},
		{many, "m.txt:65: more than 63 attachments"},
	};
	for (const Case &c : cases)
	{
		std::vector<unsigned char> bytes;
		std::string error;
		EXPECT_FALSE(CompileModelDescription(c.m_Text, "m.txt", bytes, error)) << c.m_Text;
		EXPECT_EQ(error, c.m_Error) << c.m_Text;
		// No bytes may be left in the output when an attachment is refused.
		EXPECT_TRUE(bytes.empty()) << c.m_Text;
	}
}
