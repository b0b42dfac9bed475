// CHudManager: the client's HUD, the owner of its elements. It creates them
// through their factories, broadcasts the client's level, video and reset
// events to them in creation order, decides each frame which are shown by the
// HUD hide bits, keeps the HUD's three scheme colours and the mouse-sensitivity
// override, and owns the HUD texture dictionary.
#pragma once

#include "cl_dll/hud/hudtexturedictionary.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"

#include <vector>

class CHudElement;
class CHudTexture;

class CHudManager
{
public:
	// Bits copied into every user command's buttons (BUTTON_HUD1, BUTTON_HUD2).
	// The first field, as the input code expects.
	int m_iKeyBits = 0;
	// The mouse sensitivity the HUD imposes; 0 for none.
	float m_flMouseSensitivity = 0.0f;
	// A factor of "sensitivity" the HUD asks for whatever the zoom; 0 for none.
	float m_flMouseSensitivityFactor = 0.0f;
	Color m_clrNormal{255, 208, 64, 255};
	Color m_clrCaution{255, 48, 0, 255};
	Color m_clrYellowish{255, 160, 0, 255};

	CHudManager();
	~CHudManager();
	CHudManager(const CHudManager &) = delete;
	CHudManager &operator=(const CHudManager &) = delete;

	// Creates the elements, starts them, checks the layout and loads the textures.
	void Init();
	// Deletes every element, last first.
	void Shutdown();
	// Every element's video initialisation, then a reset.
	void VidInit();
	void LevelInit();
	void LevelShutdown();
	void ResetHud();
	void UpdateHud(bool bActive);
	void ProcessInput(bool bActive);

	// The first element of that name in creation order, without regard to case; null (with a warning, unless
	// bWarnIfMissing is false) when none.
	CHudElement *FindElement(const char *pszName, bool bWarnIfMissing = true) const;
	// An element already listed is not listed twice.
	void AddHudElement(CHudElement *pElement);
	void RemoveHudElement(CHudElement *pElement);
	const std::vector<CHudElement *> &Elements() const { return m_Elements; }

	// Whether elements with that hide mask are hidden now.
	bool IsHidden(int iHudFlags) const;
	// The colours "Normal", "Caution" and "Yellowish" of the scheme, with their defaults.
	void InitColors(IQGuiScheme *pScheme);
	float GetSensitivity() const { return m_flMouseSensitivity; }

	// The HUD texture dictionary: records live as long as the manager.
	CHudTexture *GetIcon(const char *pszName) { return m_Textures.Find(pszName); }
	CHudTexture *AddHudTexture(const CHudTexture &texture);
	// Under a name made of the file and rectangle (or font and character), so equal records share one.
	CHudTexture *AddHudTextureCopy(const CHudTexture &texture);
	// Reads both texture scripts again into the records already known.
	void RefreshHudTextures();
	void DrawProgressBar(int x, int y, int nWide, int nTall, float flFraction, const Color &clr, int nType);
	void DrawIconProgressBar(int x, int y, const CHudTexture *pFull, const CHudTexture *pEmpty, float flFraction,
							 const Color &clr, int nType);

private:
	// Fills the dictionary from "scripts/hud_textures" and "scripts/mod_textures".
	void LoadTextures();

	std::vector<CHudElement *> m_Elements;
	bool m_bTexturesLoaded = false;
	CHudTextureDictionary m_Textures;
};

// The client's one HUD.
extern CHudManager gHUD;
// "CenterPrintText" of "ClientScheme", set by Init: the HUD message and text message fonts.
extern HFont g_hHudMessageFont;

// The element of that name as its class; null when absent or of another class.
template <class Element> Element *FindHudElement(const char *pszName)
{
	return dynamic_cast<Element *>(gHUD.FindElement(pszName));
}

// The same without the warning, for the standard elements that nothing creates in play.
template <class Element> Element *FindOptionalHudElement(const char *pszName)
{
	return dynamic_cast<Element *>(gHUD.FindElement(pszName, false));
}
