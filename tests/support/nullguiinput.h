// CNullGuiInput: a UI input service that keeps nothing and takes no input,
// for tests that replace only the calls they watch.
#pragma once

#include "interfaces/iqguiinputinternal.h"

namespace testsupport
{
// Stands in for the UI input service with fixed answers and no fields, so nothing set through one
// call shows up in another. Focus, capture and modal queries give the 0 panel, button and key
// queries give false, and the language and candidate queries describe an empty list. A derived
// fake that overrides a setter must also override the matching getter if its test reads the value
// back.
class CNullGuiInput : public IQGuiInputInternal
{
public:
	void SetMouseFocus(HPanel) override {}
	HPanel GetMouseOver() override { return 0; }
	HPanel GetFocus() override { return 0; }
	void SetCursorPos(int, int) override {}
	// Both outputs are written, so a caller may pass uninitialised variables; the position stays
	// 0, 0 even after SetCursorPos.
	void GetCursorPos(int &x, int &y) override { x = y = 0; }
	void SetCursorOverride(CursorCode_t) override {}
	// The answer is the same whatever was passed to SetCursorOverride.
	CursorCode_t GetCursorOverride() override { return CURSOR_USER; }
	bool IsMouseDown(MouseCode_t) override { return false; }
	bool WasMousePressed(MouseCode_t) override { return false; }
	bool WasMouseDoublePressed(MouseCode_t) override { return false; }
	bool WasMouseReleased(MouseCode_t) override { return false; }
	bool IsKeyDown(KeyCode_t) override { return false; }
	bool WasKeyPressed(KeyCode_t) override { return false; }
	bool WasKeyTyped(KeyCode_t) override { return false; }
	bool WasKeyReleased(KeyCode_t) override { return false; }
	void SetMouseCapture(HPanel) override {}
	HPanel GetMouseCapture() override { return 0; }
	void SetAppModalSurface(HPanel) override {}
	void ReleaseAppModalSurface() override {}
	HPanel GetAppModalSurface() override { return 0; }
	// Each call gives the same default handle, which GetActiveInputContext also returns, so
	// contexts made here can't be told apart by handle.
	HInputContext CreateInputContext() override { return DEFAULT_INPUT_CONTEXT; }
	void DestroyInputContext(HInputContext) override {}
	void AssociatePanelWithInputContext(HInputContext, HPanel) override {}
	void ActivateInputContext(HInputContext) override {}
	HInputContext GetActiveInputContext() override { return DEFAULT_INPUT_CONTEXT; }
	void GetInputLanguageName(wchar_t *pszBuffer, std::size_t nBufferSize) override
	{
		// The size is compared with sizeof(wchar_t), so it counts bytes, not characters. Where
		// wchar_t takes 4 bytes, a size of 3 writes nothing and a size of 4 has room for just the
		// terminator.
		if (nBufferSize >= sizeof(wchar_t))
			pszBuffer[0] = L'\0';
	}
	int GetCandidateListCount() override { return 0; }
	// A count of 0 tells the caller that no record was filled in; the array is not touched, and
	// the same holds for the two mode queries below.
	int GetInputLanguages(InputLanguageRecord_t *, int) override { return 0; }
	int GetConversionModes(InputModeRecord_t *, int) override { return 0; }
	int GetSentenceModes(InputModeRecord_t *, int) override { return 0; }
	void ActivateInputLanguage(int) override {}
	void SetConversionMode(int) override {}
	void SetSentenceMode(int) override {}
	void SelectNextInputLanguage() override {}
	void SelectPreviousInputLanguage() override {}
	int GetCurrentInputLanguage() override { return 0; }
	int GetDefaultInputLanguage() override { return 0; }
	void GetCandidate(int, wchar_t *pszBuffer, std::size_t nBufferSize) override
	{
		// Same byte-sized check as in GetInputLanguageName: the caller gets an empty string when
		// one character fits, and an untouched buffer otherwise.
		if (nBufferSize >= sizeof(wchar_t))
			pszBuffer[0] = L'\0';
	}
	// With no candidates, index 0 would name an entry that doesn't exist, so the selection is -1.
	int GetCandidateListSelectedItem() override { return -1; }
	int GetCandidateListPageSize() override { return 0; }
	int GetCandidateListPageStart() override { return 0; }
	void SetCandidateListPageStart(int) override {}
	bool CandidateListStartsAtOne() override { return false; }
	bool IsCompositionHighlighted() override { return false; }
	void SetCompositionWindowPos(int, int) override {}
	// This and the other Internal handlers return false whatever the event, and leave no trace
	// that the state queries above could report.
	bool InternalCursorMoved(int, int) override { return false; }
	bool InternalMousePressed(MouseCode_t) override { return false; }
	bool InternalMouseDoublePressed(MouseCode_t) override { return false; }
	bool InternalMouseReleased(MouseCode_t) override { return false; }
	bool InternalMouseWheeled(int) override { return false; }
	bool InternalKeyCodePressed(KeyCode_t) override { return false; }
	bool InternalKeyCodeTyped(KeyCode_t) override { return false; }
	bool InternalKeyTyped(wchar_t) override { return false; }
	bool InternalKeyCodeReleased(KeyCode_t) override { return false; }
};
} // namespace testsupport
