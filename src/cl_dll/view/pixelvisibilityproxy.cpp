/*
 * Turns a glow's position and size into a square facing the view and draws it inside an occlusion
 * query. DrawPixelVisProxy takes the size from ComputePixelVisProxySize, the geometry from
 * ComputePixelVisProxyCorners, and writes the vertices into a locked dynamic mesh. Both helpers
 * read the current view, so the calls belong while the view that asked is still current.
 */
#include "cl_dll/view/pixelvisibilityproxy.h"

#include "cl_dll/view/viewstate.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The smallest pixels per unit a proxy is sized by (a point behind the eye has none).
constexpr float PIXELVIS_MIN_PIXELS_PER_UNIT = 0.0001f;
// From the centre-to-corner distance to the half side of the square.
constexpr float PIXELVIS_HALF_SIDE = 0.70710677f;
// Four triangles of three vertices without indices, so the centre is written four times.
constexpr int PIXELVIS_PROXY_VERTICES = 12;
// Opaque white, alpha in the top byte.
constexpr uint32_t PIXELVIS_PROXY_COLOUR = 0xFFFFFFFFu;

void WriteProxyVertex(MeshLock_t &lock, int nVertex, const Vector &position)
{
	// Strides count bytes, hence the step through a char pointer.
	auto *pPosition =
		reinterpret_cast<float *>(reinterpret_cast<char *>(lock.m_pPosition) + nVertex * lock.m_nPositionStride);
	pPosition[0] = position.x;
	pPosition[1] = position.y;
	pPosition[2] = position.z;
	if (lock.m_pColour)
		*reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(lock.m_pColour) + nVertex * lock.m_nColourStride) =
			PIXELVIS_PROXY_COLOUR;
}
} // namespace

float ComputePixelVisProxySize(IQMatRenderContext &context, const PixelVisProxy_t &proxy)
{
	const float flPixelsPerUnit =
		std::max(context.ComputePixelWidthOfSphere(proxy.m_vecOrigin, 1.0f), PIXELVIS_MIN_PIXELS_PER_UNIT);
	if (proxy.m_bScreenSpaceSize)
	{
		const Vector oneUnitAhead = CurrentViewOrigin() + CurrentViewForward();
		// Pixel width wanted over pixels per unit at the glow: 40 pixels at 2 per unit give 20
		// units.
		return context.ComputePixelWidthOfSphere(oneUnitAhead, proxy.m_flSize * 0.5f) / flPixelsPerUnit;
	}
	// A size of 4 at 0.5 pixels per unit covers 2 pixels, under the minimum of 5, so it grows to
	// 10 units.
	if (flPixelsPerUnit * proxy.m_flSize < PIXELVIS_MIN_PROXY_PIXELS)
		return PIXELVIS_MIN_PROXY_PIXELS / flPixelsPerUnit;
	return proxy.m_flSize;
}

void ComputePixelVisProxyCorners(const PixelVisProxy_t &proxy, float flDrawnSize, Vector &centre, Vector corners[4])
{
	Vector toGlow = proxy.m_vecOrigin - CurrentViewOrigin();
	VectorNormalize(toGlow);
	// Pulled by the size asked for, not the drawn one, so enlarging a distant proxy does not move
	// it nearer the eye.
	centre = proxy.m_vecOrigin - toGlow * proxy.m_flSize;
	const float h = flDrawnSize * PIXELVIS_HALF_SIDE;
	const Vector up = CurrentViewUp() * h;
	const Vector right = CurrentViewRight() * h;
	corners[0] = centre + up - right;
	corners[1] = centre + up + right;
	corners[2] = centre - up + right;
	corners[3] = centre - up - right;
}

void DrawPixelVisProxy(IQMatRenderContext &context, IQMaterial *pMaterial, int nQuery, const PixelVisProxy_t &proxy)
{
	IQMesh *pMesh = context.GetDynamicMesh(true, pMaterial);
	if (!pMesh)
		return;
	Vector centre;
	Vector corners[4];
	ComputePixelVisProxyCorners(proxy, ComputePixelVisProxySize(context, proxy), centre, corners);
	pMesh->SetPrimitive(MESH_PRIMITIVE_TRIANGLES);
	MeshLock_t lock;
	pMesh->Lock(PIXELVIS_PROXY_VERTICES, 0, lock);
	if (lock.m_nVertexCount < PIXELVIS_PROXY_VERTICES || !lock.m_pPosition)
	{
		// Balances the lock with nothing written, and returns before the query is begun.
		pMesh->Unlock(0, 0);
		return;
	}
	for (int i = 0; i < 4; ++i)
	{
		WriteProxyVertex(lock, i * 3, centre);
		WriteProxyVertex(lock, i * 3 + 1, corners[i]);
		// The modulo closes the fan: the last triangle joins corner 3 to corner 0.
		WriteProxyVertex(lock, i * 3 + 2, corners[(i + 1) % 4]);
	}
	pMesh->Unlock(PIXELVIS_PROXY_VERTICES, 0);
	context.BeginOcclusionQueryDrawing(nQuery);
	pMesh->Draw();
	context.EndOcclusionQueryDrawing(nQuery);
}
