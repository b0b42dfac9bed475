// Switching silhouette shadows on and off: the atlas and the two silhouette
// materials exist only while they are on; while off every shadow is a blob.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

#include <algorithm>

namespace
{
// Both silhouette materials are bound only while silhouettes are on; the blob material
// m_SimpleShadow is used in their place otherwise.
constexpr const char *RENDER_SHADOW_MATERIAL = "decals/rendershadow";
constexpr const char *RENDER_MODEL_SHADOW_MATERIAL = "decals/rendermodelshadow";
constexpr const char *SILHOUETTE_TEXTURE_GROUP = "Decal textures";
constexpr unsigned short NO_SILHOUETTE_USER_DATA = 0xFFFF;

// The least power of two not below the value; 1 for a value of 1 or less.
int PowerOfTwoAtLeast(int nValue)
{
	int nPower = 1;
	while (nPower < nValue)
		nPower *= 2;
	return nPower;
}
} // namespace

// Claims room by the caster's longest side, doubled and rounded up to a power of two: a side of 40
// units asks for 80, hence 128. With no caster the bounds stay zero and the request is 1, which
// the atlas raises to its own least size. No part of the atlas is taken yet.
AtlasTextureHandle_t CClientShadowMgr::AllocateAtlasTexture(const CEntityHandleBase &caster, int nFlags)
{
	Vector mins(0.0f, 0.0f, 0.0f), maxs(0.0f, 0.0f, 0.0f);
	if (IClientRenderable *pCaster = ClientEntityList().GetClientRenderableFromHandle(caster))
	{
		const ShadowType_t kind = (nFlags & SHADOWREC_RENDER_TO_TEXTURE) ? SHADOWTYPE_SILHOUETTE : SHADOWTYPE_BLOB;
		pCaster->GetShadowRenderBounds(mins, maxs, kind);
	}
	const Vector size = maxs - mins;
	const float flLargest = std::max({size.x, size.y, size.z});
	return m_ShadowAtlas.Allocate(PowerOfTwoAtLeast(static_cast<int>(flLargest * 2.0f)));
}

void CClientShadowMgr::InitRenderToTextureShadows()
{
	if (m_bRenderToTextureActive)
		return;
	m_bRenderToTextureActive = true;
	m_RenderShadow.Init(RENDER_SHADOW_MATERIAL, SILHOUETTE_TEXTURE_GROUP);
	m_RenderModelShadow.Init(RENDER_MODEL_SHADOW_MATERIAL, SILHOUETTE_TEXTURE_GROUP);
	m_ShadowAtlas.InitRenderTarget();
	// This empties the atlas and lays out its fragments, so it must come before the loop below
	// claims textures, or the claims would be lost.
	m_ShadowAtlas.Init();
	// A new target holds no defined pixels, so the next drawing of silhouettes wipes the whole of
	// it first.
	m_bClearAtlas = true;
	ModulateShadowMaterials();
	for (int handle = 0; handle < m_Shadows.Limit(); ++handle)
	{
		ShadowRecord_t *pRecord = m_Shadows.Find(static_cast<ClientShadowHandle_t>(handle));
		if (!pRecord || !(pRecord->m_nFlags & SHADOWREC_RENDER_TO_TEXTURE))
			continue;
		pRecord->m_hAtlasTexture = AllocateAtlasTexture(pRecord->m_hEntity, pRecord->m_nFlags);
		MarkRenderToTextureShadowDirty(static_cast<ClientShadowHandle_t>(handle));
		if (g_pShadowMgr)
			g_pShadowMgr->SetShadowMaterials(pRecord->m_hEngineShadow, m_RenderShadow, m_RenderModelShadow,
											 static_cast<unsigned short>(handle));
	}
}

void CClientShadowMgr::ShutdownRenderToTextureShadows()
{
	if (!m_bRenderToTextureActive)
		return;
	// Each shadow has to leave the silhouette materials and the atlas before both are shut down
	// below.
	for (int handle = 0; handle < m_Shadows.Limit(); ++handle)
	{
		ShadowRecord_t *pRecord = m_Shadows.Find(static_cast<ClientShadowHandle_t>(handle));
		if (!pRecord)
			continue;
		if (pRecord->m_nFlags & SHADOWREC_RENDER_TO_TEXTURE)
		{
			m_ShadowAtlas.Deallocate(pRecord->m_hAtlasTexture);
			// A handle kept past the reset could name another shadow's texture once the atlas is
			// in use again.
			pRecord->m_hAtlasTexture = ATLAS_TEXTURE_INVALID;
		}
		if (!g_pShadowMgr)
			continue;
		g_pShadowMgr->SetShadowMaterials(pRecord->m_hEngineShadow, m_SimpleShadow, m_SimpleShadow,
										 NO_SILHOUETTE_USER_DATA);
		// The blob is a texture of its own, so the shadow samples the whole of it and not a piece
		// of the atlas.
		g_pShadowMgr->SetShadowTextureRect(pRecord->m_hEngineShadow, 0.0f, 0.0f, 1.0f, 1.0f);
		g_pShadowMgr->ClearExtraClipPlanes(pRecord->m_hEngineShadow);
	}
	m_RenderShadow.Shutdown();
	m_RenderModelShadow.Shutdown();
	m_ShadowAtlas.Reset();
	m_ShadowAtlas.ShutdownRenderTarget();
	m_bRenderToTextureActive = false;
}
