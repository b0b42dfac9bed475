// The atlas shown over the screen, for looking at the silhouettes drawn.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <cstdint>

namespace
{
constexpr uint32_t ATLAS_VIEW_WHITE = 0xFFFFFFFFu;
constexpr int ATLAS_VIEW_CORNERS = 4;

// Strides count bytes, so the step is taken on a char pointer: vertex 2 at a stride of 32 lies 64
// bytes past the base.
float *ComponentAt(float *pBase, int nStride, int nVertex)
{
	return reinterpret_cast<float *>(reinterpret_cast<char *>(pBase) + nVertex * nStride);
}
} // namespace

// Lays one quad of the given size with a corner at the origin and texture coordinates from 0 to 1
// across it. No matrices are set here, so the caller's transform decides where it lands. With
// silhouettes off there is no atlas to show, and nothing is drawn.
void CClientShadowMgr::RenderShadowTexture(int nWidth, int nHeight)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!m_bRenderToTextureActive || !pContext)
		return;
	pContext->Bind(m_RenderShadow);
	IQMesh *pMesh = pContext->GetDynamicMesh();
	if (!pMesh)
		return;
	const float flWidth = static_cast<float>(nWidth);
	const float flHeight = static_cast<float>(nHeight);
	// Written counter-clockwise as the screen shows them, so that the quad faces the viewer.
	const float corners[ATLAS_VIEW_CORNERS][4] = {{0.0f, 0.0f, 0.0f, 0.0f},
												  {0.0f, flHeight, 0.0f, 1.0f},
												  {flWidth, flHeight, 1.0f, 1.0f},
												  {flWidth, 0.0f, 1.0f, 0.0f}};
	pMesh->SetPrimitive(MESH_PRIMITIVE_QUADS);
	MeshLock_t lock;
	pMesh->Lock(ATLAS_VIEW_CORNERS, 0, lock);
	if (lock.m_nVertexCount < ATLAS_VIEW_CORNERS)
	{
		// The lock must be closed even when it gave too few vertices; zero counts submit nothing,
		// and the draw is skipped.
		pMesh->Unlock(0, 0);
		return;
	}
	for (int i = 0; i < ATLAS_VIEW_CORNERS; ++i)
	{
		float *pPosition = ComponentAt(lock.m_pPosition, lock.m_nPositionStride, i);
		pPosition[0] = corners[i][0];
		pPosition[1] = corners[i][1];
		pPosition[2] = 0.0f;
		// Colours and texture coordinates are written only where the lock offers them. White has
		// the same four bytes in any channel order.
		if (lock.m_pColour)
			*reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(lock.m_pColour) + i * lock.m_nColourStride) =
				ATLAS_VIEW_WHITE;
		if (lock.m_pTexCoord[0])
		{
			float *pTexCoord = ComponentAt(lock.m_pTexCoord[0], lock.m_nTexCoordStride[0], i);
			pTexCoord[0] = corners[i][2];
			pTexCoord[1] = corners[i][3];
		}
	}
	pMesh->Unlock(ATLAS_VIEW_CORNERS, 0);
	pMesh->Draw();
}
