/*
 * Threads the makers into a singly linked list through their own next pointers: each constructor
 * pushes its object on the front and lookups walk from there, so registering allocates nothing.
 */
#include "cl_dll/hud/hudtestelements.h"

#include "qstdlib/strtools.h"

namespace
{
// A function-local static, so that makers built by other files' static initialisers find it ready.
const CHudTestElementMaker *&HudTestElementMakersHead()
{
	static const CHudTestElementMaker *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

CHudTestElementMaker::CHudTestElementMaker(const char *pszElementName, MakeFn pfnMake)
	: m_pszElementName(pszElementName), m_pfnMake(pfnMake)
{
	// The reference aliases the static head, so assigning to it relinks the list; the maker built
	// last comes first.
	const CHudTestElementMaker *&pHead = HudTestElementMakersHead();
	m_pNext = pHead;
	pHead = this;
}

const CHudTestElementMaker *CHudTestElementMaker::First()
{
	return HudTestElementMakersHead();
}

const CHudTestElementMaker *CHudTestElementMaker::Find(const char *pszElementName)
{
	if (!pszElementName)
		return nullptr;
	for (const CHudTestElementMaker *pMaker = First(); pMaker; pMaker = pMaker->Next())
	{
		if (Q_stricmp(pMaker->GetElementName(), pszElementName) == 0)
			return pMaker;
	}
	return nullptr;
}
