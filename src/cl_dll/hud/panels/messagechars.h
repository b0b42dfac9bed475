// CMessageChars: the message-characters service behind IMessageChars; it
// formats each text and hands it to its one CMessageCharsPanel.
#pragma once

#include "cl_dll/hud/panels/imessagechars.h"

#include <cstdarg>

class CMessageCharsPanel;

class CMessageChars final : public IMessageChars
{
public:
	// Formatted texts are cut to fit this buffer.
	static constexpr int MAX_MESSAGE_TEXT = 1024;

	void Create(HPanel parent) override;
	void Destroy() override;
	void DrawString(HFont font, int x, int y, const char *pszFormat, ...) override;
	void DrawString(HFont font, int x, int y, int r, int g, int b, int a, const char *pszFormat, ...) override;
	void DrawStringForTime(float flTime, HFont font, int x, int y, const char *pszFormat, ...) override;
	int DrawStringForTime(float flTime, HFont font, int x, int y, int r, int g, int b, int a, const char *pszFormat,
						  ...) override;
	void RemoveStringsByID(int nMessageID) override;
	void GetStringLength(HFont font, int *pWide, int *pTall, const char *pszFormat, ...) override;
	void Clear() override;
	int DrawStringForTimeWithID(int nMessageID, float flTime, HFont font, int x, int y, int r, int g, int b, int a,
								const char *pszFormat, ...) override;

	// Null before Create and after Destroy.
	CMessageCharsPanel *GetPanel() const { return m_pPanel; }

private:
	int AddFormatted(int nMessageID, float flTime, HFont font, int x, int y, int r, int g, int b, int a,
					 const char *pszFormat, va_list args);

	CMessageCharsPanel *m_pPanel = nullptr;
};
