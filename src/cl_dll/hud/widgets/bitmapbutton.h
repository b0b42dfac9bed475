// CBitmapButton: a button drawn with one of four BitmapImages by its state
// (enabled, under the mouse, pressed, disabled) and nothing for a state
// without a material; the in-world screens' "MaterialButton" control.
#pragma once

#include "cl_dll/hud/widgets/bitmapimage.h"
#include "qgui2/controls/button.h"

class KeyValues;

class CBitmapButton : public qgui::Button
{
public:
	enum ButtonImageType_t
	{
		BUTTON_ENABLED = 0,
		BUTTON_ENABLED_MOUSE_OVER,
		BUTTON_PRESSED,
		BUTTON_DISABLED,

		BUTTON_STATE_COUNT
	};

	CBitmapButton(qgui::Panel *pParent, const char *pszName, const char *pszText);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// The button's settings, then an image per state from the sections
	// "enabledImage", "mouseOverImage", "pressedImage" and "disabledImage".
	void ApplySettings(KeyValues *pInResourceData) override;
	// The state's image of that material in that colour.
	void SetImage(ButtonImageType_t type, const char *pszMaterial, Color color);
	bool HasImage(ButtonImageType_t type) const
	{
		return type >= BUTTON_ENABLED && type < BUTTON_STATE_COUNT && m_bImageLoaded[type];
	}

	void Paint() override;
	// Nothing: the state's image is the whole button.
	void PaintBackground() override;

private:
	BitmapImage m_Images[BUTTON_STATE_COUNT];
	bool m_bImageLoaded[BUTTON_STATE_COUNT] = {false, false, false, false};
};
