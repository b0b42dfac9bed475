// CLoadingDisc: the loading disc behind ILoadingDisc. It makes its loading
// panel and its paused panel (saying "#gameui_paused") the first time each is
// shown, and shows or hides them as the panel system's frame hook asks.
#pragma once

#include "cl_dll/hud/panels/iloadingdisc.h"

class CLoadingDiscPanel;

class CLoadingDisc final : public ILoadingDisc
{
public:
	void Create(HPanel parent) override;
	void Destroy() override;
	void SetLoadingVisible(bool bVisible) override;
	void SetPausedVisible(bool bVisible) override;

	// Null until first shown, and after Destroy; never made without a parent from
	// Create or while the UI services are not bound.
	CLoadingDiscPanel *GetLoadingPanel() const { return m_pLoadingPanel; }
	CLoadingDiscPanel *GetPausedPanel() const { return m_pPausedPanel; }

private:
	CLoadingDiscPanel *m_pLoadingPanel = nullptr;
	CLoadingDiscPanel *m_pPausedPanel = nullptr;
	HPanel m_hParent = 0;
};
