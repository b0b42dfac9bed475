// IQGuiInput, "QGUI_Input005": the UI's view of the keyboard and mouse: which
// panel has the keyboard focus, which the mouse is over, the cursor (with an
// override), the keys and buttons held and what changed this frame, mouse
// capture, the application-modal panel, and the input contexts: a context
// holds the panels that take input while it is active (-1 is the default).
#pragma once

#include "interfaces/qguicursors.h"
#include "interfaces/qguihandles.h"
#include "interfaces/qguikeycodes.h"

#include <cstddef>

#define QGUI_INPUT_INTERFACE_VERSION "QGUI_Input005"

// Mouse buttons as the UI numbers them.
enum MouseCode_t
{
	MOUSE_LEFT = 0,
	MOUSE_RIGHT,
	MOUSE_MIDDLE,
	MOUSE_4,
	MOUSE_5,
	MOUSE_COUNT
};

using HInputContext = int;
constexpr HInputContext DEFAULT_INPUT_CONTEXT = -1;

class IQGuiInput
{
public:
	virtual void SetMouseFocus(HPanel panel) = 0;
	// The panel under the cursor that takes mouse input; 0 for none.
	virtual HPanel GetMouseOver() = 0;
	// The panel with the keyboard focus; 0 for none.
	virtual HPanel GetFocus() = 0;
	virtual void SetCursorPos(int x, int y) = 0;
	virtual void GetCursorPos(int &x, int &y) = 0;
	// A cursor that replaces every panel's; CURSOR_USER for none.
	virtual void SetCursorOverride(CursorCode_t cursor) = 0;
	virtual CursorCode_t GetCursorOverride() = 0;

	// False for a code that is no mouse button.
	virtual bool IsMouseDown(MouseCode_t code) = 0;
	virtual bool WasMousePressed(MouseCode_t code) = 0;
	virtual bool WasMouseDoublePressed(MouseCode_t code) = 0;
	virtual bool WasMouseReleased(MouseCode_t code) = 0;
	virtual bool IsKeyDown(KeyCode_t code) = 0;
	virtual bool WasKeyPressed(KeyCode_t code) = 0;
	virtual bool WasKeyTyped(KeyCode_t code) = 0;
	virtual bool WasKeyReleased(KeyCode_t code) = 0;

	// Every mouse message goes to this panel until released with 0.
	virtual void SetMouseCapture(HPanel panel) = 0;
	virtual HPanel GetMouseCapture() = 0;
	// While set, only this panel's tree takes input; 0 releases it.
	virtual void SetAppModalSurface(HPanel panel) = 0;
	virtual void ReleaseAppModalSurface() = 0;
	virtual HPanel GetAppModalSurface() = 0;

	virtual HInputContext CreateInputContext() = 0;
	// The default context becomes active when the destroyed one was.
	virtual void DestroyInputContext(HInputContext context) = 0;
	// The panel takes input in the context; an unknown context is ignored.
	virtual void AssociatePanelWithInputContext(HInputContext context, HPanel panel) = 0;
	// An unknown context activates the default one.
	virtual void ActivateInputContext(HInputContext context) = 0;
	virtual HInputContext GetActiveInputContext() = 0;

	// Input methods: the keyboard language and its candidate lists.
	virtual void GetInputLanguageName(wchar_t *pszBuffer, std::size_t nBufferSize) = 0;
	virtual int GetCandidateListCount() = 0;
	virtual void OnChangeInputLanguage() = 0;

protected:
	~IQGuiInput() = default;
};
