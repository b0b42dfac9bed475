/*
 * Formats printf-style texts and hands them to one panel, which keeps and draws them. The drawing
 * calls differ only in the time, colour and message id they fill in before AddFormatted does the
 * shared work. Without a panel nothing is kept, a drawing call that returns a position gives back
 * x, and measuring gives zeros.
 */
#include "cl_dll/hud/panels/messagechars.h"

#include "cl_dll/hud/panels/messagecharspanel.h"

#include <cstdio>

namespace
{
CMessageChars g_MessageChars;

// The grey of texts drawn without a colour.
constexpr int MESSAGE_CHARS_GREY = 192;
} // namespace

IMessageChars *g_pMessageChars = &g_MessageChars;

// A second Create replaces the old panel, and its texts go with it.
void CMessageChars::Create(HPanel parent)
{
	Destroy();
	m_pPanel = new CMessageCharsPanel(parent);
}

// Clearing the pointer makes a repeated Destroy harmless and turns later drawing calls into
// no-ops.
void CMessageChars::Destroy()
{
	if (!m_pPanel)
		return;
	m_pPanel->SetParent(nullptr);
	delete m_pPanel;
	m_pPanel = nullptr;
}

// Time 0 keeps the text for one paint, so a caller repeats the call to keep it on screen.
void CMessageChars::DrawString(HFont font, int x, int y, const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	AddFormatted(0, 0.0f, font, x, y, MESSAGE_CHARS_GREY, MESSAGE_CHARS_GREY, MESSAGE_CHARS_GREY, 255, pszFormat,
				 args);
	va_end(args);
}

void CMessageChars::DrawString(HFont font, int x, int y, int r, int g, int b, int a, const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	AddFormatted(0, 0.0f, font, x, y, r, g, b, a, pszFormat, args);
	va_end(args);
}

void CMessageChars::DrawStringForTime(float flTime, HFont font, int x, int y, const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	AddFormatted(0, flTime, font, x, y, MESSAGE_CHARS_GREY, MESSAGE_CHARS_GREY, MESSAGE_CHARS_GREY, 255, pszFormat,
				 args);
	va_end(args);
}

// Returns the x where the text ends, so the next piece can be placed right after it in another
// colour.
int CMessageChars::DrawStringForTime(float flTime, HFont font, int x, int y, int r, int g, int b, int a,
									 const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	const int nEnd = AddFormatted(0, flTime, font, x, y, r, g, b, a, pszFormat, args);
	va_end(args);
	return nEnd;
}

int CMessageChars::DrawStringForTimeWithID(int nMessageID, float flTime, HFont font, int x, int y, int r, int g, int b,
										   int a, const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	const int nEnd = AddFormatted(nMessageID, flTime, font, x, y, r, g, b, a, pszFormat, args);
	va_end(args);
	return nEnd;
}

// Texts added without an id carry id 0, so passing 0 removes all of those together.
void CMessageChars::RemoveStringsByID(int nMessageID)
{
	if (m_pPanel)
		m_pPanel->RemoveStringsByID(nMessageID);
}

// Uses the same buffer size as AddFormatted, so a text that is cut when drawn is measured as cut.
// Either result pointer may be null.
void CMessageChars::GetStringLength(HFont font, int *pWide, int *pTall, const char *pszFormat, ...)
{
	char szText[MAX_MESSAGE_TEXT] = {};
	va_list args;
	va_start(args, pszFormat);
	if (pszFormat)
		std::vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	int nWide = 0;
	int nTall = 0;
	if (m_pPanel)
		m_pPanel->GetTextSize(font, szText, nWide, nTall);
	if (pWide)
		*pWide = nWide;
	if (pTall)
		*pTall = nTall;
}

void CMessageChars::Clear()
{
	if (m_pPanel)
		m_pPanel->Clear();
}

// The message id is a parameter of its own rather than a value read from the
// format's arguments: a text without arguments has none to read.
int CMessageChars::AddFormatted(int nMessageID, float flTime, HFont font, int x, int y, int r, int g, int b, int a,
								const char *pszFormat, va_list args)
{
	if (!m_pPanel)
		return x;
	// At most 1023 characters and the terminator fit; a null format leaves the text empty.
	char szText[MAX_MESSAGE_TEXT] = {};
	if (pszFormat)
		std::vsnprintf(szText, sizeof(szText), pszFormat, args);
	return m_pPanel->AddText(flTime, font, x, y, r, g, b, a, szText, nMessageID);
}
