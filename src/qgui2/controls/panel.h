// qgui::Panel: a rectangle of the UI with a parent, a visibility, a cursor, a
// keyboard focus, a sort order and a background that may be painted. A panel
// painted (PaintTraverse) fills its background in its colour through the UI's
// drawing surface and then paints what it holds; subclasses paint more.
#pragma once

#include "interfaces/iqguischeme.h"
#include "ostrum1/mathlib/color.h"

#include <string>

namespace qgui
{
class Panel
{
public:
	explicit Panel(const char *pszName = "");
	virtual ~Panel() = default;
	Panel(const Panel &) = delete;
	Panel &operator=(const Panel &) = delete;

	const char *GetName() const { return m_Name.c_str(); }
	// The panel's handle: its number among the UI's panels (never 0).
	unsigned int GetPanelHandle() const { return m_nPanelNumber; }
	Panel *GetPanel() { return this; }

	// The engine panel number this panel hangs below; 0 for none.
	void SetParent(unsigned int nParentPanel) { m_nParentPanel = nParentPanel; }
	unsigned int GetParent() const { return m_nParentPanel; }
	void SetVisible(bool bVisible) { m_bVisible = bVisible; }
	bool IsVisible() const { return m_bVisible; }
	void SetBounds(int x, int y, int wide, int tall);
	void GetBounds(int &x, int &y, int &wide, int &tall) const;
	void SetCursor(int nCursor) { m_nCursor = nCursor; }
	int GetCursor() const { return m_nCursor; }
	// Takes the keyboard focus; the panel that had it before is not kept.
	void RequestFocus() { m_bHasFocus = true; }
	bool HasFocus() const { return m_bHasFocus; }
	void SetProportional(bool bProportional) { m_bProportional = bProportional; }
	bool IsProportional() const { return m_bProportional; }
	void SetPaintBackgroundEnabled(bool bEnabled) { m_bPaintBackground = bEnabled; }
	bool IsPaintBackgroundEnabled() const { return m_bPaintBackground; }
	void SetBgColor(Color color) { m_BgColor = color; }
	Color GetBgColor() const { return m_BgColor; }
	// Among panels of one parent, higher sort orders are drawn over lower ones.
	void SetZPos(int nZPos) { m_nZPos = nZPos; }
	int GetZPos() const { return m_nZPos; }

	// Paints a visible panel in its own pixels (0, 0 its top left): the
	// background, when enabled, then Paint. Nothing without a drawing surface.
	void PaintTraverse();
	virtual void PaintBackground();
	virtual void Paint() {}

	// Remembers the control-settings file last applied ("" before any).
	void LoadControlSettings(const char *pszResourceFile);
	const char *GetControlSettingsFile() const { return m_ControlSettings.c_str(); }
	// The panel's own colours and settings from the scheme.
	virtual void ApplySchemeSettings(HScheme scheme) { m_AppliedScheme = scheme; }
	HScheme GetAppliedScheme() const { return m_AppliedScheme; }

private:
	std::string m_Name;
	std::string m_ControlSettings;
	unsigned int m_nPanelNumber;
	unsigned int m_nParentPanel = 0;
	bool m_bVisible = true;
	bool m_bHasFocus = false;
	bool m_bProportional = false;
	bool m_bPaintBackground = true;
	int m_nCursor = 0;
	int m_nZPos = 0;
	Color m_BgColor{64, 64, 64, 255};
	int m_x = 0;
	int m_y = 0;
	int m_wide = 0;
	int m_tall = 0;
	HScheme m_AppliedScheme = 0;
};
} // namespace qgui
