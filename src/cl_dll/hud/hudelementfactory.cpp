#include "cl_dll/hud/hudelementfactory.h"

#include "cl_dll/hud/hudmanager.h"

namespace
{
// The list's head: a function-local static, so that nodes built by other files' static initialisers find it ready.
HudElementFactory *&HudElementFactoryHead()
{
	static HudElementFactory *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

HudElementFactory::HudElementFactory(CreateFn pfnCreate, int nPriority) : m_pfnCreate(pfnCreate), m_nPriority(nPriority)
{
	HudElementFactory *&pHead = HudElementFactoryHead();
	// A node not below the head goes first: among equal priorities the node registered last is created first.
	if (!pHead || m_nPriority >= pHead->m_nPriority)
	{
		m_pNext = pHead;
		pHead = this;
		return;
	}
	// Otherwise after the last node of a higher priority.
	HudElementFactory *pAfter = pHead;
	while (pAfter->m_pNext && pAfter->m_pNext->m_nPriority > m_nPriority)
		pAfter = pAfter->m_pNext;
	m_pNext = pAfter->m_pNext;
	pAfter->m_pNext = this;
}

HudElementFactory *HudElementFactory::Head()
{
	return HudElementFactoryHead();
}

void CreateAllHudElements()
{
	for (const HudElementFactory *pFactory = HudElementFactory::Head(); pFactory; pFactory = pFactory->Next())
	{
		if (CHudElement *pElement = pFactory->Create())
			gHUD.AddHudElement(pElement);
	}
}
