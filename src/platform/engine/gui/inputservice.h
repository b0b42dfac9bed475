// CInputService: the host's "QGUI_Input005" and "QGUI_InputInternal001", one
// object. It keeps the keys and mouse buttons held and what changed since its
// last input step, the cursor (inside the screen), a cursor override, and per
// input context the panels under the mouse, holding the mouse (capture), with
// the key focus and app-modal. The input the engine feeds it becomes the
// panels' input messages, sent at once through the panel service:
//   "CursorMoved" ("xpos", "ypos"), "MousePressed", "MouseDoublePressed",
//   "MouseReleased" ("code") and "MouseWheeled" ("delta") to the mouse focus:
//   the capturing panel, else the panel under the cursor;
//   "CursorExited" and "CursorEntered" when the panel under the cursor changes;
//   "KeyCodePressed", "KeyCodeTyped", "KeyCodeReleased" ("code") and "KeyTyped"
//   ("unichar") to the key focus;
//   "KillFocus" and "SetFocus" when the key focus moves (the panel gaining it
//   then hears OnFocusChanged with the one that lost it), "MouseCaptureLost"
//   when a capture ends;
//   and at every input step "MouseFocusTicked" to the mouse focus and
//   "KeyFocusTicked" to the key focus.
// The panel under the cursor is found by the panel service's FindPanelAt from
// the surface's root with popups first (from the context's panels in another
// context); the engine's layer panels hold panels but never take input
// themselves, and while the surface locks the cursor (the game's view has the
// mouse) no panel of the default context is under it; a cursor merely drawn as
// none still points at panels. While an app-modal panel is set only its tree takes input. A
// panel takes the key focus only by asking for it (a panel's "OnRequestFocus"
// climbs to the engine's root panels, which give it through SetKeyFocus); a
// press no panel takes gives the keyboard back to the game (the key focus is
// dropped). Each Internal* call answers whether a panel took it; what no panel
// takes is the game's.
#pragma once

#include "engine/gui/inputbuttonstate.h"
#include "engine/gui/inputcontexts.h"
#include "interfaces/iqguiinputinternal.h"

class IQGuiPanel;
class KeyValues;

// What the input service needs of the other UI services and the engine.
class IInputServiceLinks
{
public:
	virtual IQGuiPanel &Panels() = 0;
	// The panel the default context's panels hang below.
	virtual HPanel RootPanel() = 0;
	virtual void GetScreenSize(int &wide, int &tall) = 0;
	// The cursor is held for the game's view: the UI does not have the mouse.
	virtual bool IsCursorLocked() = 0;
	// The engine's root panels: they hold the others and take no input.
	virtual bool IsLayerPanel(HPanel panel) = 0;

protected:
	~IInputServiceLinks() = default;
};

class CInputService final : public IQGuiInputInternal
{
public:
	// The handle of the one keyboard language.
	static constexpr int HOST_LANGUAGE_HANDLE = 1;

	explicit CInputService(IInputServiceLinks &links) : m_Links(links) {}

	// Moves the mouse over the panel at once (0 for none), until the cursor
	// or the next input step finds another.
	void SetMouseFocus(HPanel panel) override;
	HPanel GetMouseOver() override { return m_Contexts.ActiveState().m_hMouseOver; }
	HPanel GetFocus() override { return m_Contexts.ActiveState().m_hKeyFocus; }
	// As if the mouse moved there.
	void SetCursorPos(int x, int y) override { InternalCursorMoved(x, y); }
	void GetCursorPos(int &x, int &y) override;
	void SetCursorOverride(CursorCode_t cursor) override { m_CursorOverride = cursor; }
	CursorCode_t GetCursorOverride() override { return m_CursorOverride; }

	bool IsMouseDown(MouseCode_t code) override { return m_Buttons.IsMouseDown(code); }
	bool WasMousePressed(MouseCode_t code) override { return m_Buttons.WasMousePressed(code); }
	bool WasMouseDoublePressed(MouseCode_t code) override { return m_Buttons.WasMouseDoublePressed(code); }
	bool WasMouseReleased(MouseCode_t code) override { return m_Buttons.WasMouseReleased(code); }
	bool IsKeyDown(KeyCode_t code) override { return m_Buttons.IsKeyDown(code); }
	bool WasKeyPressed(KeyCode_t code) override { return m_Buttons.WasKeyPressed(code); }
	bool WasKeyTyped(KeyCode_t code) override { return m_Buttons.WasKeyTyped(code); }
	bool WasKeyReleased(KeyCode_t code) override { return m_Buttons.WasKeyReleased(code); }

	// A panel outside the app-modal tree, or one that is gone, is refused.
	void SetMouseCapture(HPanel panel) override;
	HPanel GetMouseCapture() override { return m_Contexts.ActiveState().m_hMouseCapture; }
	void SetAppModalSurface(HPanel panel) override;
	void ReleaseAppModalSurface() override { m_Contexts.ActiveState().m_hAppModal = 0; }
	HPanel GetAppModalSurface() override { return m_Contexts.ActiveState().m_hAppModal; }

	HInputContext CreateInputContext() override { return m_Contexts.Create(); }
	void DestroyInputContext(HInputContext context) override { m_Contexts.Destroy(context); }
	void AssociatePanelWithInputContext(HInputContext context, HPanel panel) override
	{
		m_Contexts.Associate(context, panel);
	}
	void ActivateInputContext(HInputContext context) override { m_Contexts.Activate(context); }
	HInputContext GetActiveInputContext() override { return m_Contexts.Active(); }

	// The keyboard is English ("EN"); nBufferSize is in bytes.
	void GetInputLanguageName(wchar_t *pszBuffer, std::size_t nBufferSize) override;
	// There is no input method: one language, English, which is the current
	// and the default one; no conversion or sentence modes, no candidates,
	// nothing composed. Whatever would change them is ignored.
	int GetCandidateListCount() override { return 0; }
	int GetInputLanguages(InputLanguageRecord_t *pRecords, int nMaxRecords) override;
	int GetConversionModes(InputModeRecord_t *, int) override { return 0; }
	int GetSentenceModes(InputModeRecord_t *, int) override { return 0; }
	void ActivateInputLanguage(int) override {}
	void SetConversionMode(int) override {}
	void SetSentenceMode(int) override {}
	void SelectNextInputLanguage() override {}
	void SelectPreviousInputLanguage() override {}
	int GetCurrentInputLanguage() override { return HOST_LANGUAGE_HANDLE; }
	int GetDefaultInputLanguage() override { return HOST_LANGUAGE_HANDLE; }
	void GetCandidate(int index, wchar_t *pszBuffer, std::size_t nBufferSize) override;
	int GetCandidateListSelectedItem() override { return -1; }
	int GetCandidateListPageSize() override { return 0; }
	int GetCandidateListPageStart() override { return 0; }
	void SetCandidateListPageStart(int) override {}
	bool CandidateListStartsAtOne() override { return true; }
	bool IsCompositionHighlighted() override { return false; }
	void SetCompositionWindowPos(int, int) override {}

	bool InternalCursorMoved(int x, int y) override;
	bool InternalMousePressed(MouseCode_t code) override;
	bool InternalMouseDoublePressed(MouseCode_t code) override;
	bool InternalMouseReleased(MouseCode_t code) override;
	bool InternalMouseWheeled(int nDelta) override;
	bool InternalKeyCodePressed(KeyCode_t code) override;
	bool InternalKeyCodeTyped(KeyCode_t code) override;
	bool InternalKeyTyped(wchar_t ch) override;
	bool InternalKeyCodeReleased(KeyCode_t code) override;

	// Gives the key focus of the active context to the panel (0: to no
	// panel); a panel that is gone or outside the app-modal tree is refused.
	void SetKeyFocus(HPanel panel);
	// The input step, once a frame: the edges of the last step are cleared,
	// panels that have gone are forgotten (a hidden key focus is dropped), the
	// panel under the cursor is found again and the focus panels are ticked.
	void RunFrame();

private:
	bool IsAlive(HPanel panel);
	bool IsShown(HPanel panel);
	// The panel, or an ancestor of it, is the app-modal panel (or none is set).
	bool IsInModalTree(const InputContextState_t &context, HPanel panel);
	HPanel FindMouseOver(const InputContextState_t &context);
	void MoveMouseOver(InputContextState_t &context, HPanel panel);
	HPanel MouseTarget(InputContextState_t &context);
	HPanel KeyTarget(InputContextState_t &context);
	// Sends the message to the panel (none for 0) and deletes it.
	void Send(HPanel panel, KeyValues *pMessage);
	bool SendMouseMessage(const char *pszName, const char *pszKey, int nValue);
	// A press or double press; one no panel takes drops the key focus.
	bool SendPress(const char *pszName, MouseCode_t code);
	bool SendKeyMessage(const char *pszName, const char *pszKey, int nValue);
	void ForgetGonePanels(InputContextState_t &context);

	IInputServiceLinks &m_Links;
	CInputContexts m_Contexts;
	CInputButtonState m_Buttons;
	CursorCode_t m_CursorOverride = CURSOR_USER;
};

// The host's input service, as the engine's other UI services reach it.
CInputService &GuiInputService();
// The host's input step (the UI system runs it once a frame).
void RunInputFrame();
// The engine's root panels give the key focus through this.
void SetKeyFocus(HPanel panel);
