// qgui::Button: the push button. A label the user presses with the mouse,
// with Enter or Space while it has the focus, or with its hotkey, and that
// then sends its command message to its action-signal targets. Its armed,
// selected and forced-depressed flags pick its border and colours; it can be
// its dialog's default button and plays sounds on arming, pressing and
// releasing.
#pragma once

#include "ostrum1/containers/symboltable.h"
#include "qgui2/controls/label.h"

class IQGuiBorder;
class KeyValues;

namespace qgui
{
// When a mouse button clicks a button.
enum ButtonClickType_t
{
	// On the release, after a press on the button.
	CLICK_ON_RELEASE_AFTER_PRESS = 0,
	// On the press; the release does nothing.
	CLICK_ON_PRESS = 1,
	// On a release over the button, wherever the press happened.
	CLICK_ON_ANY_RELEASE = 2,
};

class Button : public Label
{
public:
	Button(Panel *pParent, const char *pszName, const char *pszText, Panel *pActionSignalTarget = nullptr,
		   const char *pszCmd = nullptr);
	Button(Panel *pParent, const char *pszName, const wchar_t *pszText, Panel *pActionSignalTarget = nullptr,
		   const char *pszCmd = nullptr);
	~Button() override;

	using Panel::GetBorder;

	bool RequestInfo(KeyValues *pOutputData) override;
	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnSetFocus() override;
	void OnKillFocus() override;
	void OnCursorEntered() override;
	void OnCursorExited() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void OnKeyCodePressed(KeyCode_t code) override;
	// Enter or Space typed while its press is under way on this button is the
	// button's own: its release clicks, and the dialog does not press its
	// default button for it as well.
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnKeyCodeReleased(KeyCode_t code) override;
	void Paint() override;
	void PerformLayout() override;
	void SizeToContents() override;

	// Added after the Label's operations, in this order.
	virtual void SetArmed(bool bState);
	virtual bool IsArmed();
	virtual bool IsDepressed();
	virtual void ForceDepressed(bool bState);
	// Depressed: enabled and (forced, or armed and selected).
	virtual void RecalculateDepressedState();
	virtual void SetSelected(bool bState);
	virtual bool IsSelected();
	virtual void SetUseCaptureMouse(bool bState);
	virtual bool IsUseCaptureMouse();
	virtual void DoClick();
	virtual void OnHotkeyPressed();
	virtual void SetMouseClickEnabled(int code, bool bState);
	virtual bool IsMouseClickEnabled(int code);
	// One of ButtonClickType_t.
	virtual void SetButtonActivationType(int type);
	// Posts a copy of the command message to the action-signal targets.
	virtual void FireActionSignal();
	virtual bool CanBeDefaultButton();
	virtual void SetAsDefaultButton(int state);
	virtual void SetAsCurrentDefaultButton(int state);
	virtual void SetKeyFocusBorderEnabled(bool bState);
	virtual void SetDefaultColor(Color fgColor, Color bgColor);
	virtual void SetArmedColor(Color fgColor, Color bgColor);
	virtual void SetDepressedColor(Color fgColor, Color bgColor);
	virtual Color GetButtonFgColor();
	virtual Color GetButtonBgColor();
	virtual void SetDefaultBorder(IQGuiBorder *pBorder);
	virtual void SetDepressedBorder(IQGuiBorder *pBorder);
	virtual void SetKeyFocusBorder(IQGuiBorder *pBorder);
	// Takes ownership of the message (null allowed).
	virtual void SetCommand(KeyValues *pMessage);
	// A "Command" message with "command" set to the text.
	virtual void SetCommand(const char *pszCommand);
	virtual void DrawFocusBorder(int x0, int y0, int x1, int y1);
	virtual IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus);
	virtual void OnSetState(int state);

	// The file names are kept in a table shared by every button; null for no sound.
	void SetArmedSound(const char *pszFileName);
	void SetDepressedSound(const char *pszFileName);
	void SetReleasedSound(const char *pszFileName);

	int GetButtonActivationType() const { return m_nActivationType; }
	bool IsDefaultButton() const { return m_bDefaultButton; }

private:
	void ConstructButton(Panel *pActionSignalTarget, const char *pszCmd);
	void PlayButtonSound(CUtlSymbol sound);
	void ChangeDefaultButton(int state, const char *pszMessageName);

	bool m_bArmed = false;
	bool m_bDepressed = false;
	bool m_bSelected = false;
	bool m_bForceDepressed = false;
	bool m_bKeyFocusBorderEnabled = true;
	bool m_bUseCaptureMouse = true;
	bool m_bKeyPressPending = false;
	int m_nMouseClickMask = 0;
	KeyValues *m_pCommand = nullptr;
	int m_nActivationType = CLICK_ON_RELEASE_AFTER_PRESS;
	IQGuiBorder *m_pDefaultBorder = nullptr;
	IQGuiBorder *m_pDepressedBorder = nullptr;
	IQGuiBorder *m_pKeyFocusBorder = nullptr;
	Color m_DefaultFgColor;
	Color m_DefaultBgColor;
	Color m_ArmedFgColor;
	Color m_ArmedBgColor;
	Color m_DepressedFgColor;
	Color m_DepressedBgColor;
	Color m_FocusBorderColor;
	CUtlSymbol m_ArmedSound;
	CUtlSymbol m_DepressedSound;
	CUtlSymbol m_ReleasedSound;
	bool m_bDefaultButton = false;
};
} // namespace qgui
