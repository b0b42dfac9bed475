// CMaterialProxies: the proxies a material's "Proxies" block names. They are
// made through the client library's factory the first time the material is
// bound with one at hand, each set up once with the material and its block;
// every bind then calls each of them with the renderable drawn, and a release
// (the material unloaded, a level change) lets them go, to be made anew at the
// next bind. A name the client offers no proxy for, or a proxy that cannot
// work with the material, is skipped with a developer warning.
#pragma once

#include "engine/services/material/materialfile.h"
#include "ostrum1/interface/interface.h"

#include <vector>

class IMaterialProxy;
class IQMaterial;
class KeyValues;

class CMaterialProxies
{
public:
	CMaterialProxies() = default;
	~CMaterialProxies();
	CMaterialProxies(const CMaterialProxies &) = delete;
	CMaterialProxies &operator=(const CMaterialProxies &) = delete;

	// The proxy blocks of the material file, each named by its proxy.
	void Define(std::vector<MaterialFileNode_t> blocks) { m_Definitions = std::move(blocks); }
	size_t DefinedCount() const { return m_Definitions.size(); }
	// The proxies working now.
	size_t LiveCount() const { return m_Live.size(); }

	// Makes the proxies when they are not made and factory is given, then
	// binds each with pBindData.
	void Bind(IQMaterial *pMaterial, InterfaceFactory factory, void *pBindData);
	// Releases every proxy made.
	void Release();

private:
	struct LiveProxy_t
	{
		IMaterialProxy *m_pProxy;
		KeyValues *m_pKeyValues;
	};

	void Make(IQMaterial *pMaterial, InterfaceFactory factory);

	std::vector<MaterialFileNode_t> m_Definitions;
	std::vector<LiveProxy_t> m_Live;
	bool m_bMade = false;
};
