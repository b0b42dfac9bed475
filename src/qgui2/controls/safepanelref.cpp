/*
 * Turns a panel into the UI system's persistent number on Set and looks the live panel up again on
 * each Get, so no pointer or handle is kept between calls.
 */
#include "qgui2/controls/safepanelref.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/panel.h"

namespace qgui
{
namespace
{
HPersistentPanel PersistentOf(HPanel panel)
{
	// The null handle is answered here, so an emptied link equals a default-constructed one.
	return panel ? UiSystem().PanelToPersistent(panel) : NO_PERSISTENT_PANEL;
}

HPanel PanelOfPersistent(HPersistentPanel persistent)
{
	return persistent != NO_PERSISTENT_PANEL ? UiSystem().PersistentToPanel(persistent) : 0;
}
} // namespace

void SafePanelRef::Set(Panel *pPanel)
{
	m_hPersistent = pPanel ? PersistentOf(pPanel->GetPanelHandle()) : NO_PERSISTENT_PANEL;
}

Panel *SafePanelRef::Get() const
{
	const HPanel panel = PanelOfPersistent(m_hPersistent);
	return panel ? PanelTree().GetPanel(panel, GetModuleName()) : nullptr;
}

void SafePanelHandleRef::Set(HPanel panel)
{
	m_hPersistent = PersistentOf(panel);
}

HPanel SafePanelHandleRef::Get() const
{
	return PanelOfPersistent(m_hPersistent);
}
} // namespace qgui
