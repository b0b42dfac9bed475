#include "cl_dll/viewport/viewportpanelfactory.h"

#include "qgui2/controls/boundinterfaces.h"

#include <cstring>

namespace viewportpanelfactory
{
// The first of the kinds defined; each points at the one defined before it.
CViewPortPanelFactory *&Head()
{
	static CViewPortPanelFactory *s_pHead = nullptr;
	return s_pHead;
}
} // namespace viewportpanelfactory

CViewPortPanelFactory::CViewPortPanelFactory(const char *pszName, Create_t pfnCreate)
	: m_pszName(pszName), m_pfnCreate(pfnCreate), m_pNext(viewportpanelfactory::Head())
{
	viewportpanelfactory::Head() = this;
}

IViewPortPanel *CViewPortPanelFactory::Create(const char *pszName, IViewPort *pViewPort)
{
	// Every panel is a frame: a popup of the surface with a localised title.
	// Without either the UI library has no panels to make.
	if (!pszName || !qgui::surface() || !qgui::localize())
		return nullptr;
	for (const CViewPortPanelFactory *pFactory = viewportpanelfactory::Head(); pFactory; pFactory = pFactory->m_pNext)
	{
		if (std::strcmp(pFactory->m_pszName, pszName) == 0)
			return pFactory->m_pfnCreate(pViewPort);
	}
	return nullptr;
}
