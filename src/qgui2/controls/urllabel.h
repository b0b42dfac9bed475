// qgui::URLLabel: a label that opens a web address through the system
// service when it is clicked with the left button, shows the hand cursor and
// can underline its text.
#pragma once

#include "qgui2/controls/label.h"

class KeyValues;

namespace qgui
{
class URLLabel : public Label
{
public:
	URLLabel(Panel *pParent, const char *pszName, const char *pszText, const char *pszURL);
	URLLabel(Panel *pParent, const char *pszName, const wchar_t *pwszText, const char *pszURL);
	~URLLabel() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnMousePressed(MouseCode_t code) override;
	void Paint() override;

	// A null address counts as empty.
	void SetURL(const char *pszURL);
	// Null while no address was set.
	const char *GetURL() const { return m_pszURL; }
	void SetUnderline(bool bState) { m_bUnderline = bState; }
	bool IsUnderlined() const { return m_bUnderline; }

private:
	void ConstructURLLabel(const char *pszURL);

	char *m_pszURL = nullptr;
	int m_nURLBufferLength = 0;
	bool m_bUnderline = false;
};
} // namespace qgui
