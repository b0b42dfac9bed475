// IMessageChars: the message-characters service, short formatted texts drawn at
// screen positions in a font and colour for a time, on a transparent full-screen
// panel the client's panel start-up creates.
#pragma once

#include "interfaces/qguihandles.h"

class IMessageChars
{
public:
	// Makes the panel under the parent panel.
	virtual void Create(HPanel parent) = 0;
	// Detaches the panel from its parent and deletes it.
	virtual void Destroy() = 0;

	// Texts are formatted printf-style and cut at 1,023 characters. A time of 0
	// draws the text in one paint; a null font is the scheme's "Default". The
	// operations without a colour draw in 192, 192, 192, 255; without an id the
	// message id is 0.
	virtual void DrawString(HFont font, int x, int y, const char *pszFormat, ...)
		__attribute__((format(printf, 5, 6))) = 0;
	virtual void DrawString(HFont font, int x, int y, int r, int g, int b, int a, const char *pszFormat, ...)
		__attribute__((format(printf, 9, 10))) = 0;
	virtual void DrawStringForTime(float flTime, HFont font, int x, int y, const char *pszFormat, ...)
		__attribute__((format(printf, 6, 7))) = 0;
	// Returns x plus the text's width, or x when the text was not taken (no
	// panel, or every message record in use).
	virtual int DrawStringForTime(float flTime, HFont font, int x, int y, int r, int g, int b, int a,
								  const char *pszFormat, ...) __attribute__((format(printf, 10, 11))) = 0;
	// Every message of the id is drawn once more, then removed.
	virtual void RemoveStringsByID(int nMessageID) = 0;
	// The formatted text's width in the font and the font's height.
	virtual void GetStringLength(HFont font, int *pWide, int *pTall, const char *pszFormat, ...)
		__attribute__((format(printf, 5, 6))) = 0;
	// Forgets every message and hides the panel.
	virtual void Clear() = 0;
	// DrawStringForTime for a message RemoveStringsByID can later find by its id;
	// it comes after the others, so their places in the table stay where callers look.
	virtual int DrawStringForTimeWithID(int nMessageID, float flTime, HFont font, int x, int y, int r, int g, int b,
										int a, const char *pszFormat, ...) __attribute__((format(printf, 11, 12))) = 0;

protected:
	~IMessageChars() = default;
};

// The one static service object of the client library; never null.
extern IMessageChars *g_pMessageChars;
