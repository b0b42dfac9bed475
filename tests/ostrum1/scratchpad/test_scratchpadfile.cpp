// The pad's file, byte for byte: what each drawing call appends and when.
#include "ostrum1/scratchpad/scratchpadcommands.h"
#include "scratchpadfixture.h"

#include <filesystem>

namespace
{
const ScratchPadVertex s_Red(Vector(1.0f, 2.0f, 3.0f), Vector(1.0f, 0.0f, 0.0f));
const ScratchPadVertex s_Green(Vector(-4.0f, 5.5f, 0.25f), Vector(0.0f, 1.0f, 0.0f), 0.5f);

TEST_F(ScratchPadTest, CreateEmptiesTheFileAndFlushesEachCall)
{
	// Old bytes go in first, so an empty file afterwards shows that creating the pad cut it.
	WriteFile({9, 9, 9});
	IScratchPad3D *pPad = ScratchPad3D_Create(PAD_FILE);
	ASSERT_NE(pPad, nullptr);
	EXPECT_TRUE(FileBytes().empty());

	pPad->DrawPoint(s_Red, 4.0f);
	pPad->DrawLine(s_Red, s_Green);
	std::vector<uint8_t> expected = {SCRATCHPAD_CMD_POINT};
	AppendFloat(expected, 4.0f);
	AppendVertex(expected, s_Red);
	expected.push_back(SCRATCHPAD_CMD_LINE);
	AppendVertex(expected, s_Red);
	AppendVertex(expected, s_Green);
	// The point record takes 1 + 4 + 28 = 33 bytes and the line record 1 + 2 * 28 = 57.
	ASSERT_EQ(expected.size(), 90u);
	EXPECT_EQ(FileBytes(), expected);
	// Releasing adds nothing, as both drawing calls have already been written.
	pPad->Release();
	EXPECT_EQ(FileBytes(), expected);
}

TEST_F(ScratchPadTest, RenderStatesWaitForTheNextFlush)
{
	CScratchPad3D pad(PAD_FILE, m_pFileSystem, true);
	pad.SetRenderState(SCRATCHPAD_RS_FILLED, 1);
	pad.SetRenderState(7, 0xAABBCCDD);
	// Setting a state does not flush, even with auto flush on. The states go out with the next
	// drawing call, ahead of it and in the order they were set.
	EXPECT_TRUE(FileBytes().empty());

	pad.DrawPoint(s_Green, 1.0f);
	std::vector<uint8_t> expected = {SCRATCHPAD_CMD_RENDERSTATE};
	AppendUInt32(expected, 0);
	AppendUInt32(expected, 1);
	expected.push_back(SCRATCHPAD_CMD_RENDERSTATE);
	AppendUInt32(expected, 7);
	AppendUInt32(expected, 0xAABBCCDD);
	expected.push_back(SCRATCHPAD_CMD_POINT);
	AppendFloat(expected, 1.0f);
	AppendVertex(expected, s_Green);
	EXPECT_EQ(FileBytes(), expected);
}

TEST_F(ScratchPadTest, AutoFlushOffKeepsCommandsUntilSwitchedOn)
{
	CScratchPad3D pad(PAD_FILE, m_pFileSystem, true);
	pad.SetAutoFlush(false);
	pad.DrawLine(s_Red, s_Green);
	pad.DrawPoint(s_Red, 2.0f);
	EXPECT_TRUE(FileBytes().empty());
	EXPECT_EQ(pad.Commands().size(), 2u);

	// Switching on writes what is waiting at once, without another drawing call.
	pad.SetAutoFlush(true);
	EXPECT_EQ(FileBytes().size(), 57u + 33u);
	EXPECT_TRUE(pad.Commands().empty());

	// Each flush appends; clearing empties the file and the pending list.
	pad.SetAutoFlush(false);
	pad.DrawPoint(s_Red, 2.0f);
	pad.Flush();
	EXPECT_EQ(FileBytes().size(), 57u + 33u + 33u);
	pad.DrawPoint(s_Red, 2.0f);
	pad.Clear();
	EXPECT_TRUE(FileBytes().empty());
	EXPECT_TRUE(pad.Commands().empty());
}

TEST_F(ScratchPadTest, TextRecordWithZeroedPadding)
{
	CScratchPad3D pad(PAD_FILE, m_pFileSystem, true);
	ScratchPadTextParams params;
	params.m_vecColour = Vector(0.5f, 0.25f, 1.0f);
	params.m_flAlpha = 0.75f;
	params.m_bFlagB = false;
	params.m_vecPos = Vector(10.0f, 20.0f, 30.0f);
	params.m_bFlagC = false;
	params.m_vecSecond = Vector(1.0f, 2.0f, 3.0f);
	params.m_flLetterSize = 2.0f;
	pad.DrawText("abc", params);

	std::vector<uint8_t> expected = {SCRATCHPAD_CMD_TEXT};
	// The length counts the closing zero, so "abc" is stored as 4.
	AppendUInt32(expected, 4);
	expected.insert(expected.end(), {'a', 'b', 'c', 0});
	for (float flValue : {0.5f, 0.25f, 1.0f, 0.75f})
		AppendFloat(expected, flValue);
	// Flags A and B share one four-byte slot: A keeps its default of true, B is 0, and two bytes
	// of padding follow. Flags C and D each fill a slot of their own, padded by three bytes.
	expected.insert(expected.end(), {1, 0, 0, 0});
	for (float flValue : {10.0f, 20.0f, 30.0f})
		AppendFloat(expected, flValue);
	expected.insert(expected.end(), {0, 0, 0, 0});
	for (float flValue : {1.0f, 2.0f, 3.0f})
		AppendFloat(expected, flValue);
	expected.insert(expected.end(), {1, 0, 0, 0});
	AppendFloat(expected, 2.0f);
	// The 56 bytes of parameters are eleven floats and three flag slots, 44 + 12.
	ASSERT_EQ(expected.size(), 1u + 4u + 4u + 56u);
	EXPECT_EQ(FileBytes(), expected);
}

TEST_F(ScratchPadTest, FileThatCannotOpenDropsCommandsWithOneWarning)
{
	// A directory in the file's place makes every open fail.
	std::filesystem::create_directories(m_FileSystem.GameDir() / PAD_FILE);
	// Capturing starts before the pad exists, so the exact match below also shows that nothing
	// else was warned about up to then.
	testsupport::CSpewCapture spew;
	CScratchPad3D pad(PAD_FILE, m_pFileSystem, false);
	pad.SetAutoFlush(false);
	pad.DrawPoint(s_Red, 1.0f);
	pad.DrawPoint(s_Red, 1.0f);

	pad.Flush();
	// The list is emptied although nothing could be written, so commands do not pile up behind a
	// file that stays closed.
	EXPECT_TRUE(pad.Commands().empty());
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "Scratch pad: cannot open \"debug.pad\"; 2 commands dropped\n");

	pad.DrawPoint(s_Red, 1.0f);
	// Clearing empties the pending list even when the file cannot be opened.
	pad.Clear();
	EXPECT_TRUE(pad.Commands().empty());
}
} // namespace
