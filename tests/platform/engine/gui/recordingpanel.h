// CRecordingPanel: a host panel for the UI services' tests. It paints and
// hit-tests as every host panel does and keeps what reached it: each message
// as "name key=value ..." in lower case (the key-values system's names keep
// the case of their first use anywhere in the process) with its sender, how often it thought, applied its
// scheme and heard of a size change, and the focus changes. A test may act
// inside a message's dispatch or before the panel is deleted through the hooks.
// Panels still alive at the end of a test go with DeleteRecordingPanels.
#pragma once

#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "interfaces/iqguipanel.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace guitest
{
struct ReceivedMessage_t
{
	std::string m_Text;
	HPanel m_hFrom;
};

class CRecordingPanel final : public CHostPanel
{
public:
	// Below the parent (0: none), at x, y with the size given.
	CRecordingPanel(const char *pszName, HPanel parent, int x = 0, int y = 0, int nWide = 0, int nTall = 0)
		: CHostPanel(pszName, "RecordingPanel")
	{
		GuiPanels().SetPos(GetPanelHandle(), x, y);
		GuiPanels().SetSize(GetPanelHandle(), nWide, nTall);
		GuiPanels().SetParent(GetPanelHandle(), parent);
		Live().push_back(this);
	}
	~CRecordingPanel() override { std::erase(Live(), this); }

	void Think() override { ++m_nThinks; }
	void ApplySchemeSettingsIfNeeded() override { ++m_nSchemeApplications; }
	void OnSizeChanged(int nWide, int nTall) override { m_SizeChanges.push_back({nWide, nTall}); }
	void OnChildAdded(HPanel child) override { m_AddedChildren.push_back(child); }
	void OnFocusChanged(HPanel lost) override { m_FocusLosers.push_back(lost); }
	qgui::Panel *GetPanel() override { return m_pPanelObject; }
	HPanel GetCurrentKeyFocus() override { return m_hCurrentKeyFocus; }
	const char *GetModuleName() override { return m_pszModuleName; }
	void DeletePanel() override
	{
		if (m_fnOnDelete)
			m_fnOnDelete();
		delete this;
	}

	// The received messages of that name (in any case), as "name key=value ..." in lower case.
	std::vector<std::string> MessagesNamed(const std::string &name) const
	{
		const std::string lowered = Lowered(name);
		std::vector<std::string> found;
		for (const ReceivedMessage_t &message : m_Received)
		{
			if (message.m_Text == lowered || message.m_Text.starts_with(lowered + " "))
				found.push_back(message.m_Text);
		}
		return found;
	}

	static std::string Lowered(std::string text)
	{
		std::transform(text.begin(), text.end(), text.begin(),
					   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
		return text;
	}

	static std::vector<CRecordingPanel *> &Live()
	{
		static std::vector<CRecordingPanel *> s_Panels;
		return s_Panels;
	}

	std::vector<ReceivedMessage_t> m_Received;
	int m_nThinks = 0;
	int m_nSchemeApplications = 0;
	std::vector<std::pair<int, int>> m_SizeChanges;
	std::vector<HPanel> m_AddedChildren;
	std::vector<HPanel> m_FocusLosers;
	// What GetPanel and GetModuleName answer.
	qgui::Panel *m_pPanelObject = nullptr;
	const char *m_pszModuleName = "ENGINE";
	// What GetCurrentKeyFocus answers: a control of its own that has the focus.
	HPanel m_hCurrentKeyFocus = 0;
	std::function<void(KeyValues &)> m_fnOnMessage;
	std::function<void()> m_fnOnDelete;

protected:
	bool OnHostMessage(KeyValues *pParams, HPanel from) override
	{
		std::string text = pParams->GetName();
		for (KeyValues *pKey = pParams->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		{
			text += std::string(" ") + pKey->GetName() + "=";
			text += pKey->GetValueType() == KeyValues::TYPE_INT ? std::to_string(pKey->GetInt()) : "?";
		}
		m_Received.push_back({Lowered(text), from});
		if (m_fnOnMessage)
			m_fnOnMessage(*pParams);
		return false;
	}
};

// Deletes the recording panels still alive.
inline void DeleteRecordingPanels()
{
	while (!CRecordingPanel::Live().empty())
		delete CRecordingPanel::Live().back();
}
} // namespace guitest
