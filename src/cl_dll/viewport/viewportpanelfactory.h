// CViewPortPanelFactory: one kind of viewport panel by name. Each panel's
// unit defines one as a static object; the viewport makes its panels by name
// through them.
#pragma once

class IViewPort;
class IViewPortPanel;

class CViewPortPanelFactory
{
public:
	// A new panel of this kind, parented to nothing, given the viewport.
	using Create_t = IViewPortPanel *(*)(IViewPort *pViewPort);

	// Joins the kinds known by name; the name must outlive the factory.
	CViewPortPanelFactory(const char *pszName, Create_t pfnCreate);
	CViewPortPanelFactory(const CViewPortPanelFactory &) = delete;
	CViewPortPanelFactory &operator=(const CViewPortPanelFactory &) = delete;

	// A new panel of the kind of exactly that name (case counts); null for a name no unit defines,
	// and null for every name while the UI library lacks its surface or its localisation.
	static IViewPortPanel *Create(const char *pszName, IViewPort *pViewPort);

private:
	const char *m_pszName;
	Create_t m_pfnCreate;
	CViewPortPanelFactory *m_pNext;
};
