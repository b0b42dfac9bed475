// CTextEntryTest: a text entry below the fixture's root, reporting to a
// recording target, driven through the host's input (characters, key codes
// with modifiers, the mouse) and frames, with the host's clipboard and the
// surface's recorded sounds and drawing at hand.
#pragma once

#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/machine.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/textentry.h"
#include "qstdlib/strtools.h"

#include <memory>
#include <string>
#include <vector>

namespace textentrytest
{
// Two entries in a 400 x 200 form below the parent, "first" above "second" and
// in that tab order; the key focus is dropped before they go.
struct TwoEntryForm_t
{
	explicit TwoEntryForm_t(HPanel hParent)
	{
		m_pForm->SetParentHandle(hParent);
		m_pForm->SetBounds(0, 0, 400, 200);
		m_pFirst->SetBounds(10, 10, 100, 24);
		m_pSecond->SetBounds(10, 40, 100, 24);
		m_pFirst->SetTabPosition(1);
		m_pSecond->SetTabPosition(2);
	}
	~TwoEntryForm_t() { SetKeyFocus(0); }
	TwoEntryForm_t(const TwoEntryForm_t &) = delete;
	TwoEntryForm_t &operator=(const TwoEntryForm_t &) = delete;

	std::unique_ptr<qgui::EditablePanel> m_pForm = std::make_unique<qgui::EditablePanel>(nullptr, "form");
	std::unique_ptr<qgui::TextEntry> m_pFirst = std::make_unique<qgui::TextEntry>(m_pForm.get(), "first");
	std::unique_ptr<qgui::TextEntry> m_pSecond = std::make_unique<qgui::TextEntry>(m_pForm.get(), "second");
};

class CTextEntryTest : public qguitest::CControlsTest
{
protected:
	static constexpr int ENTRY_X = 100;
	static constexpr int ENTRY_Y = 100;

	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
		GuiMachine().SetClipboardText(L"", 0);
		// The root gives the key focus to the panel asking for it (or to the
		// control that panel keeps focused), as the engine's root panels do.
		m_pRoot->m_fnOnMessage = [](KeyValues &message) {
			if (Q_stricmp(message.GetName(), "OnRequestFocus") != 0)
				return;
			const HPanel subFocus = static_cast<HPanel>(message.GetInt("subFocus"));
			qgui::IClientPanel *pClient = subFocus ? GuiPanels().Client(subFocus) : nullptr;
			const HPanel inner = pClient ? pClient->GetCurrentKeyFocus() : 0;
			SetKeyFocus(inner ? inner : subFocus);
		};
	}
	void TearDown() override
	{
		for (KeyCode_t code : {KEY_LEFT_SHIFT, KEY_LEFT_CONTROL, KEY_LEFT_ALT})
			GuiInput().InternalKeyCodeReleased(code);
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		GuiInput().InternalMouseReleased(MOUSE_RIGHT);
		GuiInput().SetMouseCapture(0);
		m_pRoot->m_fnOnMessage = nullptr;
		SetKeyFocus(0);
		m_pEntry.reset();
		RunFrame();
		GuiMachine().SetClipboardText(L"", 0);
		qguitest::CControlsTest::TearDown();
	}

	// An entry at (ENTRY_X, ENTRY_Y) below the root, laid out by a frame.
	qgui::TextEntry &MakeEntry(int wide = 200, int tall = 24, bool bMultiline = false)
	{
		m_pEntry = std::make_unique<qgui::TextEntry>(nullptr, "entry");
		m_pEntry->SetParentHandle(Root());
		m_pEntry->SetBounds(ENTRY_X, ENTRY_Y, wide, tall);
		m_pEntry->SetMultiline(bMultiline);
		m_pEntry->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		RunFrame();
		return *m_pEntry;
	}
	qgui::TextEntry &Entry() { return *m_pEntry; }
	void Focus()
	{
		SetKeyFocus(m_pEntry->GetPanelHandle());
		RunFrame();
	}
	// A frame to lay the panel out, then the key focus to it.
	void LayOutAndFocus(qgui::Panel &panel)
	{
		RunFrame();
		SetKeyFocus(panel.GetPanelHandle());
		RunFrame();
	}
	// Each character as the keyboard types it.
	void TypeText(const std::wstring &text)
	{
		for (wchar_t ch : text)
			GuiInput().InternalKeyTyped(ch);
		RunFrame();
	}
	void PressKey(KeyCode_t code)
	{
		GuiInput().InternalKeyCodePressed(code);
		GuiInput().InternalKeyCodeTyped(code);
		GuiInput().InternalKeyCodeReleased(code);
		RunFrame();
	}
	// The key while the modifier is held.
	void PressKeyWith(KeyCode_t modifier, KeyCode_t code)
	{
		GuiInput().InternalKeyCodePressed(modifier);
		GuiInput().InternalKeyCodePressed(code);
		GuiInput().InternalKeyCodeTyped(code);
		GuiInput().InternalKeyCodeReleased(code);
		GuiInput().InternalKeyCodeReleased(modifier);
		RunFrame();
	}
	std::wstring EntryText()
	{
		wchar_t wszText[2048];
		m_pEntry->GetText(wszText, sizeof(wszText));
		return wszText;
	}
	std::wstring ClipboardText()
	{
		wchar_t wszText[2048];
		GuiMachine().GetClipboardText(0, wszText, sizeof(wszText));
		return wszText;
	}
	void SetClipboard(const std::wstring &text)
	{
		GuiMachine().SetClipboardText(text.c_str(), static_cast<int>(text.size()));
	}
	// The selected range, or (-1, -1) without one.
	std::pair<int, int> Selection()
	{
		int x0 = -1, x1 = -1;
		if (!m_pEntry->GetSelectedRange(x0, x1))
			return {-1, -1};
		return {x0, x1};
	}
	size_t WarningSounds() const
	{
		size_t n = 0;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Sound"))
			n += call.m_Text == L"Resource\\warning.wav" ? 1 : 0;
		return n;
	}
	size_t TargetMessages(const char *pszName) const { return m_pTarget->MessagesNamed(pszName).size(); }
	// Screen point of character slot i on a single line (its left half).
	static int CharX(int index) { return ENTRY_X + 3 + index * qguitest::CControlsSurface::CHAR_WIDE + 1; }

	guitest::CRecordingPanel *m_pTarget = nullptr;
	std::unique_ptr<qgui::TextEntry> m_pEntry;
};
} // namespace textentrytest
