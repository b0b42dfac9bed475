// CHudTestElementMaker: the HUD elements no factory creates that a developer
// may still make by element name with "hud_testelement". Each such element's
// file holds one static maker; the makers form a list built by their static
// initialisers.
#pragma once

class CHudElement;

class CHudTestElementMaker
{
public:
	using MakeFn = CHudElement *(*)();

	// The name is the element name (its class name) and is not copied.
	CHudTestElementMaker(const char *pszElementName, MakeFn pfnMake);
	CHudTestElementMaker(const CHudTestElementMaker &) = delete;
	CHudTestElementMaker &operator=(const CHudTestElementMaker &) = delete;

	// The maker of that element name, compared without regard to case; null when none.
	static const CHudTestElementMaker *Find(const char *pszElementName);
	static const CHudTestElementMaker *First();
	const CHudTestElementMaker *Next() const { return m_pNext; }

	const char *GetElementName() const { return m_pszElementName; }
	// A new element the caller owns.
	CHudElement *Make() const { return m_pfnMake(); }

private:
	const char *m_pszElementName;
	MakeFn m_pfnMake;
	const CHudTestElementMaker *m_pNext = nullptr;
};
