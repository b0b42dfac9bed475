// CHudMessage: the HUD element of timed screen texts, up to sixteen at once,
// each a record of the engine's text-message table drawn through the text
// message service with its effect: a fade in, hold and fade out (also for
// the flicker), or a scan-out whose characters flash in a second colour as
// they appear. It also draws the game title, two HUD textures side by side
// fading together, with a screen fade. Its message readers are members; its
// start-up hooks none of them.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "interfaces/enginetextmessage.h"
#include "interfaces/surfacefont.h"
#include "qgui2/controls/panel.h"

class CBitReader;
class CHudTexture;
struct EngineTextMessage_t;

class CHudMessage : public CHudElement, public qgui::Panel
{
public:
	static constexpr int MAX_MESSAGES = 16;
	// The wide text of one record, terminator included.
	static constexpr int MAX_TEXT_CHARS = 2048;
	// The characters of one line that are drawn; the line's width counts them all.
	static constexpr int MAX_LINE_DRAWN = 511;
	// The "HudText" name buffer, terminator included.
	static constexpr int MAX_NAME_BYTES = 2048;
	// The text buffer of each network record, terminator included.
	static constexpr int NETWORK_TEXT_BYTES = ENGINE_NETWORK_TEXT_MESSAGE_BYTES;
	static constexpr int NETWORK_RECORD_COUNT = ENGINE_NETWORK_TEXT_MESSAGE_COUNT;

	explicit CHudMessage(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void Init() override;
	void VidInit() override;
	void Reset() override;
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

	// Shows the record of that name (a leading "#" skipped) in the first free
	// slot; an unknown name fills no slot. Either way there is a message to draw.
	void MessageAdd(const char *pszName);

	// "HudText": a record name.
	void MsgFunc_HudText(CBitReader &msg);
	// "HudMsg": a network record's fields and text, then shown.
	void MsgFunc_HudMsg(CBitReader &msg);
	// "GameTitle": the "GAMETITLE" record as the game title, and a fade from black.
	void MsgFunc_GameTitle(CBitReader &msg);

	// The game title's opacity 0..1 at t seconds after it started.
	static float FadeBlend(float flFadeIn, float flFadeOut, float flHoldTime, float t);
	// A text's left edge and top edge on the screen (see the element's file).
	static int XPosition(float x, int nWidth, int nWidest);
	static int YPosition(float y, int nHeight);

	// Draws the record at t seconds after it started.
	void MessageDrawScan(const EngineTextMessage_t *pMessage, float flTime);

	const EngineTextMessage_t *GetSlotMessage(int iSlot) const;
	float GetSlotStartTime(int iSlot) const;
	bool HasMessage() const { return m_bHaveMessage; }
	float GetGameTitleTime() const { return m_flGameTitleTime; }
	const EngineTextMessage_t *GetGameTitle() const { return m_pGameTitle; }

private:
	// What one text's drawing works with, reused for every text.
	struct ScanState_t
	{
		const EngineTextMessage_t *m_pMessage = nullptr;
		// Seconds since the text started; between frames the client time of the last paint.
		float m_flTime = 0.0f;
		int m_nX = 0;
		int m_nY = 0;
		int m_nWidest = 0;
		int m_nTotalHeight = 0;
		int m_nLineWidth = 0;
		int m_nLines = 0;
		int m_nLineLength = 0;
		// Characters, line feeds included.
		int m_nTotalLength = 0;
		int m_nRed = 0;
		int m_nGreen = 0;
		int m_nBlue = 0;
		wchar_t m_chCurrent = 0;
		// 0 opaque .. 255 gone.
		int m_nFadeBlend = 0;
		// The scan-out's clock: when the current character appears.
		float m_flCharTime = 0.0f;
		float m_flFadeTime = 0.0f;
		const char *m_pszFontName = nullptr;
		HFont m_hFont = 0;
	};

	// The fade blend and fade time of the text at the state's time.
	void MessageScanStart();
	// The current character's colour into the state.
	void MessageScanNextChar();
	// The text's font into the state, and given to the text message service.
	void SelectMessageFont();
	// The record's text, localised when it names a token, into the wide buffer.
	static void MessageText(const EngineTextMessage_t &message, wchar_t *pwszText, int nChars);
	// Draws the game title; false when it is not showing.
	bool PaintGameTitle(float flNow);

	const EngineTextMessage_t *m_pMessages[MAX_MESSAGES] = {};
	float m_flStartTime[MAX_MESSAGES] = {};
	ScanState_t m_Parms;
	float m_flGameTitleTime = 0.0f;
	const EngineTextMessage_t *m_pGameTitle = nullptr;
	bool m_bHaveMessage = false;
	CHudTexture *m_pTitleSecond = nullptr;
	CHudTexture *m_pTitleFirst = nullptr;
};

// The HUD's "CHudMessage" shows the record of that name; null resets it.
void HudMessageAdd(const char *pszText);
