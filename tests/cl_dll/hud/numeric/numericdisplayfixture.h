// NumericDisplayTest: the HUD's numeric displays against the HUD texture
// fixture's recording surface and named fonts (characters 10 wide, the
// proportional scale 1), under a client mode whose viewport they join; the
// text they draw read back as runs, one per text position set.
#pragma once

#include "cl_dll/hud/hudtexturefixture.h"

#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/clientmode/hudviewport.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"

#include <memory>
#include <string>
#include <vector>

namespace numericdisplaytest
{
// The fonts the fixture's scheme gives by name.
constexpr HFont FONT_NUMBERS = 11;
constexpr HFont FONT_GLOW = 12;
constexpr HFont FONT_SMALL = 13;
constexpr HFont FONT_TEXT = 14;
// The foreground colour the tests draw in.
inline const Color NUMERIC_TEST_FG(200, 100, 50, 200);

// A mode that owns a HUD viewport, as the game's mode does.
class CNumericTestMode final : public ClientModeShared
{
public:
	CNumericTestMode() { SetViewport(new CHudViewport); }
};

// Characters drawn from one text position on, in the font and colour of the first of them.
struct NumericTextRun_t
{
	HFont m_hFont = 0;
	Color m_Color;
	int x = 0;
	int y = 0;
	std::string m_strText;
};

class NumericDisplayTest : public hudtexturetest::HudTextureTest
{
protected:
	void SetUp() override
	{
		HudTextureTest::SetUp();
		m_Schemes.m_Fonts = {{"HudNumbers", FONT_NUMBERS},
							 {"HudNumbersGlow", FONT_GLOW},
							 {"HudNumbersSmall", FONT_SMALL},
							 {"Default", FONT_TEXT}};
		m_pMode = std::make_unique<CNumericTestMode>();
		g_pClientMode = m_pMode.get();
	}
	void TearDown() override
	{
		g_pClientMode = m_pOldMode;
		m_pMode.reset();
		HudTextureTest::TearDown();
	}

	// Defaults and scheme applied, then the foreground colour the test draws in.
	static void Prepare(qgui::Panel &panel, const Color &fg)
	{
		panel.ApplySchemeSettingsIfNeeded();
		panel.SetFgColor(fg);
	}
	// Sets a float variable by its script name, as an animation would.
	static bool SetScriptFloat(qgui::Panel &panel, const char *pszName, float flValue)
	{
		KeyValues *pData = new KeyValues(pszName);
		pData->SetFloat(pszName, flValue);
		const bool bSet = panel.SetPanelAnimationData(pData);
		pData->Destroy();
		return bSet;
	}
	std::vector<NumericTextRun_t> TextRuns() const
	{
		std::vector<NumericTextRun_t> runs;
		HFont hFont = 0;
		Color clr;
		bool bOpen = false;
		for (const hudtexturetest::TextureCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_strOp == "TextFont")
				hFont = static_cast<HFont>(call.m_n[0]);
			else if (call.m_strOp == "TextColor")
				clr = call.m_Color;
			else if (call.m_strOp == "TextPos")
			{
				runs.push_back({});
				runs.back().x = call.m_n[0];
				runs.back().y = call.m_n[1];
				bOpen = true;
			}
			else if (call.m_strOp == "Char" && bOpen)
			{
				NumericTextRun_t &run = runs.back();
				if (run.m_strText.empty())
				{
					run.m_hFont = hFont;
					run.m_Color = clr;
				}
				run.m_strText += static_cast<char>(call.m_n[0]);
			}
		}
		return runs;
	}
	qgui::Panel *Viewport() const { return m_pMode->GetViewport(); }

	std::unique_ptr<CNumericTestMode> m_pMode;
	IClientMode *m_pOldMode = g_pClientMode;
};
} // namespace numericdisplaytest
