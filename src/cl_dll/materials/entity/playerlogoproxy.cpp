// CPlayerLogoProxy ("PlayerLogo"): the spray logo of the player whose entity
// index the bind data carries, as "$basetexture": the texture "temp/HEX" of
// the logo's identifier (its four bytes in hexadecimal), or the default
// "decals/YBlood1" when that is missing. Each logo's texture is searched for
// once and kept, with a reference, until the proxy goes.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "qstdlib/strtools.h"

#include <cstdint>
#include <cstdio>
#include <map>

namespace
{
constexpr const char *DECAL_TEXTURE_GROUP = "Decal textures";
constexpr const char *DEFAULT_LOGO_TEXTURE = "decals/YBlood1";

class CPlayerLogoProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pBaseTexture = FindMaterialVar(pMaterial, "$basetexture", true);
		if (!g_pMaterialSystem)
			return false;
		IQTexture *pDefault = g_pMaterialSystem->FindTexture(DEFAULT_LOGO_TEXTURE, DECAL_TEXTURE_GROUP, true);
		if (!pDefault || pDefault->IsError())
			return false;
		pDefault->IncrementReferenceCount();
		m_pDefaultTexture = pDefault;
		return true;
	}
	void OnBind(void *pBindData) override
	{
		const intptr_t nPlayer = reinterpret_cast<intptr_t>(pBindData);
		if (nPlayer < 1 || !g_pFrameState || nPlayer > g_pFrameState->m_nMaxClients || !m_pBaseTexture ||
			!g_pEngineClient)
			return;
		EnginePlayerInfo_t info;
		if (!g_pEngineClient->GetPlayerInfo(static_cast<int>(nPlayer), info) || info.m_nCustomFileCRC == 0)
			return;
		IQTexture *pTexture = LogoTexture(info.m_nCustomFileCRC);
		if (!pTexture)
			pTexture = m_pDefaultTexture;
		if (pTexture)
			m_pBaseTexture->SetTextureValue(pTexture);
	}
	void Release() override
	{
		if (m_pDefaultTexture)
			m_pDefaultTexture->DecrementReferenceCount();
		for (const auto &[nLogo, pTexture] : m_Logos)
		{
			if (pTexture)
				pTexture->DecrementReferenceCount();
		}
		m_Logos.clear();
		delete this;
	}

private:
	// The logo's texture, searched for the first time it is asked; null when there is none.
	IQTexture *LogoTexture(uint32_t nLogo)
	{
		const auto found = m_Logos.find(nLogo);
		if (found != m_Logos.end())
			return found->second;
		char hex[2 * sizeof(nLogo) + 1];
		Q_binarytohex(reinterpret_cast<const uint8_t *>(&nLogo), sizeof(nLogo), hex, sizeof(hex));
		char name[sizeof(hex) + 8];
		std::snprintf(name, sizeof(name), "temp/%s", hex);
		IQTexture *pTexture = g_pMaterialSystem->FindTexture(name, DECAL_TEXTURE_GROUP, false);
		if (pTexture && pTexture->IsError())
			pTexture = nullptr;
		if (pTexture)
			pTexture->IncrementReferenceCount();
		m_Logos.emplace(nLogo, pTexture);
		return pTexture;
	}

	IQMaterialVar *m_pBaseTexture = nullptr;
	IQTexture *m_pDefaultTexture = nullptr;
	std::map<uint32_t, IQTexture *> m_Logos;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CPlayerLogoProxy, "PlayerLogo");
