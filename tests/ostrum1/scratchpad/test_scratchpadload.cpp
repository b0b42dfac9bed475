// Reading a pad's file back: every command kind round trips, and damaged files
// end the load with false, keeping what came before the damage.
#include "ostrum1/scratchpad/scratchpadcommands.h"
#include "scratchpadfixture.h"

#include <string>

namespace
{
// The cast is unchecked: i must hold a command of type T. An index past the end throws.
template <typename T> const T &CommandAs(const CScratchPad3D &pad, size_t i)
{
	return static_cast<const T &>(*pad.Commands().at(i));
}

TEST_F(ScratchPadTest, EveryCommandRoundTrips)
{
	{
		// The inner scope ends this pad before a second one reads the file, so the checks see what
		// was stored and not what this pad remembers.
		CScratchPad3D pad(PAD_FILE, m_pFileSystem, true);
		pad.SetAutoFlush(false);
		pad.DrawPoint(ScratchPadVertex(Vector(1, 2, 3), Vector(0.5f, 0.5f, 0), 0.25f), 6.0f);
		pad.DrawLine(ScratchPadVertex(Vector(0, 0, 0), Vector(1, 1, 1)),
					 ScratchPadVertex(Vector(9, 8, 7), Vector(0, 0, 1)));
		const ScratchPadVertex triangle[3] = {{Vector(1, 0, 0), Vector(1, 0, 0)},
											  {Vector(0, 1, 0), Vector(0, 1, 0)},
											  {Vector(0, 0, 1), Vector(0, 0, 1)}};
		pad.DrawPolygon(triangle);
		pad.SetCoordinateMapping(Vector(0, 0, 0), Vector(10, 10, 10), Vector(0, 0, 0), Vector(1, 2, 3));
		pad.SetRenderState(SCRATCHPAD_RS_SHADED, 1);
		ScratchPadTextParams params;
		// One flag differs from its default. Finding D false and A true after the load shows that
		// each flag comes back in its own place.
		params.m_bFlagD = false;
		params.m_vecPos = Vector(4, 5, 6);
		pad.DrawText("hello", params);
		pad.Flush();
	}

	bool bLoaded = false;
	std::unique_ptr<CScratchPad3D> pPad = ReadBack(&bLoaded);
	EXPECT_TRUE(bLoaded);
	ASSERT_EQ(pPad->Commands().size(), 6u);

	const auto &point = CommandAs<CScratchPad3D::CCommand_Point>(*pPad, 0);
	EXPECT_EQ(point.m_flPointSize, 6.0f);
	EXPECT_EQ(point.m_Vertex.m_vecPos, Vector(1, 2, 3));
	EXPECT_EQ(point.m_Vertex.m_flAlpha, 0.25f);
	EXPECT_EQ(CommandAs<CScratchPad3D::CCommand_Line>(*pPad, 1).m_Vertices[1].m_vecPos, Vector(9, 8, 7));
	const auto &polygon = CommandAs<CScratchPad3D::CCommand_Polygon>(*pPad, 2);
	ASSERT_EQ(polygon.m_Vertices.size(), 3u);
	EXPECT_EQ(polygon.m_Vertices[2].m_vecColour, Vector(0, 0, 1));
	// The z range 0 to 10 maps onto 0 to 3, a scale of 0.3.
	EXPECT_FLOAT_EQ(CommandAs<CScratchPad3D::CCommand_Matrix>(*pPad, 3).m_flMatrix[2][2], 0.3f);
	const auto &state = CommandAs<CScratchPad3D::CCommand_RenderState>(*pPad, 4);
	EXPECT_EQ(state.m_nKey, static_cast<uint32_t>(SCRATCHPAD_RS_SHADED));
	EXPECT_EQ(state.m_nValue, 1u);
	const auto &text = CommandAs<CScratchPad3D::CCommand_Text>(*pPad, 5);
	EXPECT_EQ(text.m_Text, "hello");
	EXPECT_FALSE(text.m_Params.m_bFlagD);
	EXPECT_TRUE(text.m_Params.m_bFlagA);
	EXPECT_EQ(text.m_Params.m_vecPos, Vector(4, 5, 6));
	// The letter size was never set, so this is the default after its trip through the file.
	EXPECT_EQ(text.m_Params.m_flLetterSize, 3.0f);
}

TEST_F(ScratchPadTest, MissingFileIsFalse)
{
	// Starts as the opposite of the expected answer, so the test fails if the load result is not
	// passed on.
	bool bLoaded = true;
	ReadBack(&bLoaded);
	EXPECT_FALSE(bLoaded);
}

std::vector<uint8_t> PointRecord()
{
	std::vector<uint8_t> bytes = {SCRATCHPAD_CMD_POINT};
	AppendFloat(bytes, 1.0f);
	AppendVertex(bytes, ScratchPadVertex());
	return bytes;
}

std::vector<uint8_t> TextParamBytes()
{
	// A text record's parameters take 56 bytes after the characters; zeros leave every flag false.
	return std::vector<uint8_t>(56, 0);
}

// A tail to put after one good point record, with the load result and the number of commands it
// should leave. The good record counts as one, so a damaged tail expects 1 and not 0.
struct DamagedFile
{
	const char *m_pszWhat;
	std::vector<uint8_t> m_Tail; // after one good point record
	bool m_bExpected;
	size_t m_nExpectedCommands;
};

std::vector<DamagedFile> DamagedFiles()
{
	// The count claims some 120 billion bytes of vertices where 28 follow, so it has to be held
	// against the bytes left before room is made for it.
	std::vector<uint8_t> hugePolygon = {SCRATCHPAD_CMD_POLYGON};
	AppendUInt32(hugePolygon, 0xFFFFFFFF);
	AppendVertex(hugePolygon, ScratchPadVertex());

	// Two vertices are promised and one is there. The polygon is dropped whole, not kept with a
	// single vertex.
	std::vector<uint8_t> shortPolygon = {SCRATCHPAD_CMD_POLYGON};
	AppendUInt32(shortPolygon, 2);
	AppendVertex(shortPolygon, ScratchPadVertex());

	std::vector<uint8_t> longText = {SCRATCHPAD_CMD_TEXT};
	AppendUInt32(longText, 1000);
	longText.insert(longText.end(), {'a', 'b', 0});

	// The characters are complete, but 55 bytes follow where the parameters need 56.
	std::vector<uint8_t> textWithoutParams = {SCRATCHPAD_CMD_TEXT};
	AppendUInt32(textWithoutParams, 2);
	textWithoutParams.insert(textWithoutParams.end(), {'a', 0});
	textWithoutParams.insert(textWithoutParams.end(), 55, 0);

	// A count of zero is not damage: the record is complete and loads as a polygon with no
	// vertices.
	std::vector<uint8_t> emptyPolygon = {SCRATCHPAD_CMD_POLYGON};
	AppendUInt32(emptyPolygon, 0);

	// The key is whole, but the value has one of its four bytes.
	std::vector<uint8_t> cutRenderState = {SCRATCHPAD_CMD_RENDERSTATE, 1, 0, 0, 0, 1};

	return {
		{"nothing more", {}, true, 1},
		{"unknown code 6", {6}, false, 1},
		{"unknown code 255", {255, 0, 0, 0}, false, 1},
		{"polygon count beyond the file", hugePolygon, false, 1},
		{"polygon one vertex short", shortPolygon, false, 1},
		{"text length beyond the file", longText, false, 1},
		{"text parameters cut short", textWithoutParams, false, 1},
		{"render state cut short", cutRenderState, false, 1},
		{"polygon without vertices", emptyPolygon, true, 2},
	};
}

TEST_F(ScratchPadTest, DamagedFilesStopAtTheDamage)
{
	for (const DamagedFile &file : DamagedFiles())
	{
		std::vector<uint8_t> bytes = PointRecord();
		bytes.insert(bytes.end(), file.m_Tail.begin(), file.m_Tail.end());
		// Writing truncates, so nothing of the previous case is left behind the new bytes.
		WriteFile(bytes);
		bool bLoaded = !file.m_bExpected;
		std::unique_ptr<CScratchPad3D> pPad = ReadBack(&bLoaded);
		EXPECT_EQ(bLoaded, file.m_bExpected) << file.m_pszWhat;
		EXPECT_EQ(pPad->Commands().size(), file.m_nExpectedCommands) << file.m_pszWhat;
	}
}

TEST_F(ScratchPadTest, EmptyFileAndFirstByteSix)
{
	WriteFile({});
	bool bLoaded = false;
	// Reaching the end between two records is the normal end of a load, so a file of no bytes
	// succeeds with no commands.
	EXPECT_TRUE(ReadBack(&bLoaded)->Commands().empty());
	EXPECT_TRUE(bLoaded);

	WriteFile({6});
	// The flag is still true from the load before, so false has to come from this one.
	EXPECT_TRUE(ReadBack(&bLoaded)->Commands().empty());
	EXPECT_FALSE(bLoaded);
}

TEST_F(ScratchPadTest, TextIsForcedToEndInsideItsRecord)
{
	std::vector<uint8_t> bytes = {SCRATCHPAD_CMD_TEXT};
	// The three characters leave no room for a closing zero, so the last one gives way to it and
	// "xyz" loads as "xy".
	AppendUInt32(bytes, 3);
	bytes.insert(bytes.end(), {'x', 'y', 'z'});
	std::vector<uint8_t> params = TextParamBytes();
	bytes.insert(bytes.end(), params.begin(), params.end());
	bytes.push_back(SCRATCHPAD_CMD_TEXT);
	// A length of 0 has no byte to turn into a closing zero. The text is empty, and its parameters
	// are still read.
	AppendUInt32(bytes, 0);
	bytes.insert(bytes.end(), params.begin(), params.end());
	WriteFile(bytes);

	bool bLoaded = false;
	std::unique_ptr<CScratchPad3D> pPad = ReadBack(&bLoaded);
	EXPECT_TRUE(bLoaded);
	ASSERT_EQ(pPad->Commands().size(), 2u);
	const auto &text = CommandAs<CScratchPad3D::CCommand_Text>(*pPad, 0);
	EXPECT_EQ(text.m_Text, "xy");
	EXPECT_EQ(text.m_Text.c_str()[2], '\0');
	EXPECT_EQ(CommandAs<CScratchPad3D::CCommand_Text>(*pPad, 1).m_Text, "");
}

TEST_F(ScratchPadTest, LoadingReplacesPendingCommands)
{
	WriteFile(PointRecord());
	CScratchPad3D pad(PAD_FILE, m_pFileSystem, false);
	pad.SetAutoFlush(false);
	// Two pending commands of another kind than the file's: had the load added to them, three
	// would remain, with a render state first.
	pad.SetRenderState(0, 0);
	pad.SetRenderState(0, 1);
	EXPECT_TRUE(pad.LoadCommandsFromFile());
	ASSERT_EQ(pad.Commands().size(), 1u);
	EXPECT_EQ(pad.Commands()[0]->m_Command, SCRATCHPAD_CMD_POINT);
}
} // namespace
