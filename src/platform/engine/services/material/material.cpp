/*
 * Fills a material from the parsed tree of its file and looks its variables up by name afterwards.
 * Load() sorts the shader block's keys into variables, made at once, and proxy definitions, handed
 * over together at the end. DefinedVar() and GetVariableText() only look, while FindVar() adds
 * what is absent.
 */
#include "engine/services/material/material.h"

#include "engine/services/materialsystem.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

namespace
{
constexpr const char *PROXIES_BLOCK = "Proxies";
} // namespace

CMaterial::CMaterial(std::string name, std::string textureGroup, bool bError, CMaterialSystem &owner)
	: m_strName(std::move(name)), m_strTextureGroup(std::move(textureGroup)), m_bError(bError), m_Owner(owner),
	  m_strShader(bError ? ERROR_SHADER_NAME : "")
{
}

// A failure leaves the shader name and the variables read so far in place, so a material that
// failed to load is not an empty one.
bool CMaterial::Load(const MaterialFileNode_t &root, int &nLine, std::string &reason)
{
	m_strShader = root.m_strName;
	std::vector<MaterialFileNode_t> proxies;
	for (const MaterialFileNode_t &key : root.m_Children)
	{
		if (Q_stricmp(key.m_strName.c_str(), PROXIES_BLOCK) == 0)
		{
			for (const MaterialFileNode_t &proxy : key.m_Children)
			{
				if (!proxy.m_bBlock)
				{
					nLine = proxy.m_nLine;
					reason = "proxy \"" + proxy.m_strName + "\" is not a block";
					return false;
				}
				// Gathered across the whole file: a second "Proxies" block adds to the first.
				proxies.push_back(proxy);
			}
			if (!key.m_bBlock)
			{
				nLine = key.m_nLine;
				reason = "\"Proxies\" is not a block";
				return false;
			}
			continue;
		}
		// Other blocks (a fallback shader's settings) are not variables of this one.
		if (key.m_bBlock || m_Vars.count(key.m_strName))
			continue;
		// The map ignores case, so "$Color" after "$color" never gets here and its value is not
		// even parsed.
		auto pVar = std::make_unique<CMaterialVar>(key.m_strName, &m_Owner);
		if (!pVar->SetFromText(key.m_strValue.c_str(), reason))
		{
			nLine = key.m_nLine;
			reason = key.m_strName + ": " + reason;
			return false;
		}
		m_Vars.emplace(key.m_strName, std::move(pVar));
	}
	m_Proxies.Define(std::move(proxies));
	return true;
}

void CMaterial::DecrementReferenceCount()
{
	// The count stops at 0, and reaching it frees nothing here.
	if (m_nReferences > 0)
		--m_nReferences;
	else
		Warning("Material %s: a reference was dropped that was never taken\n", m_strName.c_str());
}

const CMaterialVar *CMaterial::DefinedVar(const char *pszName) const
{
	if (!pszName)
		return nullptr;
	auto found = m_Vars.find(pszName);
	return found != m_Vars.end() && found->second->IsDefined() ? found->second.get() : nullptr;
}

const char *CMaterial::GetVariableText(const char *pszName) const
{
	const CMaterialVar *pVar = DefinedVar(pszName);
	return pVar ? pVar->GetStringValue() : nullptr;
}

IQMaterialVar *CMaterial::FindVar(const char *pszName, bool *pbFound, bool bComplain)
{
	if (pbFound)
		*pbFound = false;
	if (!pszName || !pszName[0])
		return nullptr;
	auto found = m_Vars.find(pszName);
	if (found == m_Vars.end())
	{
		if (bComplain)
			DevWarning("Material %s has no variable %s\n", m_strName.c_str(), pszName);
		// Shader bindings keep raw pointers to these variables. Each has its own allocation, so
		// adding others does not move it; erasing or replacing one would leave such a pointer
		// dangling.
		found = m_Vars.emplace(pszName, std::make_unique<CMaterialVar>(pszName, &m_Owner)).first;
	}
	// Found means defined, not present: a variable made by an earlier call and never set still
	// reports false, though without a second warning.
	if (pbFound)
		*pbFound = found->second->IsDefined();
	return found->second.get();
}
