// Level files: what the game receives of a good file, and the one message a
// broken file gives (file and line).
#include "engine/level/levelloader.h"
#include "engine/level/mapfile.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// The name "t" is what puts "maps/t.map" into each expected message. A failed load returns null
// and leaves its one message in error; otherwise the caller owns the level.
std::unique_ptr<CLevel> Load(const std::string &text, std::string &error)
{
	return LoadLevelText("t", text, error);
}

const char *const WORLD = "{\n\"classname\" \"worldspawn\"\n}\n";

TEST(LevelFileTest, BrokenFilesNameFileAndLine)
{
	struct Case
	{
		// A std::string keeps its length, so the case with a NUL byte reaches the loader whole,
		// and cases can be joined from pieces.
		std::string m_Text;
		const char *m_pszError;
	};
	const std::string world = WORLD;
	// One character over the limit of 2047, used both inside quotes and as a bare word.
	const std::string longWord(2048, 'x');
	const Case cases[] = {
		{"", "maps/t.map:1: the level has no entities; the first must be the world (\"worldspawn\")"},
		{"\"classname\" \"worldspawn\"", "maps/t.map:1: expected '{' to start an entity, found \"classname\""},
		{"{\n\"classname\" \"worldspawn\"\n", "maps/t.map:1: the entity opened here has no closing '}'"},
		{"{\n\"classname\"\n}", "maps/t.map:2: the key \"classname\" has no value"},
		{"{\n\"classname\" \"worldspawn\n}", "maps/t.map:2: quoted text is not closed before the end of the file"},
		{"{\n\"classname\" (\n}", "maps/t.map:2: the key \"classname\" has no value"},
		{"{\n( \"a\"\n}", "maps/t.map:2: expected a key, found \"(\""},
		{world + "{\n\"origin\" \"1 2 3\"\n}", "maps/t.map:4: the entity has no \"classname\""},
		{"{\n\"classname\" \"light\"\n}", "maps/t.map:1: the first entity must be the world (\"worldspawn\"), found \"light\""},
		{world + "{ \"classname\" \"WorldSpawn\" }", "maps/t.map:4: a level has one \"worldspawn\"; the first is at line 1"},
		{world + "{ \"classname\" \"prop_physics\" \"model\" \"*1\" }",
		 "maps/t.map:4: \"model\" \"*1\" names a brush model, but the entity has no brushes"},
		{world + "{ \"classname\" \"func_water_volume\" }", "maps/t.map:4: \"func_water_volume\" has no brushes"},
		{world + "{ \"classname\" \"func_water_volume\"\n{ box ( 0 0 0 ) ( 8 8 8 ) contents water }\n{ box ( 0 0 0 ) ( 1 1 1 ) } }",
		 "maps/t.map:6: a brush of \"func_water_volume\" needs \"contents water\""},
		{world + "{ \"classname\" \"func_door\" \"origin\" \"1 2\"\n{ box ( 0 0 0 ) ( 1 1 1 ) } }",
		 "maps/t.map:4: \"origin\" \"1 2\" is not three numbers"},
		{world + "{ \"classname\" \"prop_static\" }",
		 "maps/t.map:4: \"prop_static\" needs the \"model\" of a studio model"},
		{world + "{ \"classname\" \"prop_static\" \"model\" \"\" }",
		 "maps/t.map:4: \"prop_static\" needs the \"model\" of a studio model"},
		{world + "{ \"classname\" \"prop_static\" \"model\" \"*1\"\n{ box ( 0 0 0 ) ( 1 1 1 ) } }",
		 "maps/t.map:4: \"prop_static\" needs the \"model\" of a studio model"},
		{world + "{ \"classname\" \"prop_static\" \"model\" \"models/a.mdl\"\n{ box ( 0 0 0 ) ( 1 1 1 ) } }",
		 "maps/t.map:4: \"prop_static\" takes no brushes"},
		{world + "{ \"classname\" \"prop_static\" \"model\" \"models/a.mdl\" \"angles\" \"0 90\" }",
		 "maps/t.map:4: \"angles\" \"0 90\" is not three numbers"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8 8 )\ncylinder\n}\n}",
		 "maps/t.map:4: unknown brush statement \"cylinder\""},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 zero ) ( 8 8 8 )\n}\n}",
		 "maps/t.map:3: expected a number, found \"zero\""},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 nan ) ( 8 8 8 )\n}\n}",
		 "maps/t.map:3: expected a number, found \"nan\""},
		{"{ \"classname\" \"worldspawn\"\n{\nbox 0 0 0 ) ( 8 8 8 )\n}\n}",
		 "maps/t.map:3: expected '(' to start three numbers, found \"0\""},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 8 ) ( 8 8 8 )\n}\n}",
		 "maps/t.map:3: expected ')' after three numbers, found \"8\""},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 8 0 0 ) ( 0 8 8 )\n}\n}",
		 "maps/t.map:3: a box's first corner must be below its second on every axis"},
		{"{ \"classname\" \"worldspawn\"\n{\nplane ( 1 0 0 ) 8 plane ( -1 0 0 ) 8\nplane ( 0 1 0 ) 8 plane ( 0 -1 0 ) 8\n}\n}",
		 "maps/t.map:2: the brush is not closed or reaches past the world limit of 32768 units"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 40000 8 8 )\n}\n}",
		 "maps/t.map:2: the brush is not closed or reaches past the world limit of 32768 units"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8 8 )\nplane ( 1 0 0 ) -8\n}\n}",
		 "maps/t.map:2: the brush has no volume"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8 8 )\nplane ( 0 0 0 ) 1\n}\n}",
		 "maps/t.map:4: a plane's normal must not be ( 0 0 0 )"},
		{"{ \"classname\" \"worldspawn\"\n{\nplane ( 0 0 1 ) 8\n}\n}",
		 "maps/t.map:2: a brush needs a box or at least four planes"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8 8 )\ncontents lava\n}\n}",
		 "maps/t.map:4: unknown contents \"lava\""},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8 8 )\nflags\n}\n}",
		 "maps/t.map:4: unknown flags \"}\""},
		{"{ \"classname\" \"worldspawn\"\n{\n{\n}\n}\n}", "maps/t.map:3: a brush cannot hold another brush"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8 8 )\n", "maps/t.map:2: the brush opened here has no closing '}'"},
		{"{ \"classname\" \"worldspawn\"\n{\nbox ( 0 0 0 ) ( 8 8", "maps/t.map:3: expected a number, found the end of the file"},
		{std::string("{\n\"classname\" \"world\0spawn\"\n}", 30), "maps/t.map:2: the file holds a NUL byte"},
		{"{\n\"classname\" \"" + longWord + "\"\n}", "maps/t.map:2: quoted text is longer than 2047 characters"},
		{"{\n" + longWord + " \"x\"\n}", "maps/t.map:2: a word is longer than 2047 characters"},
		{"{\nclass\"name \"worldspawn\"\n}", "maps/t.map:2: a word holds a '\"'; put the whole word in quotes"},
	};
	for (const Case &c : cases)
	{
		// A fresh string for each case, so a message from an earlier case cannot pass for this
		// one's.
		std::string error;
		// Both halves matter: no level comes back, and the message matches to the last character.
		// The checks do not stop the loop, and the text printed with them tells which case failed.
		EXPECT_EQ(Load(c.m_Text, error), nullptr) << c.m_Text;
		EXPECT_EQ(error, c.m_pszError) << c.m_Text;
	}
}

TEST(LevelFileTest, TheGameReceivesPlainKeyValueBlocks)
{
	// Each oddity here has its counterpart in the expected text: bare words come out quoted, the
	// blank at the end of "targetname " is dropped, the door's old "model" is replaced, its class
	// may follow its brushes, and the bytes 0x80 and 0xFF between two strings count as blanks.
	const std::string text = "// a comment line\n"
							 "{\n"
							 "classname worldspawn // unquoted words and a trailing comment\n"
							 "\"message\" \"braces { } and // stay in quotes\"\n"
							 "\t{ box ( -64 -64 -16 ) ( 64 64 0 ) }\n"
							 "}\n"
							 "{\n"
							 "\"targetname \" \"door\"\n"
							 "\"model\" \"models/old.mdl\"\n"
							 "{ box ( 0 0 0 ) ( 8 8 8 ) }\n"
							 "\"classname\" \"func_door\"\n"
							 "}\n"
							 "{ \"classname\" \"func_wall\" { box ( 16 0 0 ) ( 24 8 8 ) } }\n"
							 "{ \"classname\" \"light\"\x80\xff\"origin\" \"1 2 3\" }\n";
	std::string error;
	std::unique_ptr<CLevel> pLevel = Load(text, error);
	// The entities with brushes are numbered in file order, so the door gets "*1" and the wall
	// "*2". The world gets no model key but the bounds of its brushes, -64 -64 -16 to 64 64 0.
	// Lines that held comments or brushes stay as empty lines, which is why the text begins with a
	// line break.
	ASSERT_NE(pLevel, nullptr) << error;
	// Each block's '{' and each key stay on their line of the file.
	EXPECT_EQ(pLevel->EntityText(), "\n"
									"{\n"
									"\"classname\" \"worldspawn\"\n"
									"\"message\" \"braces { } and // stay in quotes\" \"world_mins\" \"-64 -64 -16\" "
									"\"world_maxs\" \"64 64 0\" }\n"
									"\n"
									"\n"
									"{\n"
									"\"targetname\" \"door\"\n"
									"\"model\" \"*1\"\n"
									"\n"
									"\"classname\" \"func_door\" }\n"
									"\n"
									"{ \"classname\" \"func_wall\" \"model\" \"*2\" }\n"
									"{ \"classname\" \"light\" \"origin\" \"1 2 3\" }\n");

	// The text reads back as the same entities, without brushes.
	CMapFile again;
	// The parser is used directly because the full loader refuses a "*1" model on an entity
	// without brushes, and the brushes are gone from this text.
	ASSERT_TRUE(again.Parse(pLevel->EntityText())) << again.Error();
	ASSERT_EQ(again.Entities().size(), 4u);
	for (size_t i = 0; i < again.Entities().size(); ++i)
		EXPECT_EQ(again.Entities()[i].m_nLine, pLevel->Entities()[i].m_nLine) << i;
	EXPECT_TRUE(again.Entities()[1].m_Brushes.empty());
	EXPECT_STREQ(again.Entities()[1].ValueForKey("model"), "*1");
}

TEST(LevelFileTest, BrushEntitiesBecomeModelsAroundTheirOrigin)
{
	// Brushes are written in world coordinates, and the loader subtracts the entity's origin. With
	// origin 100 0 50, x runs from 90 - 100 = -10 to 110 - 100 = 10, and z from 0 - 50 = -50 to
	// 104 - 50 = 54, the top coming from the second brush.
	const std::string text = std::string(WORLD) +
							 "{ \"classname\" \"func_door\" \"origin\" \"100 0 50\"\n"
							 "{ box ( 90 -4 0 ) ( 110 4 100 ) contents solid window }\n"
							 "{ box ( 90 -4 100 ) ( 110 4 104 ) }\n"
							 "}\n";
	std::string error;
	std::unique_ptr<CLevel> pLevel = Load(text, error);
	ASSERT_NE(pLevel, nullptr) << error;
	ASSERT_EQ(pLevel->InlineModels().size(), 1u);
	const InlineModel_t &model = pLevel->InlineModels()[0];
	EXPECT_EQ(model.m_Name, "*1");
	// An index into the level's entities, where the world is 0.
	EXPECT_EQ(model.m_nEntity, 1);
	EXPECT_EQ(model.m_Brushes.Mins(), Vector(-10, -4, -50));
	EXPECT_EQ(model.m_Brushes.Maxs(), Vector(10, 4, 54));
	EXPECT_EQ(model.m_Brushes.Brushes()[0].Contents(), 0x3);
	// The point is in the model's own space: 0 0 0 is 100 0 50 in the world, inside the first
	// brush.
	EXPECT_EQ(model.m_Brushes.PointContents(Vector(0, 0, 0)), 0x3);
	// A brush belongs either to the world or to its entity's model; the door's must not be in
	// both.
	EXPECT_EQ(pLevel->World().Brushes().size(), 0u);
}

// Static props are the level's own: kept with their model, place and
// solidity, and left out of what the game receives.
TEST(LevelFileTest, StaticPropsStayWithTheLevel)
{
	const std::string text = std::string(WORLD) +
							 "{ \"classname\" \"prop_static\" \"model\" \"models/a.mdl\" \"origin\" \"1 2 3\"\n"
							 "\"angles\" \"0 90 0\" }\n"
							 "{ \"classname\" \"light\" }\n"
							 "{ \"classname\" \"Prop_Static\" \"model\" \"models/b.mdl\" \"solid\" \"0\" }\n";
	std::string error;
	std::unique_ptr<CLevel> pLevel = Load(text, error);
	ASSERT_NE(pLevel, nullptr) << error;
	ASSERT_EQ(pLevel->StaticProps().size(), 2u);
	const StaticProp_t &first = pLevel->StaticProps()[0];
	EXPECT_EQ(first.m_ModelName, "models/a.mdl");
	EXPECT_EQ(first.m_vecOrigin, Vector(1, 2, 3));
	EXPECT_EQ(first.m_angRotation, QAngle(0, 90, 0));
	EXPECT_TRUE(first.m_bSolid);
	EXPECT_EQ(first.m_nLine, 4);
	const StaticProp_t &second = pLevel->StaticProps()[1];
	EXPECT_EQ(second.m_ModelName, "models/b.mdl");
	EXPECT_EQ(second.m_vecOrigin, Vector(0, 0, 0));
	EXPECT_FALSE(second.m_bSolid);
	EXPECT_EQ(second.m_nLine, 7);
	// The first letter is left out of the search so that one search covers both "prop_static" and
	// "Prop_Static".
	EXPECT_EQ(pLevel->EntityText().find("rop_static"), std::string::npos) << pLevel->EntityText();
	EXPECT_NE(pLevel->EntityText().find("\"light\""), std::string::npos);
	// A static prop names a studio model, so it takes up no "*N" number.
	EXPECT_TRUE(pLevel->InlineModels().empty());
}

TEST(LevelFileTest, BrushesFromPlanesGetTheirShapeAndBounds)
{
	// A wedge: a box cut by a slanted plane, rising from 0 at x = 0 to 64 at x = 128.
	const std::string text = "{ \"classname\" \"worldspawn\"\n"
							 "{ box ( 0 0 0 ) ( 128 64 64 ) \"floor\"\n"
							 "  plane ( -1 0 2 ) 0 \"ramp\"\n"
							 "  surface \"rest\" contents water slime flags sky }\n"
							 "}\n";
	std::string error;
	std::unique_ptr<CLevel> pLevel = Load(text, error);
	ASSERT_NE(pLevel, nullptr) << error;
	const CBrush &brush = pLevel->World().Brushes()[0];
	// The slanted plane keeps the points with -x + 2z <= 0, that is z <= x / 2. The box's six
	// faces and the slant make seven; the top shrinks to an edge at x = 128 and the low end to an
	// edge at x = 0, which leaves five.
	EXPECT_EQ(brush.FaceCount(), 5) << "the top face and the low end vanish under the slant";
	EXPECT_EQ(brush.Mins(), Vector(0, 0, 0));
	EXPECT_EQ(brush.Maxs(), Vector(128, 64, 64));
	// Named contents are combined and stand alone: the solid bit 0x1 is not added to them.
	EXPECT_EQ(brush.Contents(), 0x30);
	// At x = 100 the slant is at z = 50, so z = 40 is inside; at x = 20 it is at z = 10, so the
	// same height is outside.
	EXPECT_TRUE(brush.ContainsPoint(Vector(100, 10, 40)));
	EXPECT_FALSE(brush.ContainsPoint(Vector(20, 10, 40)));
	for (const BrushSide_t &side : brush.Sides())
	{
		// Bevels are helper planes, not faces of the shape, so no surface name or flag is expected
		// of them.
		if (side.m_bBevel)
			continue;
		// The box and the slanted plane each name their own surface, so the brush's "rest" shows
		// on no face. Type 3 marks the slant here; the other faces lie along the axes.
		EXPECT_STREQ(side.m_pszSurfaceName, side.m_nPlaneType == 3 ? "ramp" : "floor");
		// Flags are given for the brush, and each face carries them, whichever statement it came
		// from.
		EXPECT_EQ(side.m_nSurfaceFlags, 0x4);
	}
}
} // namespace
