// CHudElement: one named element of the HUD the HUD manager finds by name. The
// elements the client interface and the client mode reach by name are declared
// here as first forms with the hooks they call; their drawing comes with the
// HUD's standard elements.
#pragma once

#include "interfaces/igameevents.h"
#include "ostrum1/mathlib/vector.h"

// The base of every HUD element: its registry name, whether it drew at the
// last frame, the HUD hide bits it hides for, and the hooks the HUD manager
// broadcasts. An element that is also a qgui::Panel is laid out by the viewport
// and shown or hidden with its active flag.
class CHudElement : public IGameEventListener
{
public:
	// The name is not copied: it lives as long as the element (a class name literal).
	explicit CHudElement(const char *pszElementName);
	// Leaves the HUD manager's list when in it, and the game-event listeners.
	virtual ~CHudElement();
	CHudElement(const CHudElement &) = delete;
	CHudElement &operator=(const CHudElement &) = delete;

	void FireGameEvent(IGameEvent *) override {}
	virtual void Init() {}
	virtual void VidInit() {}
	virtual void LevelInit() {}
	virtual void LevelShutdown() {}
	virtual void Reset() {}
	// Each frame while the element is active.
	virtual void ProcessInput() {}
	virtual const char *GetName() const { return m_pszElementName; }
	// Not hidden by the HUD manager for the element's hidden bits.
	virtual bool ShouldDraw();
	virtual bool IsActive() const { return m_bActive != 0; }
	virtual void SetActive(bool bActive) { m_bActive = bActive; }
	virtual void SetHiddenBits(int iBits) { m_iHiddenBits = iBits; }

	int GetHiddenBits() const { return m_iHiddenBits; }
	// Set by the HUD manager when it takes the element into its list and when it lets it go.
	void SetRegistered(bool bRegistered) { m_bRegistered = bRegistered; }

private:
	int m_bActive = 0;
	int m_iHiddenBits = 0;
	const char *m_pszElementName;
	bool m_bRegistered = false;
};

// "CHudJournal": reacts to the keys bound to "toggle_journal".
class CHudJournal : public CHudElement
{
public:
	CHudJournal() : CHudElement("CHudJournal") {}
	// 0 when the journal consumed the key.
	virtual int KeyInput(int down, int keynum, const char *pszCurrentBinding) = 0;
};
