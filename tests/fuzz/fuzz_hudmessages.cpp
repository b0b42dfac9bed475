// The user messages the standard HUD elements read: any bytes as a run of
// "ShowMenu", "HudMsg", "HudText", "CloseCaption", "AmmoDenied", "Geiger",
// "Train" and "SayText" payloads, each given to its element's reader, must be
// taken or refused without reading outside the payload, writing past a
// buffer, crashing, hanging or leaking; after each message every element
// ticks, thinks and paints one frame, with the clock running on.
// Input: records of one byte choosing the message (its value modulo 8), one
// byte of payload length and that many payload bytes (fewer at the end). The
// elements are made afresh for every input by their "hud_testelement"
// makers, so that one input's outcome does not depend on the ones before.
// The engine client holds the six network records "HudMsg" fills and a few
// named records "HudText" may show, so that messages are drawn as well.
#include "fuzzguibinding.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/chat/basehudchat.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudgeiger.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudmenu.h"
#include "cl_dll/hud/hudmessage.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtrain.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/panel.h"
#include "support/fakeengineclient.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace hudmessagesfuzz
{
// A frame of 15 ms of game time after each message.
constexpr float FRAME_TIME = 0.015f;

const char *const FUZZ_MESSAGES_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "FgColor" "255 208 64 255" "MenuColor" "221 221 221 255"
			  "ItemColor" "255 208 64 255" "MenuBoxBg" "0 0 0 120" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "0 0 0 0" }
	"Fonts"
	{
		"Default"			{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } }
		"Trebuchet18"			{ "1" { "name" "DejaVu Sans" "tall" "18" "weight" "500" } }
		"CenterPrintText"		{ "1" { "name" "DejaVu Sans" "tall" "18" "weight" "700" } }
		"HudNumbersSmall"		{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "700" } }
		"MenuTextFont"			{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } }
		"MenuItemFont"			{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "700" } }
		"MenuItemFontPulsing"		{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "700" } }
		"CloseCaption_Normal"		{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } }
		"CloseCaption_Italic"		{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" "italic" "1" } }
		"CloseCaption_Bold"		{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "700" } }
		"CloseCaption_BoldItalic"	{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "700" "italic" "1" } }
	}
}
)";

// Captions with markup the "CloseCaption" hashes may name (the hashes of
// their lower-cased names are in the seed corpus).
const char *const FUZZ_MESSAGES_CAPTIONS = R"("lang"
{
	"Language" "English"
	"Tokens"
	{
		"Fuzz.Plain"	"A caption long enough to be wrapped over more than one line of the caption box"
		"Fuzz.Tags"	"<clr:255,0,0><B>Bold<B> <I>italic<I><clr><cr><playerclr:1,2,3:4,5,6>x<playerclr><delay:0.5>later<len:2>"
		"Fuzz.Sfx"	"<sfx><norepeat:3>[a sound]"
	}
}
)";

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// The elements whose readers the messages reach, in the order of the message selector.
const char *const FUZZ_MESSAGE_ELEMENTS[] = {"CHudMenu", "CHudMessage", "CHudMessage", "CHudCloseCaption",
											 "CHudHistoryResource", "CHudGeiger", "CHudTrain", "CHudChat"};

// The engine's text-message records: the six network records "HudMsg" fills,
// and named ones "HudText" may name (in the seed corpus): one per effect, one
// with a scheme font and one with a localisation token.
void FuzzTextMessages(std::map<std::string, EngineTextMessage_t> &records)
{
	static char s_szNetworkTexts[ENGINE_NETWORK_TEXT_MESSAGE_COUNT][ENGINE_NETWORK_TEXT_MESSAGE_BYTES];
	for (int i = 0; i < ENGINE_NETWORK_TEXT_MESSAGE_COUNT; ++i)
	{
		EngineTextMessage_t &record = records[ENGINE_NETWORK_TEXT_MESSAGE_NAMES[i]];
		record.m_pszName = ENGINE_NETWORK_TEXT_MESSAGE_NAMES[i];
		record.m_pszMessage = s_szNetworkTexts[i];
	}
	struct Named_t
	{
		const char *m_pszName;
		int m_nEffect;
		float m_flX;
		const char *m_pszFont;
		const char *m_pszText;
	};
	static const Named_t s_Named[] = {
		{"FuzzFade", 0, -1.0f, nullptr, "Fading text\nover two lines"},
		{"FuzzFlicker", 1, 0.1f, nullptr, "Flickering text"},
		{"FuzzScan", 2, -0.2f, nullptr, "Scanned out\nline by line, letter by letter"},
		{"FuzzFont", 0, 0.5f, "Trebuchet18", "In a font of the scheme"},
		{"FuzzToken", 2, -1.0f, nullptr, "#Fuzz.Plain"},
	};
	for (const Named_t &named : s_Named)
	{
		EngineTextMessage_t &record = records[named.m_pszName];
		record.m_nEffect = named.m_nEffect;
		record.m_flX = named.m_flX;
		record.m_flY = 0.4f;
		const unsigned char color1[4] = {255, 128, 64, 255};
		const unsigned char color2[4] = {0, 255, 0, 200};
		std::copy(std::begin(color1), std::end(color1), record.m_Color1);
		std::copy(std::begin(color2), std::end(color2), record.m_Color2);
		record.m_flFadeIn = 0.05f;
		record.m_flFadeOut = 0.1f;
		record.m_flHoldTime = 0.2f;
		record.m_flEffectTime = 0.02f;
		record.m_pszFontName = named.m_pszFont;
		record.m_pszName = named.m_pszName;
		record.m_pszMessage = named.m_pszText;
	}
}

CSharedFrameState &FuzzFrame()
{
	static CSharedFrameState s_Frame;
	return s_Frame;
}

// The library bound once per process over a game directory holding the
// scheme and the caption file, with the tests' engine client in a game.
const CFuzzGame &BoundGame()
{
	static const CFuzzGame s_Game("fuzz_hudmessages");
	static fuzzguibinding::CFuzzFontSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static testsupport::CFakeEngineClient s_Engine;
	static const bool s_bBound = [] {
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_MESSAGES_SCHEME, s_Services);
		std::ofstream(s_Game.GameDir() / "resource/closecaption_english.txt", std::ios::binary)
			<< FUZZ_MESSAGES_CAPTIONS;
		GuiUiSystem().Start();
		FuzzTextMessages(s_Engine.m_TextMessages);
		g_pEngineClient = &s_Engine;
		g_pFileSystem = s_Game.FileSystem();
		g_pFrameState = &FuzzFrame();
		g_pClientMode = nullptr;
		return true;
	}();
	(void)s_bBound;
	return s_Game;
}

// Makes every element a message reaches, as "hud_testelement" does; an element
// whose maker is missing aborts, so that a run never fuzzes less than it says.
void MakeElements()
{
	for (const char *pszName : FUZZ_MESSAGE_ELEMENTS)
	{
		if (gHUD.FindElement(pszName))
			continue;
		const CHudTestElementMaker *pMaker = CHudTestElementMaker::Find(pszName);
		CHudElement *pElement = pMaker ? pMaker->Make() : nullptr;
		if (!pElement)
			abort();
		gHUD.AddHudElement(pElement);
		pElement->Init();
		pElement->VidInit();
		pElement->Reset();
		pElement->LevelInit();
	}
}

void ReadMessage(int nSelector, const uint8_t *pData, size_t size)
{
	CBitReader msg(pData, static_cast<int>(size));
	switch (nSelector)
	{
	case 0:
		FindHudElement<CHudMenu>("CHudMenu")->MsgFunc_ShowMenu(msg);
		break;
	case 1:
		FindHudElement<CHudMessage>("CHudMessage")->MsgFunc_HudMsg(msg);
		break;
	case 2:
		FindHudElement<CHudMessage>("CHudMessage")->MsgFunc_HudText(msg);
		break;
	case 3:
		FindHudElement<CHudCloseCaption>("CHudCloseCaption")->MsgFunc_CloseCaption(msg);
		break;
	case 4:
		FindHudElement<CHudHistoryResource>("CHudHistoryResource")->MsgFunc_AmmoDenied(msg);
		break;
	case 5:
		FindHudElement<CHudGeiger>("CHudGeiger")->MsgFunc_Geiger(msg);
		break;
	case 6:
		FindHudElement<CHudTrain>("CHudTrain")->MsgFunc_Train(msg);
		break;
	default:
		FindHudElement<CBaseHudChat>("CHudChat")->MsgFunc_SayText(msg);
		break;
	}
}

// One frame: the clock moves on, and every element that is a panel ticks, thinks and paints.
void RunFrame()
{
	CSharedFrameState &frame = FuzzFrame();
	frame.m_flFrameTime = FRAME_TIME;
	frame.m_flCurTime += FRAME_TIME;
	frame.m_flRealTime += FRAME_TIME;
	++frame.m_nFrameCount;
	++frame.m_nTickCount;
	for (CHudElement *pElement : gHUD.Elements())
	{
		pElement->ProcessInput();
		auto *pPanel = dynamic_cast<qgui::Panel *>(pElement);
		if (!pPanel)
			continue;
		pPanel->OnTick();
		pPanel->OnThink();
		// The fuzzer has no local player, so the HUD hides every element: the
		// message element paints all the same, to draw what the messages gave it.
		if (pElement->ShouldDraw() || dynamic_cast<CHudMessage *>(pElement))
		{
			pPanel->PaintBackground();
			pPanel->Paint();
		}
	}
}
} // namespace hudmessagesfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(hudmessagesfuzz::QuietSpew);
	hudmessagesfuzz::BoundGame();
	CSharedFrameState &frame = hudmessagesfuzz::FuzzFrame();
	frame = CSharedFrameState{};
	frame.m_flCurTime = 10.0f;
	frame.m_flRealTime = 10.0f;
	gHUD.Shutdown();
	hudmessagesfuzz::MakeElements();
	size_t nAt = 0;
	while (nAt < size)
	{
		const int nSelector = pData[nAt] % 8;
		const size_t nLength = nAt + 1 < size ? pData[nAt + 1] : 0;
		nAt += nAt + 1 < size ? 2 : 1;
		const size_t nTaken = nLength < size - nAt ? nLength : size - nAt;
		hudmessagesfuzz::ReadMessage(nSelector, pData + nAt, nTaken);
		nAt += nTaken;
		hudmessagesfuzz::RunFrame();
	}
	gHUD.Shutdown();
	// Panels the elements marked for deletion go at the UI's next frame.
	GuiUiSystem().RunFrame();
	return 0;
}
