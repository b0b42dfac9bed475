// CHudHintDisplay: a short localised hint in which the commands named between
// percent signs show as the keys bound to them, laid out in two columns of
// labels (plain text in a small font, key names in a large one). The viewport's
// animation events "HintMessageShow" and "HintMessageHide" show and hide it.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"

class CBitReader;

namespace qgui
{
class Label;
}

class CHudHintDisplay : public qgui::Panel, public CHudElement
{
public:
	// The longest hint token a message carries, terminator included.
	static constexpr int HINT_TOKEN_SIZE = 2048;

	explicit CHudHintDisplay(const char *pszElementName);
	~CHudHintDisplay() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Builds the labels of the token's localised text; true when a hint shows.
	// Null or an unknown or empty text clears the labels and answers false.
	bool SetHintText(const char *pszToken);
	// Reader of "HintText": a string count that must be 1, then the token.
	void MsgFunc_HintText(CBitReader &msg);

	void Reset() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The labels follow the panel's foreground colour, so its animations reach them.
	void OnThink() override;

	const char *GetHintToken() const { return m_szHintToken; }
	const CUtlVector<qgui::Label *> &GetLabels() const { return m_Labels; }

private:
	void DeleteLabels();
	// The two columns from the text position, and the panel sized around them.
	void LayoutLabels();

	CUtlVector<qgui::Label *> m_Labels;
	HFont m_hSmallFont = 0;
	HFont m_hLargeFont = 0;
	char m_szHintToken[HINT_TOKEN_SIZE] = {};
	float m_iTextX = 0.0f;
	float m_iTextY = 0.0f;
	float m_iTextGapX = 0.0f;
	float m_iTextGapY = 0.0f;
};
