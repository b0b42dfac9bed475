// CBaseHudChatLine: one line of the chat element, a rich-text view holding one
// printed text. It flashes towards white when it arrives, fades out during its
// last second and is hidden once it expires.
#pragma once

#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/richtext.h"

class CBaseHudChatLine : public qgui::RichText
{
public:
	CBaseHudChatLine(qgui::Panel *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;

	// True when the client is out of the game or the line's time is over.
	bool IsReadyToExpire();
	void Expire() { SetVisible(false); }
	// Takes the line's whole text again after a colour change to the colour of
	// the moment: the arrival flashes, the last-second fade, else the text colour.
	void PerformFadeout();

	HFont GetFont() const { return m_hFont; }
	Color GetTextColor() const { return m_clrText; }
	void SetExpireTime(float flTime) { m_flExpireTime = flTime; }
	float GetExpireTime() const { return m_flExpireTime; }
	void SetStartTime(float flTime) { m_flStartTime = flTime; }
	float GetStartTime() const { return m_flStartTime; }
	void SetCount(int nCount) { m_nCount = nCount; }
	int GetCount() const { return m_nCount; }

	// The colour of a line of that base colour at time flNow.
	static Color FadedColor(const Color &clrBase, float flStart, float flExpire, float flNow);

private:
	HFont m_hFont = 0;
	Color m_clrText;
	float m_flExpireTime = 0.0f;
	float m_flStartTime = 0.0f;
	// The order in which lines were filled, from one counter shared by all lines.
	int m_nCount = 0;
};
