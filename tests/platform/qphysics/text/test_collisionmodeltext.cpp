// The solids of collision texts: convex pieces from boxes and point lists, on
// bones, with their indices; and what a broken solid leaves.
#include "qphysics/text/collisionmodeltext.h"
#include "qphysics/text/collisiontextreport.h"
#include "support/testsupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// Runs the reader under a spew capture and reports as "models/test.mdl", so that is the name the
// expected messages start with. A given pMessages is overwritten, not appended to, so one vector
// can serve several calls in a row; with null the messages are dropped.
CollisionModelData_t ReadQuietly(const std::string &text, std::vector<std::string> *pMessages = nullptr)
{
	testsupport::CSpewCapture capture;
	CCollisionTextReport report("models/test.mdl");
	CollisionModelData_t data = ReadCollisionModelText(text, report);
	if (pMessages)
		*pMessages = report.Messages();
	return data;
}

// The "collision" value of a model source (a quoted text on one line).
std::string CollisionValueOfSource(const std::string &path)
{
	// A file that does not open leaves the source empty; the key is then not found and an empty
	// string comes back, which the caller has to reject itself.
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	const std::string source = text.str();
	const size_t key = source.find("\"collision\"");
	if (key == std::string::npos)
		return std::string();
	// The key is 11 characters long with its two quotes, so the search starts just behind its
	// closing quote and finds the one that opens the value. Escaped quotes are not handled: the
	// value ends at the next quote character.
	const size_t open = source.find('"', key + 11);
	const size_t close = source.find('"', open + 1);
	return source.substr(open + 1, close - open - 1);
}
} // namespace

TEST(CollisionModelTextTest, TheBipedsSolidsAreBoxesOnThePelvisAndTheChest)
{
	const std::string text = CollisionValueOfSource(VANTIRA_GAME_DIR "/modelsrc/characters/biped.txt");
	// Pins the text of the source file first, since every number below is taken from it. A change
	// to the biped's boxes has to be made here and in the expectations together.
	ASSERT_EQ(text, "solid { bone pelvis box -8 -8 -4 8 8 12 } solid { bone chest box -9 -6 0 9 6 14 }");
	std::vector<std::string> messages;
	CollisionModelData_t data = ReadQuietly(text, &messages);
	EXPECT_TRUE(messages.empty());
	ASSERT_EQ(data.m_Solids.size(), 2u);
	EXPECT_EQ(data.m_KeyText, text);

	const CollisionSolid_t &pelvis = data.m_Solids[0];
	EXPECT_EQ(pelvis.m_nIndex, 0);
	EXPECT_EQ(pelvis.m_BoneName, "pelvis");
	ASSERT_EQ(pelvis.m_Pieces.size(), 1u);
	const std::vector<Vector> &corners = pelvis.m_Pieces[0].m_Points;
	ASSERT_EQ(corners.size(), 8u);
	// A box turns into its eight corners with the minimum corner first and the maximum corner
	// last. The order of the six between them is not checked.
	EXPECT_EQ(corners.front(), Vector(-8, -8, -4));
	EXPECT_EQ(corners.back(), Vector(8, 8, 12));
	EXPECT_EQ(data.m_Solids[1].m_nIndex, 1);
	EXPECT_EQ(data.m_Solids[1].m_BoneName, "chest");
	EXPECT_EQ(data.m_Solids[1].m_Pieces[0].m_Points.back(), Vector(9, 6, 14));

	// Each solid gets the position of its bone in the list: "chest" meets "Chest" in third place
	// and so gets 2.
	AssignCollisionBones(data, {"pelvis", "spine", "Chest"});
	EXPECT_EQ(data.m_Solids[0].m_nBone, 0);
	EXPECT_EQ(data.m_Solids[1].m_nBone, 2) << "bone names match regardless of case";
	// A second assignment replaces the first. The pelvis goes from 0 to -1 because the new list
	// does not hold its bone.
	AssignCollisionBones(data, {"root"});
	EXPECT_EQ(data.m_Solids[0].m_nBone, -1);
}

TEST(CollisionModelTextTest, PointListsIndicesAndMaterialsMakeTheSolids)
{
	// Mixes the accepted spellings: a comment line, quoted and bare keys, and a point written as
	// one quoted word. A material holds for the pieces after it, so the convex piece gets 2 and
	// the box, behind the second material line, gets 5.
	const std::string text = "// a wedge and a box on one bone\n"
							 "solid\n{\n\t\"index\" \"3\"\n\tname arm\n\tmaterial 2\n"
							 "\tconvex { 0 0 0  \"16 0 0\" 0 16 0  0 0 16 }\n"
							 "\tmaterial 5\n\tbox 0 0 0 1 1 1\n}\n"
							 "solid { name hand box -1 -1 -1 1 1 1 }\n";
	std::vector<std::string> messages;
	CollisionModelData_t data = ReadQuietly(text, &messages);
	EXPECT_TRUE(messages.empty());
	ASSERT_EQ(data.m_Solids.size(), 2u);
	// The lookup goes by the solid's number and not by its place. The arm stands first but is
	// numbered 3, which is why looking for 0 at the end finds nothing.
	const CollisionSolid_t *pArm = data.FindSolid(3);
	ASSERT_TRUE(pArm);
	ASSERT_EQ(pArm->m_Pieces.size(), 2u);
	EXPECT_EQ(pArm->m_Pieces[0].m_Points.size(), 4u);
	EXPECT_EQ(pArm->m_Pieces[0].m_Points[1], Vector(16, 0, 0)) << "a quoted point counts as its three numbers";
	EXPECT_EQ(pArm->m_Pieces[0].m_nMaterial, 2);
	EXPECT_EQ(pArm->m_Pieces[1].m_nMaterial, 5);
	EXPECT_EQ(data.m_Solids[1].m_nIndex, 1) << "a solid without an index is numbered by its place";
	EXPECT_FALSE(data.FindSolid(0));
}

TEST(CollisionModelTextTest, BrokenSolidsAndPiecesAreLeftOutWithAMessage)
{
	// One broken text, a part of the first message it must give, and the number of solids that
	// still come out of it.
	struct Case_t
	{
		const char *m_pszText;
		const char *m_pszMessage;
		size_t m_nSolids;
	};
	// A bad piece need not cost the whole solid: in the second row the box from 4 to 2 is dropped,
	// but the good box before it keeps the solid, so one remains. The two plane rows differ in
	// kind: the first has four points all at z = 0, the second four points on one line. The row
	// after them has eight numbers, which do not divide into threes.
	const Case_t cases[] = {
		{"solid { name a box 0 0 0 0 1 1 }", "models/test.mdl:1: solid: an empty box", 0},
		{"solid { name a box 0 0 0 1 1 1 box 4 4 4 2 5 5 }", "an empty box", 1},
		{"solid { name a convex { 0 0 0 1 0 0 0 1 0 1 1 0 } }", "without four points off one plane", 0},
		{"solid { name a convex { 0 0 0 1 1 1 2 2 2 3 3 3 } }", "without four points off one plane", 0},
		{"solid { name a convex { 0 0 0 1 0 0 0 1 } }", "points of three numbers", 0},
		{"solid { name a box 0 0 0 1 1 }", "\"box\" needs six numbers", 0},
		{"solid { name a box 0 0 0 1 1 nan }", "\"box\" needs six numbers", 0},
		{"solid { name a box 0 0 0 1 1 1e30 }", "\"box\" needs six numbers", 0},
		{"solid { name a index -1 box 0 0 0 1 1 1 }", "\"index\" needs an integer from 0 to 1023", 0},
		{"solid { name a index 1024 box 0 0 0 1 1 1 }", "\"index\" needs an integer", 0},
		{"solid { name a material 128 box 0 0 0 1 1 1 }", "\"material\" needs an integer from 0 to 127", 0},
		{"solid { name a }", "solid: no piece", 0},
		{"solid { name a mass }", "\"mass\" needs a number; block refused", 0},
		{"solid { name a contents }", "\"contents\" has no value; block refused", 0},
		{"solid { name a mass heavy box 0 0 0 1 1 1 }", "\"mass\" needs a number", 0},
		{"solid { { } box 0 0 0 1 1 1 }", "a block stands where a key belongs", 0},
		{"solid { name a convex box 0 0 0 1 1 1 }", "\"convex\" needs a block of points", 0},
		{"solid { index 0 box 0 0 0 1 1 1 } solid { index 0 box 0 0 0 2 2 2 }", "index 0 is taken", 1},
		{"solid { box 0 0 0 1 1 1 ", "block \"solid\" is not closed", 0},
		{"solid box 0 0 0 1 1 1 }", "\"solid\" is not followed by a block", 0},
		{"{ box 0 0 0 1 1 1 }", "a block without a name", 0},
		{"} solid { box 0 0 0 1 1 1 }", "a '}' without its block", 1},
		{"solid { name \"a\nb\" box 0 0 0 1 1 1 }", "a quoted word is not closed on its line", 0},
	};
	for (const Case_t &test : cases)
	{
		std::vector<std::string> messages;
		CollisionModelData_t data = ReadQuietly(test.m_pszText, &messages);
		EXPECT_EQ(data.m_Solids.size(), test.m_nSolids) << test.m_pszText;
		// Stops here on an empty list, as the next line reads its first entry. Later messages are
		// not looked at, so a case may give more than one.
		ASSERT_FALSE(messages.empty()) << test.m_pszText;
		EXPECT_NE(messages[0].find(test.m_pszMessage), std::string::npos) << test.m_pszText << " -> " << messages[0];
	}
}

TEST(CollisionModelTextTest, ARefusedSolidKeepsItsNumberAndTheNextSolidIsRead)
{
	std::vector<std::string> messages;
	// The "x" stands where the box's sixth number belongs. The first solid is refused but still
	// uses up number 0, so "b" becomes number 1 although it is the only one left in the list.
	CollisionModelData_t data =
		ReadQuietly("solid { name a box 0 0 0 1 1 x }\nsolid { name b box 0 0 0 1 1 1 }", &messages);
	ASSERT_EQ(messages.size(), 1u);
	ASSERT_EQ(data.m_Solids.size(), 1u);
	EXPECT_EQ(data.m_Solids[0].m_BoneName, "b");
	EXPECT_EQ(data.m_Solids[0].m_nIndex, 1);
}

TEST(CollisionModelTextTest, OverlongWordsAndDeepBlocksRefuseTheirBlock)
{
	std::vector<std::string> messages;
	// 3000 characters are well over the limit of 2047 for one word, and the rest of the block is
	// sound, so the length alone refuses it.
	const std::string longName(3000, 'n');
	CollisionModelData_t data = ReadQuietly("solid { name " + longName + " box 0 0 0 1 1 1 }", &messages);
	EXPECT_TRUE(data.m_Solids.empty());
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_NE(messages[0].find("longer than 2047"), std::string::npos);

	// "break" and the 40 blocks inside it nest 41 deep, over the limit of 32. The braces still
	// balance, so the reader can find the end of the refused block and take up the solid behind
	// it.
	std::string deep = "break { ";
	for (int i = 0; i < 40; ++i)
		deep += "a { ";
	for (int i = 0; i < 40; ++i)
		deep += "} ";
	data = ReadQuietly(deep + "} solid { box 0 0 0 1 1 1 }", &messages);
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_NE(messages[0].find("deeper than 32"), std::string::npos);
	EXPECT_EQ(data.m_Solids.size(), 1u);
}

TEST(CollisionModelTextTest, ATextOverFourMegabytesIsRefusedWhole)
{
	std::vector<std::string> messages;
	std::string text = "solid { box 0 0 0 1 1 1 }";
	// Pads a sound solid with spaces to 4194304 + 1 bytes, so that nothing but the size can be the
	// reason for the refusal.
	text.resize((4u << 20) + 1, ' ');
	EXPECT_TRUE(ReadQuietly(text, &messages).m_Solids.empty());
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0], "models/test.mdl: the text is larger than 4194304 bytes");
	// Cuts off one space. At exactly 4194304 bytes the same text is read, so the limit itself is
	// still allowed.
	text.resize(4u << 20);
	EXPECT_EQ(ReadQuietly(text).m_Solids.size(), 1u);
}

// A "worldsolid" block gives a solid like a "solid" block does; only walks
// over the key blocks tell the two apart.
TEST(CollisionModelTextTest, AWorldSolidBlockGivesASolid)
{
	const std::string text = "worldsolid { index 0 box -64 -64 -8 64 64 0 } solid { index 1 box 0 0 0 8 8 8 }";
	std::vector<std::string> messages;
	const CollisionModelData_t data = ReadQuietly(text, &messages);
	EXPECT_TRUE(messages.empty());
	ASSERT_EQ(data.m_Solids.size(), 2u);
	EXPECT_EQ(data.m_Solids[0].m_nIndex, 0);
	ASSERT_EQ(data.m_Solids[0].m_Pieces.size(), 1u);
	EXPECT_EQ(data.m_Solids[0].m_Pieces[0].m_Points.front(), Vector(-64, -64, -8));
	EXPECT_EQ(data.m_Solids[1].m_nIndex, 1);
}
