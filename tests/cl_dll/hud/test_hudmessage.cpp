// The HUD message: records of the engine's text-message table drawn through
// the text message service with their fade or scan-out, placed per line on
// the screen, sixteen at once at most; the "HudText", "HudMsg" and
// "GameTitle" readers; the game title's two textures and its screen fade; and
// the repair of start times after the client clock goes back.
#include "hudmanagerfixture.h"

#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmessage.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/panels/itextmessage.h"
#include "cl_dll/view/vieweffects.h"
#include "interfaces/enginetextmessage.h"
#include "interfaces/screenfade.h"
#include "ostrum1/network/bitbuf.h"
#include "qstdlib/strtools.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace hudmessagetest
{
constexpr HFont MESSAGE_FONT = 91;
constexpr int CHAR_WIDE = qguitest::CControlsSurface::CHAR_WIDE;
constexpr int FONT_TALL = 16;
// SetUp leaves the client clock here, so a text added straight afterwards starts at this time and
// PaintAt counts its seconds from it.
constexpr float START = 10.0f;

// One command given to the text message service: 'P' position, 'C' character, 'F' font.
struct TextCommand_t
{
	// The kind decides which of the other fields mean something: the coordinates for 'P', colour
	// and character for 'C', the font for 'F'. The rest keep their zeros.
	char m_chKind = 0;
	int m_nX = 0;
	int m_nY = 0;
	int m_nColor[4] = {0, 0, 0, 0};
	wchar_t m_ch = 0;
	HFont m_hFont = 0;
};

// Stands in for the text message service and keeps position, character and font calls in the order
// they came, so a test can read back what one paint drew. The measuring calls answer zero, so the
// line widths the tests expect cannot come from here.
class CRecordingTextMessage final : public ITextMessage
{
public:
	void Create(HPanel) override {}
	void Destroy() override {}
	void SetPosition(int x, int y) override { m_Commands.push_back({'P', x, y, {}, 0, 0}); }
	void AddChar(int r, int g, int b, int a, wchar_t ch) override
	{
		m_Commands.push_back({'C', 0, 0, {r, g, b, a}, ch, 0});
	}
	void GetTextLength(int *pWide, int *pTall, const char *) override
	{
		*pWide = 0;
		*pTall = 0;
	}
	int GetFontInfo(TextMessageCharSpacing *, HFont) override { return 0; }
	void SetFont(HFont font) override { m_Commands.push_back({'F', 0, 0, {}, 0, font}); }
	void SetDefaultFont() override { SetFont(MESSAGE_FONT); }

	std::vector<TextCommand_t> m_Commands;
};

class HudMessageTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		// The global now points into this fixture, so TearDown has to put the saved service back
		// before the fixture goes away.
		g_pTextMessage = &m_TextMessage;
		g_hHudMessageFont = MESSAGE_FONT;
		UpdateScreenSize();
		m_Globals.m_flCurTime = START;
		m_pElement = std::make_unique<CHudMessage>("CHudMessage");
		m_pElement->Init();
	}
	void TearDown() override
	{
		// The element goes first, while the service and the manager's fixture it was set up with
		// still stand.
		m_pElement.reset();
		g_pTextMessage = m_pSavedTextMessage;
		HudManagerTest::TearDown();
	}

	// A record of the engine's table, its text kept by the test.
	EngineTextMessage_t &AddRecord(const std::string &name, int nEffect, float flFadeIn, float flHold,
								   float flFadeOut, const std::string &text)
	{
		// The record keeps bare pointers to its name and text. A std::list never moves its
		// elements, so these pointers survive later AddRecord calls; a vector could move the
		// strings when it grows and leave them dangling.
		m_Strings.push_back(name);
		const char *pszName = m_Strings.back().c_str();
		m_Strings.push_back(text);
		EngineTextMessage_t &record = m_Engine.m_TextMessages[name];
		record = EngineTextMessage_t{};
		record.m_nEffect = nEffect;
		record.m_flFadeIn = flFadeIn;
		record.m_flHoldTime = flHold;
		record.m_flFadeOut = flFadeOut;
		// A coordinate of -1 means centred: YPosition(-1, 80) gives (480 - 80) / 2 = 200. Tests
		// that need another place change the returned record.
		record.m_flX = -1.0f;
		record.m_flY = -1.0f;
		for (int i = 0; i < 4; ++i)
			record.m_Color1[i] = record.m_Color2[i] = 255;
		record.m_pszName = pszName;
		record.m_pszMessage = m_Strings.back().c_str();
		return record;
	}
	// One paint at START + t.
	void PaintAt(float t)
	{
		m_Globals.m_flCurTime = START + t;
		// Dropping the earlier commands makes Commands return those of this paint alone.
		m_TextMessage.m_Commands.clear();
		m_pElement->Paint();
	}
	// Returns copies in drawing order, so the index of a 'C' command is the index of its character
	// across all the lines drawn.
	std::vector<TextCommand_t> Commands(char chKind) const
	{
		std::vector<TextCommand_t> found;
		for (const TextCommand_t &command : m_TextMessage.m_Commands)
		{
			if (command.m_chKind == chKind)
				found.push_back(command);
		}
		return found;
	}

	CRecordingTextMessage m_TextMessage;
	std::unique_ptr<CHudMessage> m_pElement;
	std::list<std::string> m_Strings;
	// Initialised when the fixture is constructed, which is before SetUp overwrites the global, so
	// it holds the service that was there before the test.
	ITextMessage *m_pSavedTextMessage = g_pTextMessage;
};

// The bits of a "HudMsg" message.
std::vector<unsigned char> HudMsgPayload(int nChannel, float x, float y, const unsigned char color1[4],
										 const unsigned char color2[4], int nEffect, const float times[4],
										 const char *pszText)
{
	// Large enough for the longest text used here: 34 bytes of fixed fields plus 700 characters
	// and the terminator make 735.
	std::vector<unsigned char> data(1024);
	CBitWriter writer(data.data(), static_cast<int>(data.size()));
	writer.WriteUInt8(static_cast<unsigned int>(nChannel));
	writer.WriteFloat(x);
	writer.WriteFloat(y);
	for (int i = 0; i < 4; ++i)
		writer.WriteUInt8(color1[i]);
	for (int i = 0; i < 4; ++i)
		writer.WriteUInt8(color2[i]);
	writer.WriteUInt8(static_cast<unsigned int>(nEffect));
	// The order is fade-in, fade-out, hold and effect time. Fade-out comes before hold, unlike the
	// order of AddRecord's arguments.
	for (int i = 0; i < 4; ++i)
		writer.WriteFloat(times[i]);
	writer.WriteString(pszText);
	// Only the written bytes are kept, so shortening the result further really cuts the message.
	data.resize(writer.GetNumBytesWritten());
	return data;
}

TEST_F(HudMessageTest, AFadeRisesHoldsAndFallsThenTheTextIsGone)
{
	MakeLocalPlayer();
	AddRecord("Fade", 0, 1.0f, 2.0f, 1.0f, "Hi");
	EXPECT_FALSE(m_pElement->ShouldDraw());
	m_pElement->MessageAdd("Fade");
	ASSERT_TRUE(m_pElement->ShouldDraw());
	// The text lives 1 + 2 + 1 = 4 seconds. At 3.5 s half of the fade-out has passed: the blend is
	// 127 and the alpha 255 - 127 = 128. The times 1.0 and 3.0 are the two ends of the hold, both
	// at full alpha.
	const struct
	{
		float m_flTime;
		int m_nAlpha;
	} rows[] = {{0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}, {3.0f, 255}, {3.5f, 128}};
	for (const auto &row : rows)
	{
		PaintAt(row.m_flTime);
		const std::vector<TextCommand_t> chars = Commands('C');
		ASSERT_EQ(chars.size(), 2u) << row.m_flTime;
		EXPECT_EQ(chars[0].m_nColor[3], row.m_nAlpha) << row.m_flTime;
		// The colour darkens with the same blend: (255 - blend) x 255 / 256.
		EXPECT_EQ(chars[0].m_nColor[0], ((row.m_nAlpha) * 255) >> 8) << row.m_flTime;
		EXPECT_TRUE(m_pElement->HasMessage());
	}
	// Just past the 4 seconds. This paint not only draws nothing but also empties the slot, which
	// is why HasMessage and ShouldDraw turn false after it.
	PaintAt(4.01f);
	EXPECT_TRUE(Commands('C').empty());
	EXPECT_EQ(m_pElement->GetSlotMessage(0), nullptr);
	EXPECT_FALSE(m_pElement->HasMessage());
	EXPECT_FALSE(m_pElement->ShouldDraw());
}

TEST_F(HudMessageTest, AScanOutRevealsEachCharacterInTheFlashColourTurningToTheMainColour)
{
	// In a scan-out the fade-in time is the delay per character: at 0.1 s each, the fifth one, E,
	// appears at 0.5 s. The effect time set below then gives it 0.2 s to turn from the flash
	// colour to the main one.
	EngineTextMessage_t &record = AddRecord("Scan", 2, 0.1f, 5.0f, 1.0f, "ABCDEFG");
	record.m_flEffectTime = 0.2f;
	const unsigned char main[4] = {200, 100, 50, 255};
	const unsigned char flash[4] = {0, 250, 0, 255};
	std::copy(std::begin(main), std::end(main), record.m_Color1);
	std::copy(std::begin(flash), std::end(flash), record.m_Color2);
	m_pElement->MessageAdd("Scan");
	// Each channel is a weighted sum divided by 256 and rounded down. At 0.6 s green is (100 x 128
	// + 250 x 127) / 256 = 174, and at 0.8 s red is 200 x 255 / 256 = 199, so a finished colour
	// stays one below the record's.
	const struct
	{
		float m_flTime;
		int m_nRed, m_nGreen, m_nBlue;
	} rows[] = {
		// Not yet revealed: black.
		{0.45f, 0, 0, 0},
		// Revealed at 0.5 s in the flash colour.
		{0.5f, 0, 249, 0},
		// Half the effect time: half way (blend 127).
		{0.6f, 100, 174, 25},
		// After the effect time: the main colour.
		{0.8f, 199, 99, 49},
	};
	for (const auto &row : rows)
	{
		PaintAt(row.m_flTime);
		const std::vector<TextCommand_t> chars = Commands('C');
		// All seven characters are sent on each paint, revealed or not. One still waiting is
		// hidden by its black colour and not by its alpha, which stays 255.
		ASSERT_EQ(chars.size(), 7u);
		EXPECT_EQ(chars[4].m_ch, L'E');
		EXPECT_EQ(chars[4].m_nColor[0], row.m_nRed) << row.m_flTime;
		EXPECT_EQ(chars[4].m_nColor[1], row.m_nGreen) << row.m_flTime;
		EXPECT_EQ(chars[4].m_nColor[2], row.m_nBlue) << row.m_flTime;
		EXPECT_EQ(chars[4].m_nColor[3], 255) << row.m_flTime;
	}
}

TEST_F(HudMessageTest, LinesAreCentredEachOnItsOwnWidthOrRightAlignedByTheWidestLine)
{
	EngineTextMessage_t &record = AddRecord("Lines", 0, 0.0f, 5.0f, 0.0f, "AB\nABCD");
	m_pElement->MessageAdd("Lines");
	PaintAt(1.0f);
	std::vector<TextCommand_t> positions = Commands('P');
	ASSERT_EQ(positions.size(), 2u);
	// Centred: 2 and 4 characters; the block of two lines centred in height.
	EXPECT_EQ(positions[0].m_nX, (640 - 2 * CHAR_WIDE) / 2);
	EXPECT_EQ(positions[1].m_nX, (640 - 4 * CHAR_WIDE) / 2);
	// The block is 32 high, so the lines start at 224 and 240.
	EXPECT_EQ(positions[0].m_nY, (480 - 2 * FONT_TALL) / 2);
	EXPECT_EQ(positions[1].m_nY, (480 - 2 * FONT_TALL) / 2 + FONT_TALL);
	// The slot refers to the engine's record and does not copy it, so a change made after
	// MessageAdd shows at the next paint.
	record.m_flX = -0.1f;
	record.m_flY = -0.1f;
	PaintAt(1.5f);
	positions = Commands('P');
	ASSERT_EQ(positions.size(), 2u);
	// Both lines start where the widest ends at 90 % of the width.
	EXPECT_EQ(positions[0].m_nX, positions[1].m_nX);
	// The right edge is 90 % of 640, or 576, and the bottom 90 % of 480, or 432. One pixel is
	// allowed for the rounding of the fractions.
	EXPECT_NEAR(positions[0].m_nX + 4 * CHAR_WIDE, 576, 1);
	EXPECT_NEAR(positions[1].m_nY + FONT_TALL, 432, 1);
}

TEST_F(HudMessageTest, PositionsKeepTheTextOnTheScreen)
{
	// A positive fraction places the left edge, a negative one other than -1 places the right edge
	// of the widest line. For -0.5 that is 320 - 100 = 220, with the line's own width of 20 left
	// out. For -0.95 it is 32 - 300, below zero, so the result is 0.
	const struct
	{
		float m_flX;
		int m_nWidth, m_nWidest, m_nExpected;
	} rows[] = {
		{0.5f, 100, 100, 320},
		// Too wide for where it starts: pushed back to touch the right edge.
		{0.9f, 100, 100, 540},
		// Wider than the screen: its right edge at the screen's, its left off the screen.
		{0.5f, 800, 800, -160},
		{-1.0f, 800, 800, -160},
		// From the right edge past the left one: 0.
		{-0.95f, 100, 300, 0},
		{-0.5f, 20, 100, 220},
		// Numbers no screen holds stay numbers.
		{1.0e30f, 10, 10, 630},
		{-1.0e30f, 10, 10, 0},
	};
	for (const auto &row : rows)
		EXPECT_EQ(CHudMessage::XPosition(row.m_flX, row.m_nWidth, row.m_nWidest), row.m_nExpected) << row.m_flX;
	EXPECT_EQ(CHudMessage::YPosition(-1.0f, 80), 200);
	// 0.95 x 480 = 456 leaves too little room for 80 pixels, so the text is moved up to end at the
	// bottom of the screen: 480 - 80 = 400.
	EXPECT_EQ(CHudMessage::YPosition(0.95f, 80), 400);
	EXPECT_EQ(CHudMessage::YPosition(-0.5f, 40), 200);
}

TEST_F(HudMessageTest, ALineOf600CharactersShowsItsFirst511)
{
	EngineTextMessage_t &record = AddRecord("Long", 0, 0.0f, 5.0f, 0.0f, std::string(600, 'a') + "\nbc");
	// At 0 the short second line stays on the left edge, while the long first one is pushed to a
	// negative position. The two lines are thus placed independently.
	record.m_flX = 0.0f;
	m_pElement->MessageAdd("Long");
	PaintAt(1.0f);
	EXPECT_EQ(Commands('C').size(), 511u + 2u);
	const std::vector<TextCommand_t> positions = Commands('P');
	ASSERT_EQ(positions.size(), 2u);
	// The width counts all 600: pushed back from the right edge.
	EXPECT_EQ(positions[0].m_nX, 640 - 600 * CHAR_WIDE);
	EXPECT_EQ(positions[1].m_nX, 0);
}

TEST_F(HudMessageTest, ASeventeenthTextIsDroppedAndAnUnknownNameFillsNoSlot)
{
	// One record more than there are slots; the last is the one that must find no room.
	for (int i = 0; i < CHudMessage::MAX_MESSAGES + 1; ++i)
		AddRecord("Text" + std::to_string(i), 0, 0.0f, 5.0f, 0.0f, "x");
	for (int i = 0; i < CHudMessage::MAX_MESSAGES + 1; ++i)
		m_pElement->MessageAdd(("Text" + std::to_string(i)).c_str());
	// Addresses are compared, so each slot must hold the engine's own record, in the order of
	// adding.
	for (int i = 0; i < CHudMessage::MAX_MESSAGES; ++i)
		EXPECT_EQ(m_pElement->GetSlotMessage(i), &m_Engine.m_TextMessages["Text" + std::to_string(i)]) << i;
	PaintAt(1.0f);
	EXPECT_EQ(Commands('C').size(), static_cast<size_t>(CHudMessage::MAX_MESSAGES));

	m_pElement->Reset();
	EXPECT_FALSE(m_pElement->HasMessage());
	m_Globals.m_flCurTime = START + 3.0f;
	// The unknown name leaves the slot without a record but still stamps its start time, and
	// HasMessage answers true. That answer alone is therefore no proof that a slot holds a text.
	m_pElement->MessageAdd("#NoSuchRecord");
	EXPECT_EQ(m_pElement->GetSlotMessage(0), nullptr);
	EXPECT_FLOAT_EQ(m_pElement->GetSlotStartTime(0), START + 3.0f);
	EXPECT_TRUE(m_pElement->HasMessage());
	// A leading "#" is skipped.
	m_pElement->MessageAdd("#Text3");
	// Slot 0 still counts as free after the unknown name because its record is null, so the next
	// text lands there.
	EXPECT_EQ(m_pElement->GetSlotMessage(0), &m_Engine.m_TextMessages["Text3"]);
}

TEST_F(HudMessageTest, ARecordOfNoKnownEffectIsNeverDrawn)
{
	for (int nEffect : {3, -1})
	{
		AddRecord("Odd", nEffect, 1.0f, 5.0f, 1.0f, "odd");
		// The clock stays at 0 here, so the test calls Paint directly; PaintAt would set the time
		// relative to START. The paint is what removes the record from its slot.
		m_Globals.m_flCurTime = 0.0f;
		m_pElement->MessageAdd("Odd");
		m_TextMessage.m_Commands.clear();
		m_pElement->Paint();
		EXPECT_TRUE(Commands('C').empty()) << nEffect;
		EXPECT_EQ(m_pElement->GetSlotMessage(0), nullptr) << nEffect;
		EXPECT_FALSE(m_pElement->HasMessage()) << nEffect;
	}
}

TEST_F(HudMessageTest, HudMsgFillsTheNetworkRecordOfItsChannel)
{
	// The reader writes the server's text through the record's m_pszMessage, so each record needs
	// writable memory of NETWORK_TEXT_BYTES that outlives the messages. String literals would not
	// do.
	char buffers[CHudMessage::NETWORK_RECORD_COUNT][CHudMessage::NETWORK_TEXT_BYTES] = {};
	for (int n = 0; n < CHudMessage::NETWORK_RECORD_COUNT; ++n)
		AddRecord("__NETMESSAGE__" + std::to_string(n + 1), 0, 0.0f, 0.0f, 0.0f, "").m_pszMessage = buffers[n];
	const unsigned char color1[4] = {1, 2, 3, 4};
	const unsigned char color2[4] = {5, 6, 7, 8};
	const float times[4] = {0.25f, 0.5f, 3.0f, 0.125f};
	// The channel wraps around the six records, whose names count from 1: 8 mod 6 = 2 gives the
	// third, 255 mod 6 = 3 the fourth. Channels past the last record are thus still served.
	const struct
	{
		int m_nChannel;
		const char *m_pszRecord;
	} rows[] = {{8, "__NETMESSAGE__3"}, {0, "__NETMESSAGE__1"}, {255, "__NETMESSAGE__4"}};
	for (const auto &row : rows)
	{
		// Frees slot 0, which the checks below look at for each row.
		m_pElement->Reset();
		const std::vector<unsigned char> data = HudMsgPayload(row.m_nChannel, 0.25f, 0.75f, color1, color2, 2, times,
															   "Server text");
		CBitReader reader(data.data(), static_cast<int>(data.size()));
		m_pElement->MsgFunc_HudMsg(reader);
		const EngineTextMessage_t &record = m_Engine.m_TextMessages[row.m_pszRecord];
		EXPECT_EQ(m_pElement->GetSlotMessage(0), &record) << row.m_nChannel;
		EXPECT_STREQ(record.m_pszName, row.m_pszRecord);
		EXPECT_STREQ(record.m_pszMessage, "Server text");
		EXPECT_FLOAT_EQ(record.m_flX, 0.25f);
		EXPECT_FLOAT_EQ(record.m_flY, 0.75f);
		EXPECT_EQ(record.m_Color1[3], 4);
		EXPECT_EQ(record.m_Color2[0], 5);
		EXPECT_EQ(record.m_nEffect, 2);
		EXPECT_FLOAT_EQ(record.m_flFadeIn, 0.25f);
		EXPECT_FLOAT_EQ(record.m_flFadeOut, 0.5f);
		EXPECT_FLOAT_EQ(record.m_flHoldTime, 3.0f);
		EXPECT_FLOAT_EQ(record.m_flEffectTime, 0.125f);
	}
	// A text longer than the buffer is cut to it.
	m_pElement->Reset();
	const std::string longText(700, 'z');
	// Channel 1 is the second record, hence buffers[1]. One byte of the buffer is left for the
	// terminator.
	std::vector<unsigned char> data = HudMsgPayload(1, 0.0f, 0.0f, color1, color2, 0, times, longText.c_str());
	CBitReader longReader(data.data(), static_cast<int>(data.size()));
	m_pElement->MsgFunc_HudMsg(longReader);
	EXPECT_EQ(std::string(buffers[1]), std::string(CHudMessage::NETWORK_TEXT_BYTES - 1, 'z'));
	// Cut short: refused, nothing shown.
	m_pElement->Reset();
	// Ten bytes hold the channel, both coordinates and the first colour byte, so the message ends
	// inside the first colour.
	data.resize(10);
	CBitReader shortReader(data.data(), static_cast<int>(data.size()));
	m_pElement->MsgFunc_HudMsg(shortReader);
	EXPECT_EQ(m_pElement->GetSlotMessage(0), nullptr);
	EXPECT_FALSE(m_pElement->HasMessage());
	// A channel whose record the engine lacks: nothing.
	m_Engine.m_TextMessages.erase("__NETMESSAGE__2");
	// Channel 7 wraps to index 1, the record just erased.
	data = HudMsgPayload(7, 0.0f, 0.0f, color1, color2, 0, times, "lost");
	CBitReader missingReader(data.data(), static_cast<int>(data.size()));
	m_pElement->MsgFunc_HudMsg(missingReader);
	EXPECT_FALSE(m_pElement->HasMessage());
}

TEST_F(HudMessageTest, HudTextShowsTheRecordItNames)
{
	AddRecord("Named", 0, 0.0f, 1.0f, 0.0f, "n");
	unsigned char data[64];
	CBitWriter writer(data, sizeof(data));
	writer.WriteString("#Named");
	// The reader is limited to the bytes written, so it does not see the unset rest of the array.
	CBitReader reader(data, writer.GetNumBytesWritten());
	m_pElement->MsgFunc_HudText(reader);
	EXPECT_EQ(m_pElement->GetSlotMessage(0), &m_Engine.m_TextMessages["Named"]);
}

TEST_F(HudMessageTest, TheGameTitleDrawsItsTwoTexturesFadingTogetherAfterAScreenFade)
{
	EngineTextMessage_t &title = AddRecord("GAMETITLE", 0, 1.0f, 2.0f, 1.0f, "");
	title.m_flY = 0.25f;
	title.m_Color1[0] = 10;
	title.m_Color1[1] = 20;
	title.m_Color1[2] = 30;
	CHudTexture first;
	Q_strncpy(first.m_szName, "title_quen", CHudTexture::NAME_SIZE);
	Q_strncpy(first.m_szFile, "hud/title", CHudTexture::NAME_SIZE);
	first.m_bGlyph = false;
	first.m_nRight = 40;
	first.m_nBottom = 20;
	// Copies the file, the height and the left edge of the first texture, so only the name and the
	// width of 60 differ.
	CHudTexture second = first;
	Q_strncpy(second.m_szName, "title_drel", CHudTexture::NAME_SIZE);
	second.m_nRight = 60;
	ASSERT_NE(gHUD.AddHudTexture(first), nullptr);
	ASSERT_NE(gHUD.AddHudTexture(second), nullptr);
	m_pElement->VidInit();

	// The effects object is reached through a global and may have counted fades already, so the
	// checks compare with this starting count.
	const int nFades = ViewEffects().FadeCount();
	m_Globals.m_nFrameCount = 1234;
	testsupport::CSpewCapture spew;
	CBitReader empty(nullptr, 0);
	m_pElement->MsgFunc_GameTitle(empty);
	EXPECT_NE(spew.Text().find("1234 gametitle fade\n"), std::string::npos) << spew.Text();
	EXPECT_EQ(ViewEffects().FadeCount(), nFades + 1);
	const ScreenFade_t &fade = ViewEffects().LastFade();
	EXPECT_EQ(fade.duration, 2560);
	EXPECT_EQ(fade.holdTime, 512);
	EXPECT_EQ(fade.fadeFlags, 17);
	// The channels cannot be negative, so a sum of zero means each one is zero: the fade is black.
	EXPECT_EQ(fade.r + fade.g + fade.b, 0);
	EXPECT_EQ(fade.a, 255);
	EXPECT_EQ(m_pElement->GetGameTitle(), &title);
	EXPECT_TRUE(m_pElement->HasMessage());

	m_Surface.Forget();
	PaintAt(0.5f);
	const std::vector<qguitest::SurfaceCall_t> rects = m_Surface.CallsNamed("SubRect");
	ASSERT_EQ(rects.size(), 2u);
	// The two textures are centred as one strip of 40 + 60 = 100 pixels: the first starts at 270,
	// the second right behind it at 310. The height is 0.25 x 480 = 120.
	EXPECT_EQ(rects[0].m_n[0], (640 - 100) / 2);
	EXPECT_EQ(rects[0].m_n[1], 120);
	EXPECT_EQ(rects[1].m_n[0], (640 - 100) / 2 + 40);
	EXPECT_EQ(rects[1].m_n[1], 120);
	// Half of the one-second fade-in gives 127.5, cut to 127. Unlike the characters of a text, the
	// title keeps its colour undarkened and only its alpha fades.
	EXPECT_EQ(rects[0].m_Color, Color(10, 20, 30, 127));
	EXPECT_EQ(rects[1].m_Color, Color(10, 20, 30, 127));

	m_Surface.Forget();
	// The title's 1 + 2 + 1 seconds are over, and this paint sets its time back to zero.
	PaintAt(4.5f);
	EXPECT_TRUE(m_Surface.CallsNamed("SubRect").empty());
	EXPECT_EQ(m_pElement->GetGameTitleTime(), 0.0f);
	EXPECT_FALSE(m_pElement->HasMessage());

	// Without the record there is no title, but the screen still fades.
	m_Engine.m_TextMessages.erase("GAMETITLE");
	m_pElement->Reset();
	m_pElement->MsgFunc_GameTitle(empty);
	EXPECT_EQ(m_pElement->GetGameTitle(), nullptr);
	EXPECT_FALSE(m_pElement->HasMessage());
	EXPECT_EQ(ViewEffects().FadeCount(), nFades + 2);
}

TEST_F(HudMessageTest, FadeBlendRisesHoldsAndFalls)
{
	// The calls use a fade-in of 1 and a hold of 2, so the fade-out starts at 3. With a fade-out
	// of 1, time 3.5 gives 1 - 0.5 = 0.5; with none, the blend is 0 at once and nothing is divided
	// by zero. Times before the start give 0 as well.
	const struct
	{
		float m_flFadeOut, m_flTime, m_flBlend;
	} rows[] = {
		{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.5f},  {1.0f, 2.0f, 1.0f},
		{1.0f, 3.0f, 1.0f},	 {1.0f, 3.5f, 0.5f}, {0.0f, 3.5f, 0.0f},
	};
	for (const auto &row : rows)
		EXPECT_FLOAT_EQ(CHudMessage::FadeBlend(1.0f, row.m_flFadeOut, 2.0f, row.m_flTime), row.m_flBlend)
			<< row.m_flTime << " fade-out " << row.m_flFadeOut;
}

TEST_F(HudMessageTest, StartTimesAreRepairedWhenTheClockGoesBack)
{
	// The hold of 20 seconds keeps the text from running out, so an emptied slot could only come
	// from a wrong repair.
	AddRecord("Long", 0, 0.0f, 20.0f, 0.0f, "x");
	m_pElement->MessageAdd("Long");
	PaintAt(1.0f);
	EXPECT_FLOAT_EQ(m_pElement->GetSlotStartTime(0), START);
	// The clock goes back to 5 s: the start moves by what had passed at the last paint.
	m_Globals.m_flCurTime = 5.0f;
	m_pElement->Paint();
	// 5 + 11 - 10 + 0.2 = 6.2, which is later than the clock's 5 s.
	EXPECT_FLOAT_EQ(m_pElement->GetSlotStartTime(0), 5.0f + (START + 1.0f) - START + 0.2f);
	EXPECT_NE(m_pElement->GetSlotMessage(0), nullptr);
	// Still ahead of the clock at the next paint: repaired again, now behind it.
	m_Globals.m_flCurTime = 5.5f;
	m_pElement->Paint();
	// With the last paint at 5 s the same sum gives 5.5 + 5 - 6.2 + 0.2 = 4.5.
	EXPECT_LE(m_pElement->GetSlotStartTime(0), 5.5f);
	EXPECT_NE(m_pElement->GetSlotMessage(0), nullptr);
	EXPECT_TRUE(m_pElement->HasMessage());
}

TEST_F(HudMessageTest, HudMessageAddReachesTheHudsElementAndNullResetsIt)
{
	AddRecord("Via", 0, 0.0f, 1.0f, 0.0f, "v");
	// HudMessageAdd finds the element through gHUD, so it has to be in the list. The fixture's
	// unique_ptr still owns it.
	gHUD.AddHudElement(m_pElement.get());
	HudMessageAdd("Via");
	EXPECT_EQ(m_pElement->GetSlotMessage(0), &m_Engine.m_TextMessages["Via"]);
	HudMessageAdd(nullptr);
	EXPECT_EQ(m_pElement->GetSlotMessage(0), nullptr);
	EXPECT_FALSE(m_pElement->HasMessage());
	// Taken out before TearDown destroys the element; otherwise gHUD would keep a pointer to freed
	// memory.
	gHUD.RemoveHudElement(m_pElement.get());
}
} // namespace hudmessagetest
