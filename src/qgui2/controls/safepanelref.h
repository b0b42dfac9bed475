// Links from one panel to another that survive the other's deletion: they hold
// the UI system's persistent number of the panel and resolve it at each use,
// reading null (or 0) once that panel is gone.
#pragma once

#include "interfaces/qguihandles.h"

namespace qgui
{
class Panel;

class SafePanelRef
{
public:
	SafePanelRef() = default;
	explicit SafePanelRef(Panel *pPanel) { Set(pPanel); }

	void Set(Panel *pPanel);
	// Null when empty, when the panel is gone or belongs to another module.
	Panel *Get() const;
	Panel *operator->() const { return Get(); }
	explicit operator bool() const { return Get() != nullptr; }
	SafePanelRef &operator=(Panel *pPanel)
	{
		Set(pPanel);
		return *this;
	}
	bool operator==(const Panel *pPanel) const { return Get() == pPanel; }
	HPersistentPanel GetPersistent() const { return m_hPersistent; }

private:
	HPersistentPanel m_hPersistent = NO_PERSISTENT_PANEL;
};

// The same, answering the panel handle (0 once the panel is gone).
class SafePanelHandleRef
{
public:
	SafePanelHandleRef() = default;
	explicit SafePanelHandleRef(HPanel panel) { Set(panel); }

	void Set(HPanel panel);
	HPanel Get() const;
	SafePanelHandleRef &operator=(HPanel panel)
	{
		Set(panel);
		return *this;
	}

private:
	HPersistentPanel m_hPersistent = NO_PERSISTENT_PANEL;
};
} // namespace qgui
