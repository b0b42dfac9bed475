// CTextMessage: the text-message service behind ITextMessage; it passes each
// command to its one CTextMessagePanel.
#pragma once

#include "cl_dll/hud/panels/itextmessage.h"

class CTextMessagePanel;

class CTextMessage final : public ITextMessage
{
public:
	void Create(HPanel parent) override;
	void Destroy() override;
	void SetPosition(int x, int y) override;
	void AddChar(int r, int g, int b, int a, wchar_t ch) override;
	void GetTextLength(int *pWide, int *pTall, const char *pszText) override;
	int GetFontInfo(TextMessageCharSpacing *pSpacings, HFont font) override;
	void SetFont(HFont font) override;
	void SetDefaultFont() override;

	// Null before Create and after Destroy.
	CTextMessagePanel *GetPanel() const { return m_pPanel; }

private:
	CTextMessagePanel *m_pPanel = nullptr;
};
