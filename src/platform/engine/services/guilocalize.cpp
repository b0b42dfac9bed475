/*
 * Gathers the tokens of the language files into one table that Find searches without regard to
 * case. Files must be added in order of precedence, since the last text stored for a token wins.
 */
#include "engine/services/guilocalize.h"

#include "engine/host/gamefiles.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

namespace
{
CGuiLocalize g_GuiLocalize;
}

PUBLISH_INTERFACE_OBJECT(CGuiLocalize, IQGuiLocalize, QGUI_LOCALIZE_INTERFACE_VERSION, g_GuiLocalize);

CGuiLocalize &GuiLocalize()
{
	return g_GuiLocalize;
}

bool CGuiLocalize::AddFile(const char *pszFileName)
{
	if (!pszFileName)
		return false;
	std::string text, reason;
	if (!ReadGameFile(m_pFileSystem, pszFileName, text, reason))
	{
		Warning("Localisation file %s: %s\n", pszFileName, reason.c_str());
		return false;
	}
	KeyValues *pRoot = new KeyValues("Language");
	pRoot->LoadFromBuffer(pszFileName, text.c_str());
	KeyValues *pTokens = pRoot->FindKey("Tokens");
	if (!pTokens)
	{
		Warning("Localisation file %s holds no \"Tokens\" block\n", pszFileName);
		pRoot->Destroy();
		return false;
	}
	// The texts are copied into m_Tokens, so the tree can be destroyed afterwards.
	for (KeyValues *pToken = pTokens->GetFirstValueKey(); pToken; pToken = pToken->GetNextValueKey())
		m_Tokens[pToken->GetName()] = pToken->GetString();
	pRoot->Destroy();
	return true;
}

const char *CGuiLocalize::Find(const char *pszToken)
{
	if (!pszToken)
		return nullptr;
	// One leading '#' is dropped, so "#Title" and "Title" find the same text. The returned pointer
	// holds until a later file replaces that token.
	auto found = m_Tokens.find(pszToken[0] == '#' ? pszToken + 1 : pszToken);
	return found == m_Tokens.end() ? nullptr : found->second.c_str();
}
