// CloseCaptionTest: the close-caption element on the HUD manager fixture (the
// recording surface: characters 8 wide, fonts 16 tall), with the caption
// fonts in the fixture's scheme and the host's localisation for the caption
// tokens a test adds. The element is a child of the fixture's root, 400 by
// 300, its scheme applied and its level started; "closecaption" is on and the
// caption variables are at their defaults. Advance moves the game clock and
// the tick on and runs the element's tick.
#pragma once

#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/hud/closecaption/closecaptioncvars.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcvars.h"
#include "engine/gui/guiservices.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace closecaptiontest
{
constexpr int CAPTION_PANEL_WIDE = 400;
constexpr int CAPTION_PANEL_TALL = 300;
constexpr int CAPTION_LINE_TALL = qguitest::CControlsSurface::FONT_TALL;
constexpr int CAPTION_CHAR_WIDE = qguitest::CControlsSurface::CHAR_WIDE;

// The caption variables a test may change, put back after it.
inline void ResetCaptionVariables()
{
	closecaption.SetValue(1);
	cc_linger_time.SetValue("1.0");
	cc_predisplay_time.SetValue("0.25");
	cc_captiontrace.SetValue(1);
	cc_subtitles.SetValue(0);
	cc_sentencecaptionnorepeat.SetValue(4);
}

// One run of text drawn: where, in which font and colour.
struct CaptionTextDrawn_t
{
	std::wstring m_Text;
	int x = 0;
	int y = 0;
	HFont m_hFont = 0;
	Color m_Color;
};

class CloseCaptionTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		LoadSchemeWith("\t\t\"CloseCaption_Normal\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
					   "\t\t\"CloseCaption_Italic\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
					   "\t\t\"CloseCaption_Bold\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
					   "\t\t\"CloseCaption_BoldItalic\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n");
		ResetCaptionVariables();
		m_Globals.m_flCurTime = 100.0f;
		m_Globals.m_flFrameTime = 0.0f;
	}
	void TearDown() override
	{
		m_pCaption.reset();
		ResetCaptionVariables();
		closecaption.SetValue(0);
		HudManagerTest::TearDown();
	}

	// A token of the caption table; names are the test's own, the table lives as long as the program.
	static void AddToken(const char *pszToken, const wchar_t *pszText)
	{
		GuiLocalize().AddString(pszToken, pszText, "resource/closecaptiontest.txt");
	}
	// The element, made after the tokens it is to hash.
	CHudCloseCaption &MakeCaption(int nWide = CAPTION_PANEL_WIDE, int nTall = CAPTION_PANEL_TALL)
	{
		m_pCaption = std::make_unique<CHudCloseCaption>("CHudCloseCaption");
		m_pCaption->SetParentHandle(Root());
		m_pCaption->SetBounds(0, 0, nWide, nTall);
		m_pCaption->InvalidateLayout(true, true);
		m_pCaption->LevelInit();
		gHUD.AddHudElement(m_pCaption.get());
		return *m_pCaption;
	}
	// The clock and the tick move on; the element ticks once with that frame time.
	void Advance(float flSeconds)
	{
		m_Globals.m_flCurTime += flSeconds;
		m_Globals.m_flFrameTime = flSeconds;
		++m_Globals.m_nTickCount;
		m_pCaption->OnTick();
	}
	// Past the pre-display time of items made now (the default 0.25 s), in one tick.
	void PastPreDisplay() { Advance(0.3f); }
	// One paint of the element with the recording started afresh.
	void PaintCaption()
	{
		m_Surface.Forget();
		m_pCaption->Paint();
	}
	std::vector<CaptionTextDrawn_t> TextsDrawn() const
	{
		std::vector<CaptionTextDrawn_t> texts;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("PrintText"))
			texts.push_back({call.m_Text, call.m_n[0], call.m_n[1], static_cast<HFont>(call.m_n[2]), call.m_Color});
		return texts;
	}
	HFont SchemeFont(const char *pszName)
	{
		IQGuiScheme *pScheme = m_Schemes.GetIScheme(m_pCaption->GetScheme());
		return pScheme ? pScheme->GetFont(pszName, false) : 0;
	}
	std::wstring ItemText(int i) const { return m_pCaption->GetItem(i)->GetText(); }
	// The "CloseCaption" message: the hash, the tenths, the flags.
	static std::vector<uint8_t> CloseCaptionMessage(uint32_t nHash, int nTenths, int nFlags)
	{
		return {static_cast<uint8_t>(nHash), static_cast<uint8_t>(nHash >> 8), static_cast<uint8_t>(nHash >> 16),
				static_cast<uint8_t>(nHash >> 24), static_cast<uint8_t>(nTenths), static_cast<uint8_t>(nFlags)};
	}
	void ReadMessage(const std::vector<uint8_t> &data)
	{
		CBitReader msg(data.data(), static_cast<int>(data.size()));
		msg.SetAssertOnOverflow(false);
		m_pCaption->MsgFunc_CloseCaption(msg);
	}

	std::unique_ptr<CHudCloseCaption> m_pCaption;
};
} // namespace closecaptiontest
