// qgui::Frame: the library's top-level window. A popup editable panel with a
// title bar (title, system-menu button, minimise, maximise, tray and close
// buttons laid out right to left), grips over its edges for resizing and one
// over the title bar for moving, a dimmer look while it does not hold the
// focus, optional fades in and out, window flashing, a system menu, the
// build-mode and scheme-reload shortcuts, and a position and size kept in the
// user configuration.
#pragma once

#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/safepanelref.h"

namespace qgui
{
class CaptionGripPanel;
class FrameButton;
class FrameSystemButton;
class GripPanel;
class Menu;
class TextImage;

class Frame : public EditablePanel
{
public:
	Frame(Panel *pParent, const char *pszName, bool bShowTaskbarIcon = true);
	~Frame() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void ApplyUserConfigSettings(KeyValues *pUserConfig) override;
	void GetUserConfigSettings(KeyValues *pUserConfig) override;
	bool HasUserConfigSettings() override;
	void OnCommand(const char *pszCommand) override;
	void OnThink() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnKeyCodePressed(KeyCode_t code) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnKeyTyped(wchar_t unichar) override;
	// Both do nothing, so that these keys stop at the frame.
	void OnKeyCodeReleased(KeyCode_t code) override;
	void OnKeyFocusTicked() override;
	void PaintBackground() override;
	void PerformLayout() override;
	void OnScreenSizeChanged(int oldWide, int oldTall) override;
	// The frame's close: releases a modal hold, saves the user configuration,
	// then hides at once or fades out over the transition time.
	void SaveUserConfigOnClose() override;

	// Added after the editable panel's operations, in this order.
	virtual void SetTitleWide(const wchar_t *pwszTitle, bool bSurfaceTitle);
	virtual void SetTitle(const char *pszTitle, bool bSurfaceTitle);
	virtual void Activate();
	virtual void ActivateMinimized();
	// "Close".
	virtual void OnClose();
	virtual void SetDeleteSelfOnClose(bool bState);
	virtual void MoveToCenterOfScreen();
	virtual void SetMoveable(bool bState);
	virtual bool IsMoveable();
	// Also sets the grips' cursors.
	virtual void SetSizeable(bool bState);
	virtual bool IsSizeable();
	virtual void SetMenuButtonVisible(bool bState);
	virtual void SetMinimizeButtonVisible(bool bState);
	virtual void SetMaximizeButtonVisible(bool bState);
	virtual void SetMinimizeToSysTrayButtonVisible(bool bState);
	virtual void SetCloseButtonVisible(bool bState);
	virtual bool IsMinimized();
	virtual void FlashWindow();
	virtual void FlashWindowStop();
	// Made on first use (and again after SetSysMenu(nullptr)) and given to the system-menu button.
	virtual Menu *GetSysMenu();
	virtual void SetSysMenu(Menu *pMenu);
	virtual void SetTitleBarVisible(bool bState);
	// "Minimize".
	virtual void OnMinimize();
	virtual void OnMinimizeToSysTray();
	// "CloseFrameButtonPressed".
	virtual void OnCloseFrameButtonPressed();
	virtual void LoadControlSettingsAndFocus(const char *pszResourceName, const char *pszPathId = nullptr);
	// A subclass may give the position a frame without a saved one takes; false: centred.
	virtual bool GetDefaultScreenPosition(int &x, int &y, int &wide, int &tall);
	// The part of the frame inside its insets and below its title bar.
	virtual void GetClientArea(int &x, int &y, int &wide, int &tall);
	// "SetTitle" with "text".
	virtual void SetTitleText(const char *pszText);
	// "FlashWindow": flashes once more and asks again in 1.8 s while flashing.
	virtual void FlashWindowStep();
	// "DialogVariables".
	virtual void RelocalizeTitle(KeyValues *pVariables);

	// Whether the system-menu button reacts to clicks.
	void SetMenuButtonResponsive(bool bState);

private:
	// The buttons and the title in their focused or unfocused look, the
	// background towards its colour.
	void ApplyFocusLook(bool bHasFocus);
	// Hides the frame (deleting it when asked) at the end of a close.
	void FinishClose();
	// The grips' cursors and the sizing corner's painting for the sizeable state.
	void SetupGripCursors();
	void ApplyTitleToSurface(const wchar_t *pwszTitle);

	Color m_TitleBarBgColor;
	Color m_TitleBarDisabledBgColor;
	Color m_TitleBarFgColor;
	Color m_TitleBarDisabledFgColor;
	Color m_InFocusBgColor;
	Color m_OutOfFocusBgColor;
	TextImage *m_pTitle = nullptr;
	GripPanel *m_pTopGrip = nullptr;
	GripPanel *m_pBottomGrip = nullptr;
	GripPanel *m_pLeftGrip = nullptr;
	GripPanel *m_pRightGrip = nullptr;
	GripPanel *m_pTopLeftGrip = nullptr;
	GripPanel *m_pTopRightGrip = nullptr;
	GripPanel *m_pBottomLeftGrip = nullptr;
	GripPanel *m_pBottomRightGrip = nullptr;
	CaptionGripPanel *m_pCaptionGrip = nullptr;
	FrameButton *m_pMinimizeButton = nullptr;
	FrameButton *m_pMaximizeButton = nullptr;
	FrameButton *m_pMinimizeToSysTrayButton = nullptr;
	FrameButton *m_pCloseButton = nullptr;
	FrameSystemButton *m_pMenuButton = nullptr;
	bool m_bSizeable = true;
	bool m_bMoveable = true;
	bool m_bHasFocus = false;
	// Set once a think has shown the focus state, so that a frame that never
	// held the focus still shows its unfocused look; a scheme application
	// clears it, so that the look follows the scheme's colours.
	bool m_bFocusLookShown = false;
	bool m_bFlashing = false;
	// A "FlashWindow" to itself is on its way: flashing keeps to that one chain of steps.
	bool m_bFlashStepPending = false;
	bool m_bTitleBarVisible = true;
	bool m_bFadingIn = false;
	bool m_bFadingOut = false;
	bool m_bDeleteSelfOnClose = false;
	float m_flTransitionEffectTime = 0.0f;
	float m_flFocusTransitionEffectTime = 0.0f;
	int m_nClientInsetX = 5;
	int m_nClientInsetY = 5;
	int m_nTitleTextInsetX = 28;
	// Made by GetSysMenu; the system-menu button becomes its parent.
	SafePanelRef m_SysMenu;
};
} // namespace qgui
