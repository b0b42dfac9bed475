// ITextMessage: the text-message service, text composed character by character
// for the next frame: pen moves, coloured characters and font changes queue up,
// and the service's full-screen panel replays them in its next paint, then
// forgets them. The client's panel start-up creates and destroys the panel.
#pragma once

#include "interfaces/qguihandles.h"

// The spacing of one character in a font: its lead, body and trail, and their sum.
struct TextMessageCharSpacing
{
	int a;
	int b;
	int c;
	int total;
};

class ITextMessage
{
public:
	// Makes the panel under the parent panel.
	virtual void Create(HPanel parent) = 0;
	// Detaches the panel from its parent and deletes it.
	virtual void Destroy() = 0;

	// Each operation below does nothing, or answers zeros, while there is no panel.
	// Queues a move of the pen.
	virtual void SetPosition(int x, int y) = 0;
	// Queues a character in a colour, drawn at the pen, which it then advances.
	virtual void AddChar(int r, int g, int b, int a, wchar_t ch) = 0;
	// The text's width in the current font and that font's height.
	virtual void GetTextLength(int *pWide, int *pTall, const char *pszText) = 0;
	// The height of the font (the current font when null; 0 when there is none).
	// A table of 256 entries, when given, gets the spacing of every character
	// code, the codes taken as signed characters.
	virtual int GetFontInfo(TextMessageCharSpacing *pSpacings, HFont font) = 0;
	// Makes the font current and queues the change.
	virtual void SetFont(HFont font) = 0;
	// SetFont with the HUD message font.
	virtual void SetDefaultFont() = 0;

protected:
	~ITextMessage() = default;
};

// The one static service object of the client library; never null.
extern ITextMessage *g_pTextMessage;
