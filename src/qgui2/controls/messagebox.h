// qgui::MessageBox: a small frame with a title, one message and an OK button.
// It sizes itself around the text, centres itself on the screen or over a
// given panel, can hold the input as the application's modal panel, deletes
// itself when closed and then tells its listeners the command it was given.
// The box is a popup placed in screen coordinates, so the panel it centres over
// is measured on the screen too (for a child panel that is its parents' offsets
// added to its own position, not the position within its parent).
#pragma once

#include "qgui2/controls/frame.h"
#include "qgui2/controls/safepanelref.h"

namespace qgui
{
class Button;
class Label;

class MessageBox : public Frame
{
public:
	MessageBox(const char *pszTitle, const char *pszText, Panel *pParent = nullptr);
	MessageBox(const wchar_t *pwszTitle, const wchar_t *pwszText, Panel *pParent = nullptr);
	~MessageBox() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void PerformLayout() override;
	// The frame's close, then a copy of the OK command to the listeners. Its
	// "panel" is the box, already deleted when the message arrives (marked
	// panels go before posted messages): listeners must not use it. When the
	// close deletes the box at once (the UI system not running), nothing is sent.
	void SaveUserConfigOnClose() override;

	// Added after the frame's operations, in this order.
	virtual void DoModal(Panel *pFrameOver = nullptr);
	virtual void ShowWindow(Panel *pFrameOver = nullptr);
	// Takes the message (frees the one before).
	virtual void SetCommand(KeyValues *pCommand);
	// "Command" with that "command".
	virtual void SetCommand(const char *pszCommand);
	virtual void SetOKButtonVisible(bool bState);
	virtual void SetOKButtonText(const wchar_t *pwszText);
	virtual void SetOKButtonText(const char *pszText);
	// Shows or hides the close button; OK then no longer closes the box.
	virtual void SetCloseButtonState(bool bState);
	// "ShutdownRequest": the box closes itself.
	virtual void OnShutdownRequest();

private:
	// Shared by both constructors, after the message label exists.
	void Init();

	Button *m_pOkButton = nullptr;
	Label *m_pMessageLabel = nullptr;
	// Posted to the listeners when the box closes; owned.
	KeyValues *m_pOkCommand = nullptr;
	// The panel the box centres over; it may be deleted while the box is up.
	SafePanelRef m_FrameOver;
};
} // namespace qgui
