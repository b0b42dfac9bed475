// HudElementFactory: one static node per HUD element class that is to exist;
// CreateAllHudElements makes the elements of every node, highest priority
// first, among equal priorities the node registered last first.
#pragma once

class CHudElement;

class HudElementFactory
{
public:
	using CreateFn = CHudElement *(*)();

	HudElementFactory(CreateFn pfnCreate, int nPriority);
	HudElementFactory(const HudElementFactory &) = delete;
	HudElementFactory &operator=(const HudElementFactory &) = delete;

	// The first node of the list, in creation order.
	static HudElementFactory *Head();
	HudElementFactory *Next() const { return m_pNext; }
	CHudElement *Create() const { return m_pfnCreate ? m_pfnCreate() : nullptr; }
	int Priority() const { return m_nPriority; }

private:
	HudElementFactory *m_pNext = nullptr;
	CreateFn m_pfnCreate;
	int m_nPriority;
};

// Calls every factory from the head and adds each element made to the HUD manager.
void CreateAllHudElements();
