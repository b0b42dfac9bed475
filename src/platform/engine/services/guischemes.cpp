/*
 * Keeps scheme files as key-value trees, found by tag and read through numeric handles. Handles
 * are positions in m_Schemes plus one, so entries must not be removed or reordered while handles
 * are in use.
 */
#include "engine/services/guischemes.h"

#include "engine/host/gamefiles.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

namespace
{
CGuiSchemes g_GuiSchemes;
}

PUBLISH_INTERFACE_OBJECT(CGuiSchemes, IQGuiScheme, QGUI_SCHEME_INTERFACE_VERSION, g_GuiSchemes);

CGuiSchemes &GuiSchemes()
{
	return g_GuiSchemes;
}

CGuiSchemes::CGuiSchemes() = default;

CGuiSchemes::~CGuiSchemes()
{
	for (Scheme_t &scheme : m_Schemes)
		scheme.m_pTree->Destroy();
}

HScheme CGuiSchemes::LoadSchemeFromFile(const char *pszFileName, const char *pszTag)
{
	if (!pszFileName || !pszTag)
		return 0;
	// A known tag gets its existing handle and the file is not read, even if another file name is
	// given.
	if (HScheme existing = GetScheme(pszTag))
		return existing;
	std::string text, reason;
	if (!ReadGameFile(m_pFileSystem, pszFileName, text, reason))
	{
		Warning("Scheme %s: %s\n", pszFileName, reason.c_str());
		return 0;
	}
	KeyValues *pTree = new KeyValues("Scheme");
	pTree->LoadFromBuffer(pszFileName, text.c_str());
	m_Schemes.push_back({pszTag, pTree});
	// The size after the push is the new handle: the first scheme gets 1, leaving 0 to mean
	// failure.
	return static_cast<HScheme>(m_Schemes.size());
}

HScheme CGuiSchemes::GetScheme(const char *pszTag)
{
	for (size_t i = 0; pszTag && i < m_Schemes.size(); ++i)
	{
		if (Q_stricmp(m_Schemes[i].m_Tag.c_str(), pszTag) == 0)
			return static_cast<HScheme>(i + 1);
	}
	return 0;
}

const char *CGuiSchemes::GetResourceString(HScheme scheme, const char *pszKeyPath)
{
	// With two schemes loaded, handles 1 and 2 pass and become indexes 0 and 1.
	if (scheme == 0 || scheme > m_Schemes.size() || !pszKeyPath)
		return "";
	KeyValues *pKey = m_Schemes[scheme - 1].m_pTree->FindKey(pszKeyPath);
	return pKey ? pKey->GetString() : "";
}
