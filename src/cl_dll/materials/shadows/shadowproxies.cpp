// The silhouette shadow materials' proxies. CShadowProxy ("Shadow") points
// "$basetexture" at the shadow atlas. CShadowModelProxy ("ShadowModel"), given
// a client shadow's handle as its bind data, also gives the material that
// shadow's texture matrix, the part of the atlas its picture lies in and how
// it fades with distance, from the engine's record of the shadow.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxymatrix.h"
#include "interfaces/iqengineshadowmgr.h"
#include "interfaces/iqmaterialsystem.h"

#include <array>
#include <cstdint>

namespace
{
// Points the variable at the atlas unless it already holds it.
void BindAtlasTexture(IQMaterialVar *pVar)
{
	IQTexture *pAtlas = ClientShadowMgr().ShadowAtlasTexture();
	if (!pVar || !pAtlas)
		return;
	if (pVar->GetType() != MATERIAL_VAR_TYPE_TEXTURE || pVar->GetTextureValue() != pAtlas)
		pVar->SetTextureValue(pAtlas);
}

class CShadowProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pBaseTexture = FindMaterialVar(pMaterial, "$basetexture", false);
		return m_pBaseTexture != nullptr;
	}
	void OnBind(void *) override { BindAtlasTexture(m_pBaseTexture); }
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pBaseTexture = nullptr;
};

class CShadowModelProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		for (size_t i = 0; i < VARIABLE_NAMES.size(); ++i)
		{
			m_Vars[i] = FindMaterialVar(pMaterial, VARIABLE_NAMES[i], true);
			if (!m_Vars[i])
				return false;
		}
		return true;
	}
	void OnBind(void *pBindData) override
	{
		const auto hShadow = static_cast<ClientShadowHandle_t>(reinterpret_cast<uintptr_t>(pBindData));
		if (!m_Vars[BASE_TEXTURE] || !g_pShadowMgr || !ClientShadowMgr().IsShadow(hShadow))
			return;
		const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(hShadow);
		const ShadowProjection_t &projection = g_pShadowMgr->ShadowProjection(hEngine);
		const float *pRect = g_pShadowMgr->ShadowTextureRect(hEngine);
		BindAtlasTexture(m_Vars[BASE_TEXTURE]);
		StoreMatrix(m_Vars[BASE_TEXTURE_TRANSFORM], projection.m_WorldToTexture);
		m_Vars[BASE_TEXTURE_OFFSET]->SetVecValue(pRect, 2);
		m_Vars[BASE_TEXTURE_SCALE]->SetVecValue(pRect + 2, 2);
		m_Vars[FALLOFF_OFFSET]->SetFloatValue(projection.m_flFalloffOffset);
		m_Vars[FALLOFF_DISTANCE]->SetFloatValue(projection.m_flMaxDistance);
		m_Vars[FALLOFF_AMOUNT]->SetFloatValue(projection.m_flFalloffAmount);
	}
	void Release() override { delete this; }

private:
	enum Variable_t
	{
		BASE_TEXTURE,
		BASE_TEXTURE_OFFSET,
		BASE_TEXTURE_SCALE,
		BASE_TEXTURE_TRANSFORM,
		FALLOFF_OFFSET,
		FALLOFF_DISTANCE,
		FALLOFF_AMOUNT,
		VARIABLE_COUNT,
	};
	static constexpr std::array<const char *, VARIABLE_COUNT> VARIABLE_NAMES = {
		"$basetexture",	  "$basetextureoffset", "$basetexturescale", "$basetexturetransform",
		"$falloffoffset", "$falloffdistance",	"$falloffamount"};

	std::array<IQMaterialVar *, VARIABLE_COUNT> m_Vars{};
};
} // namespace

PUBLISH_MATERIAL_PROXY(CShadowProxy, "Shadow");
PUBLISH_MATERIAL_PROXY(CShadowModelProxy, "ShadowModel");
