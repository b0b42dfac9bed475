#include "engine/gui/testpanel.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testpanels
{
// The test panels alive, in the order they were made.
std::vector<CTestPanel *> &LiveTestPanels()
{
	static std::vector<CTestPanel *> s_Panels;
	return s_Panels;
}

// A message value as the console line shows it; wide text goes out as '?' past ASCII.
std::string DescribeMessageValue(KeyValues &key)
{
	switch (key.GetValueType())
	{
	case KeyValues::TYPE_INT:
		return std::to_string(key.GetInt());
	case KeyValues::TYPE_FLOAT:
		return std::to_string(key.GetFloat());
	case KeyValues::TYPE_STRING:
		return key.GetString();
	case KeyValues::TYPE_WSTRING:
	{
		std::string text;
		for (const wchar_t *pch = key.GetWideString(); *pch; ++pch)
			text += *pch > 0 && *pch < 0x80 ? static_cast<char>(*pch) : '?';
		return text;
	}
	case KeyValues::TYPE_POINTER:
		return "(pointer)";
	default:
		return "";
	}
}
} // namespace testpanels

CTestPanel::CTestPanel(const char *pszName, int x, int y, int nWide, int nTall) : CHostPanel(pszName, "TestPanel")
{
	IQGuiPanel &panels = GuiPanels();
	panels.SetPos(GetPanelHandle(), x, y);
	panels.SetSize(GetPanelHandle(), nWide, nTall);
	// A window of its own over the root panel, taking the mouse and the keys:
	// the cursor shows while it is there.
	GuiSurface().MakePopup(GetPanelHandle(), false, false, false, true, true);
	GuiSurface().UpdateMouseVisibility();
	testpanels::LiveTestPanels().push_back(this);
}

CTestPanel::~CTestPanel()
{
	std::erase(testpanels::LiveTestPanels(), this);
}

void CTestPanel::PaintBackground()
{
	IQGuiSurface *pSurface = GuiBoundSurface();
	int nWide = 0, nTall = 0;
	GuiPanels().GetSize(GetPanelHandle(), nWide, nTall);
	pSurface->DrawSetColor(TEST_PANEL_BACKGROUND);
	pSurface->DrawFilledRect(0, 0, nWide, nTall);
}

void CTestPanel::Paint()
{
	IQGuiSchemeManager *pSchemes = GuiBoundSchemes();
	IQGuiScheme *pScheme = pSchemes ? pSchemes->GetIScheme(GetScheme()) : nullptr;
	const HFont font = pScheme ? pScheme->GetFont("Default") : 0;
	if (font == 0)
		return;
	// One '?' stands for each character past ASCII: the bytes that continue a
	// UTF-8 sequence add none of their own.
	std::wstring text;
	bool bInSequence = false;
	for (const char *pch = GetName(); *pch; ++pch)
	{
		const unsigned char nByte = static_cast<unsigned char>(*pch);
		if (nByte < 0x80)
			text += static_cast<wchar_t>(nByte);
		else if (!bInSequence || (nByte & 0xC0) != 0x80)
			text += L'?';
		bInSequence = nByte >= 0x80;
	}
	IQGuiSurface *pSurface = GuiBoundSurface();
	pSurface->DrawSetTextFont(font);
	pSurface->DrawSetTextColor(TEST_PANEL_TEXT_COLOR);
	pSurface->DrawSetTextPos(TEST_PANEL_TEXT_INSET, TEST_PANEL_TEXT_INSET);
	pSurface->DrawPrintText(text.c_str(), static_cast<int>(text.size()));
}

bool CTestPanel::OnHostMessage(KeyValues *pParams, HPanel)
{
	std::string line = std::string("ui_testpanel ") + GetName() + ": " + pParams->GetName();
	for (KeyValues *pKey = pParams->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		line += std::string(" ") + pKey->GetName() + "=" + testpanels::DescribeMessageValue(*pKey);
	Msg("%s\n", line.c_str());
	if (Q_stricmp(pParams->GetName(), "MousePressed") == 0)
		RequestFocus(0);
	return false;
}

void DeleteTestPanels()
{
	while (!testpanels::LiveTestPanels().empty())
		delete testpanels::LiveTestPanels().back();
}
