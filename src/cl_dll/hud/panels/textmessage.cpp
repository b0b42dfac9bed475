/*
 * Forwards text-message calls to a single panel owned by a file-wide object, which the global
 * interface pointer exposes. While no panel exists, commands do nothing and queries answer 0.
 */
#include "cl_dll/hud/panels/textmessage.h"

#include "cl_dll/hud/panels/textmessagepanel.h"

namespace
{
CTextMessage g_TextMessage;
} // namespace

ITextMessage *g_pTextMessage = &g_TextMessage;

void CTextMessage::Create(HPanel parent)
{
	// Deletes a panel left from an earlier Create, which would otherwise leak when the pointer is
	// overwritten.
	Destroy();
	m_pPanel = new CTextMessagePanel(parent);
}

void CTextMessage::Destroy()
{
	if (!m_pPanel)
		return;
	m_pPanel->SetParent(nullptr);
	delete m_pPanel;
	m_pPanel = nullptr;
}

void CTextMessage::SetPosition(int x, int y)
{
	if (m_pPanel)
		m_pPanel->SetPosition(x, y);
}

void CTextMessage::AddChar(int r, int g, int b, int a, wchar_t ch)
{
	if (m_pPanel)
		m_pPanel->AddChar(r, g, b, a, ch);
}

void CTextMessage::GetTextLength(int *pWide, int *pTall, const char *pszText)
{
	// Copied out at the end, so either output pointer may be null.
	int nWide = 0;
	int nTall = 0;
	if (m_pPanel)
		m_pPanel->GetTextLength(nWide, nTall, pszText);
	if (pWide)
		*pWide = nWide;
	if (pTall)
		*pTall = nTall;
}

int CTextMessage::GetFontInfo(TextMessageCharSpacing *pSpacings, HFont font)
{
	return m_pPanel ? m_pPanel->GetFontInfo(pSpacings, font) : 0;
}

void CTextMessage::SetFont(HFont font)
{
	if (m_pPanel)
		m_pPanel->SetFont(font);
}

void CTextMessage::SetDefaultFont()
{
	if (m_pPanel)
		m_pPanel->SetDefaultFont();
}
