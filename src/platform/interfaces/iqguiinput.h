// IQGuiInput, "QGUI_Input005": the UI's view of the keyboard and mouse: which
// panel has the keyboard focus, which the mouse is over, the cursor (with an
// override), the keys and buttons held and what changed this frame, mouse
// capture, the application-modal panel, the input contexts (a context holds
// the panels that take input while it is active; -1 is the default) and the
// platform's input method: languages, modes, candidates and composition.
#pragma once

#include "interfaces/qguicursors.h"
#include "interfaces/qguihandles.h"
#include "interfaces/qguikeycodes.h"

#include <cstddef>

#define QGUI_INPUT_INTERFACE_VERSION "QGUI_Input005"

// Mouse buttons as the UI numbers them; stored as an int like the key codes.
enum MouseCode_t : int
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

// Characters of an input method's names, terminator included.
constexpr int INPUT_METHOD_NAME_SIZE = 128;
constexpr int INPUT_LANGUAGE_SHORT_NAME_SIZE = 4;

// One keyboard language of the input method; the handle is the input
// method's own.
struct InputLanguageRecord_t
{
	wchar_t m_wszShortName[INPUT_LANGUAGE_SHORT_NAME_SIZE] = {};
	wchar_t m_wszName[INPUT_METHOD_NAME_SIZE] = {};
	int m_nHandle = 0;
	bool m_bActive = false;
};

// One conversion mode or sentence mode of the input method.
struct InputModeRecord_t
{
	wchar_t m_wszName[INPUT_METHOD_NAME_SIZE] = {};
	int m_nHandle = 0;
	bool m_bActive = false;
};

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
	// The current language's short name; nBufferSize is in bytes.
	virtual void GetInputLanguageName(wchar_t *pszBuffer, std::size_t nBufferSize) = 0;
	virtual int GetCandidateListCount() = 0;

	// The lists answer their length when pRecords is null, otherwise fill at
	// most nMaxRecords records and answer how many they filled.
	virtual int GetInputLanguages(InputLanguageRecord_t *pRecords, int nMaxRecords) = 0;
	virtual int GetConversionModes(InputModeRecord_t *pRecords, int nMaxRecords) = 0;
	virtual int GetSentenceModes(InputModeRecord_t *pRecords, int nMaxRecords) = 0;
	// Unknown handles are ignored.
	virtual void ActivateInputLanguage(int handle) = 0;
	virtual void SetConversionMode(int handle) = 0;
	virtual void SetSentenceMode(int handle) = 0;
	virtual void SelectNextInputLanguage() = 0;
	virtual void SelectPreviousInputLanguage() = 0;
	virtual int GetCurrentInputLanguage() = 0;
	virtual int GetDefaultInputLanguage() = 0;
	// A candidate's text; nBufferSize is in bytes, an index outside the list
	// gives an empty text.
	virtual void GetCandidate(int index, wchar_t *pszBuffer, std::size_t nBufferSize) = 0;
	// -1 for none.
	virtual int GetCandidateListSelectedItem() = 0;
	virtual int GetCandidateListPageSize() = 0;
	virtual int GetCandidateListPageStart() = 0;
	virtual void SetCandidateListPageStart(int start) = 0;
	// Candidates are numbered from 1 instead of 0.
	virtual bool CandidateListStartsAtOne() = 0;
	// The characters being composed are drawn highlighted.
	virtual bool IsCompositionHighlighted() = 0;
	// Where the input method's composition window goes (screen coordinates).
	virtual void SetCompositionWindowPos(int x, int y) = 0;

protected:
	~IQGuiInput() = default;
};
