// HUD text localisation: "#name" references replaced by the engine's
// text-message records anywhere in a text, a name ended by a digit or any
// character outside "A".."z", unknown names and records without text left as
// they are, a record holding a localisation token followed into the
// localisation, the result cut to the buffer, over-long names cut to the
// name buffer, the buffered result, and the plain lookup with its
// destination.
#include "support/boundguiservices.h"
#include "support/fakeengineclient.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudtextmessage.h"
#include "engine/gui/localize.h"
#include "interfaces/enginetextmessage.h"
#include "interfaces/iqguilocalize.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace hudtextmessagetest
{
class HudTextMessageTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pEngineClient = &m_Engine;
		m_Localize.AddString("HudTextTest_Hello", L"Bonjour", "hudtextmessagetest");
		AddRecord("Item", "a key");
		AddRecord("Hud_Item", "the lantern");
		AddRecord("Greeting", "#HudTextTest_Hello");
		AddRecord("Unknown", "#HudTextTest_NotThere");
		AddRecord("Empty", nullptr);
	}
	void TearDown() override { g_pEngineClient = m_pOldEngine; }

	EngineTextMessage_t &AddRecord(const std::string &name, const char *pszText)
	{
		EngineTextMessage_t &record = m_Engine.m_TextMessages[name];
		record.m_pszName = m_Engine.m_TextMessages.find(name)->first.c_str();
		record.m_pszMessage = pszText;
		return record;
	}
	std::string Localised(const char *pszText, int nBufferSize = CHudTextMessage::TEXT_BUFFER_SIZE)
	{
		std::string buffer(static_cast<size_t>(nBufferSize) + 16, '@');
		char *pszResult = g_HudTextMessage.LocaliseText(pszText, buffer.data(), nBufferSize);
		EXPECT_EQ(pszResult, buffer.data()) << "the result is the buffer given";
		EXPECT_EQ(buffer.substr(static_cast<size_t>(nBufferSize)), std::string(16, '@')) << "nothing past the buffer";
		return std::string(buffer.c_str());
	}

	testsupport::CFakeEngineClient m_Engine;
	// The test's own tokens, kept out of the process's localisation.
	CGuiLocalize m_Localize;
	testsupport::CBoundGuiServices m_Bound{{{QGUI_LOCALIZE_INTERFACE_VERSION, &m_Localize}}};
	IQEngineClient *m_pOldEngine = g_pEngineClient;
};

TEST_F(HudTextMessageTest, ReferencesAreReplacedWhereverTheyStand)
{
	const struct
	{
		const char *pszIn, *pszOut;
	} rows[] = {
		{"You found #Item here", "You found a key here"},
		{"#Item", "a key"},
		{"#Item#Item", "a keya key"},
		// The six characters between "Z" and "a" belong to names.
		{"Take #Hud_Item.", "Take the lantern."},
		// A digit ends the name and follows the record's text.
		{"#Item2 left", "a key2 left"},
		// Unknown names, and records without text, stay as written.
		{"#Nothing2 left", "#Nothing2 left"},
		{"#Empty", "#Empty"},
		{"# alone", "# alone"},
		// A record holding a token known to the localisation gives the translation.
		{"Say #Greeting!", "Say Bonjour!"},
		// One the localisation lacks gives the record's own text.
		{"#Unknown.", "#HudTextTest_NotThere."},
		{"", ""},
	};
	for (const auto &row : rows)
		EXPECT_EQ(Localised(row.pszIn), row.pszOut) << row.pszIn;
	EXPECT_EQ(Localised(nullptr), "");
}

TEST_F(HudTextMessageTest, TheResultIsCutToTheBufferLessOne)
{
	const struct
	{
		const char *pszIn;
		int nSize;
		const char *pszOut;
	} rows[] = {
		{"abcdefghij", 8, "abcdefg"},
		{"ab#Item", 6, "aba k"},
		{"#Item and more", 6, "a key"},
		{"Say #Greeting", 8, "Say Bon"},
		{"#Greeting", 1, ""},
		{"", 4, ""},
	};
	for (const auto &row : rows)
		EXPECT_EQ(Localised(row.pszIn, row.nSize), row.pszOut) << row.pszIn << " into " << row.nSize;
}

TEST_F(HudTextMessageTest, AnOverLongNameIsCutToTheNameBuffer)
{
	const std::string cut(CHudTextMessage::TEXT_BUFFER_SIZE - 1, 'N');
	AddRecord(cut, "long");
	const std::string rest(40, 'N');
	const std::string text = "#" + cut + rest + " end";
	// The name read is the first 1,023 characters; the rest of the run follows as text.
	EXPECT_EQ(Localised(text.c_str(), 2048), "long" + rest + " end");
}

TEST_F(HudTextMessageTest, WithoutAnEngineClientNothingIsReplaced)
{
	g_pEngineClient = nullptr;
	EXPECT_EQ(Localised("You found #Item"), "You found #Item");
}

TEST_F(HudTextMessageTest, TheBufferedResultLastsUntilTheNextCall)
{
	char *pszFirst = g_HudTextMessage.LocaliseTextBuffered("#Item");
	EXPECT_STREQ(pszFirst, "a key");
	char *pszSecond = g_HudTextMessage.LocaliseTextBuffered("#Greeting");
	EXPECT_EQ(pszSecond, pszFirst);
	EXPECT_STREQ(pszSecond, "Bonjour");
	const std::string longText(3000, 'x');
	EXPECT_EQ(std::strlen(g_HudTextMessage.LocaliseTextBuffered(longText.c_str())),
			  static_cast<size_t>(CHudTextMessage::TEXT_BUFFER_SIZE - 1));
}

TEST_F(HudTextMessageTest, LookupGivesTheRecordsTextAndItsDestination)
{
	AddRecord("Dest", "to the centre").m_nEffect = -4;
	AddRecord("Lowest", "lowest").m_nEffect = INT_MIN;
	const char *pszPlain = "plain";
	EXPECT_EQ(g_HudTextMessage.LookupString(pszPlain), pszPlain);
	EXPECT_STREQ(g_HudTextMessage.LookupString(nullptr), "");
	const char *pszUnknown = "#Nothing";
	EXPECT_EQ(g_HudTextMessage.LookupString(pszUnknown), pszUnknown);
	const char *pszEmpty = "#Empty";
	EXPECT_EQ(g_HudTextMessage.LookupString(pszEmpty), pszEmpty);

	int nDest = 7;
	EXPECT_STREQ(g_HudTextMessage.LookupString("#Item", &nDest), "a key");
	EXPECT_EQ(nDest, 7) << "an effect of 0 names no destination";
	EXPECT_STREQ(g_HudTextMessage.LookupString("#Dest", &nDest), "to the centre");
	EXPECT_EQ(nDest, 4);
	EXPECT_STREQ(g_HudTextMessage.LookupString("#Dest"), "to the centre");
	EXPECT_STREQ(g_HudTextMessage.LookupString("#Lowest", &nDest), "lowest");
	EXPECT_EQ(nDest, INT_MAX);
	// The lookup takes the rest of the text whole as the name.
	EXPECT_STREQ(g_HudTextMessage.LookupString("#Item2"), "#Item2");
}
} // namespace hudtextmessagetest
