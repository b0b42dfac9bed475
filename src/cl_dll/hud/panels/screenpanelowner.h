// CScreenPanelOwner: the service side of a global screen panel, behind the
// service's interface TInterface: it makes the panel of class TPanel under a
// parent (a second Create replaces the first panel) and detaches and deletes
// it again.
#pragma once

#include "interfaces/qguihandles.h"

template <class TInterface, class TPanel> class CScreenPanelOwner : public TInterface
{
public:
	void Create(HPanel parent) override
	{
		Destroy();
		m_pPanel = new TPanel(parent);
	}

	void Destroy() override
	{
		if (!m_pPanel)
			return;
		m_pPanel->SetParent(nullptr);
		delete m_pPanel;
		m_pPanel = nullptr;
	}

	// Null before Create and after Destroy.
	TPanel *GetPanel() const { return m_pPanel; }

private:
	TPanel *m_pPanel = nullptr;
};
