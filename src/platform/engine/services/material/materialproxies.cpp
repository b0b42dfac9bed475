/*
 * Turns the proxy blocks of a material into live proxy objects and calls them at each bind. The
 * definitions outlast the live objects, so Release() can drop the latter and a later Bind() builds
 * them again from the same blocks.
 */
#include "engine/services/material/materialproxies.h"

#include "interfaces/imaterialproxy.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <string>

namespace
{
// Copies the block's tree by recursion: a nested block becomes a child with children, a plain key
// a child holding its text.
void FillKeyValues(KeyValues *pKeyValues, const MaterialFileNode_t &block)
{
	for (const MaterialFileNode_t &child : block.m_Children)
	{
		KeyValues *pChild = pKeyValues->AppendChild(child.m_strName.c_str());
		if (child.m_bBlock)
			FillKeyValues(pChild, child);
		else
			pChild->SetString(nullptr, child.m_strValue.c_str());
	}
}
} // namespace

CMaterialProxies::~CMaterialProxies()
{
	Release();
}

void CMaterialProxies::Make(IQMaterial *pMaterial, InterfaceFactory factory)
{
	// Set before the loop and whatever its outcome, so a proxy that was skipped is not tried
	// again, with its warning, at every bind.
	m_bMade = true;
	for (const MaterialFileNode_t &definition : m_Definitions)
	{
		const std::string interfaceName = definition.m_strName + MATERIAL_PROXY_INTERFACE_SUFFIX;
		auto *pProxy = static_cast<IMaterialProxy *>(factory(interfaceName.c_str(), nullptr));
		if (!pProxy)
		{
			DevWarning("Material %s: no proxy \"%s\" (line %d); skipped\n", pMaterial->GetName(),
					   definition.m_strName.c_str(), definition.m_nLine);
			continue;
		}
		KeyValues *pKeyValues = new KeyValues(definition.m_strName.c_str());
		FillKeyValues(pKeyValues, definition);
		if (!pProxy->Init(pMaterial, pKeyValues))
		{
			DevWarning("Material %s: proxy \"%s\" (line %d) cannot work with it; skipped\n", pMaterial->GetName(),
					   definition.m_strName.c_str(), definition.m_nLine);
			pProxy->Release();
			pKeyValues->Destroy();
			continue;
		}
		// The key values stay alive beside the proxy, which was given the pointer in Init() and
		// may still read it.
		m_Live.push_back({pProxy, pKeyValues});
	}
}

void CMaterialProxies::Bind(IQMaterial *pMaterial, InterfaceFactory factory, void *pBindData)
{
	// Without a factory nothing is marked as made, so a later bind that brings one still makes the
	// proxies.
	if (!m_bMade && factory && !m_Definitions.empty())
		Make(pMaterial, factory);
	for (const LiveProxy_t &live : m_Live)
		live.m_pProxy->OnBind(pBindData);
}

void CMaterialProxies::Release()
{
	for (const LiveProxy_t &live : m_Live)
	{
		// The proxy goes first, since it may refer to its key values until then.
		live.m_pProxy->Release();
		live.m_pKeyValues->Destroy();
	}
	m_Live.clear();
	m_bMade = false;
}
