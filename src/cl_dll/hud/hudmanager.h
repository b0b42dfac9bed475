// CHudManager: the client's HUD, the owner of its elements. This first form
// holds the elements added to it (at Init, the recording stand-ins of
// hudstandins.h), forwards the lifecycle hooks to them and counts the calls it gets.
#pragma once

#include "interfaces/iqguischeme.h"

#include <string>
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

	void Init();
	// Every element's video initialisation, then a reset.
	void VidInit();
	void LevelInit();
	void LevelShutdown();
	void UpdateHud(bool bActive);
	void ProcessInput(bool bActive);
	void Shutdown();
	// Resets every element.
	void ResetHud();
	// The HUD's colours "Normal", "Caution" and "Yellowish" from the scheme.
	void InitColors(IQGuiScheme *pScheme);
	const std::string &GetColor(const char *pszName) const;

	void AddHudElement(CHudElement *pElement);
	void RemoveHudElement(CHudElement *pElement);
	// The element of that name added last (an element takes the place of a
	// stand-in of its name); null when none.
	CHudElement *FindElement(const char *pszName) const;
	// The HUD's icons by name: an icon added later takes the place of one of
	// its name. The HUD does not own them; null when none has the name.
	void AddIcon(const CHudTexture *pIcon);
	void RemoveIcon(const CHudTexture *pIcon);
	const CHudTexture *LookupIcon(const char *pszName) const;

	struct Calls_t
	{
		int m_nInit = 0;
		int m_nVidInit = 0;
		int m_nLevelInit = 0;
		int m_nLevelShutdown = 0;
		int m_nUpdate = 0;
		int m_nProcessInput = 0;
		int m_nShutdown = 0;
		int m_nReset = 0;
	};
	const Calls_t &Calls() const { return m_Calls; }

private:
	std::vector<CHudElement *> m_Elements;
	std::vector<const CHudTexture *> m_Icons;
	Calls_t m_Calls;
	std::string m_clrNormal;
	std::string m_clrCaution;
	std::string m_clrYellowish;
};

// The client's one HUD.
extern CHudManager gHUD;

// The element of that name as its class; null when absent or of another class.
template <class Element> Element *FindHudElement(const char *pszName)
{
	return dynamic_cast<Element *>(gHUD.FindElement(pszName));
}
