/*
 * Turns detail objects into sprite quads in three stages. The sort picks the visible sprites of an
 * object range and orders them far to near, WriteDetailSpriteQuad computes the corners in world
 * space, and CDetailSpriteBatch supplies the mesh they are written into. A batch sets the model
 * matrix to identity for its lifetime and opens a mesh when the first quad is asked for.
 */
#include "cl_dll/view/detailspritedraw.h"

#include "cl_dll/view/detailmodel.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cmath>

void SortDetailSpritesBackToFront(const std::vector<CDetailModel> &objects, int nFirst, int nCount,
								  const Vector &viewOrigin, std::vector<DetailSpriteSortEntry_t> &sorted)
{
	const size_t nStart = sorted.size();
	// Both ends are clamped to the vector: nFirst 10 and nCount 5 with 12 objects visits 10 and
	// 11.
	const int nEnd = std::min<int>(nFirst + nCount, static_cast<int>(objects.size()));
	for (int i = std::max(nFirst, 0); i < nEnd; ++i)
	{
		const CDetailModel &object = objects[i];
		if (!object.IsSprite() || object.GetAlpha() == 0)
			continue;
		const Vector delta = object.Origin() - viewOrigin;
		sorted.push_back({i, delta.Dot(delta)});
	}
	// Sorting starts at nStart, so entries the caller already had keep their place. Squared
	// distances order the same as distances and need no root.
	std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(nStart), sorted.end(),
			  [](const DetailSpriteSortEntry_t &a, const DetailSpriteSortEntry_t &b) {
				  return a.m_flDistSqr > b.m_flDistSqr;
			  });
}

void WriteDetailSpriteQuad(const CDetailModel &object, const DetailSpriteEntry_t &sprite, const float *pLighting,
						   CMeshBuilder &mesh)
{
	uint8_t colour[4];
	// Clamped before the cast, since converting an out-of-range float to uint8_t is undefined: 1.5
	// gives 382.5 and so 255, while 0.5 gives 127.
	for (int i = 0; i < 3; ++i)
		colour[i] = static_cast<uint8_t>(std::clamp(pLighting[i] * 255.0f, 0.0f, 255.0f));
	colour[3] = object.GetAlpha();

	Vector right, up;
	AnglesToVectors(object.Angles(), nullptr, &right, &up);
	const float flScale = object.GetScale();
	const Vector2D ul = sprite.m_UpperLeft * flScale;
	const Vector2D lr = sprite.m_LowerRight * flScale;
	// The quad lies in the plane of the object's right and up axes. With upper left (-8, 16),
	// lower right (8, 0) and scale 2, the corner sits at -16 right and 32 up, the width is 32 and
	// the height -32.
	const Vector corner = object.Origin() + right * ul.x + up * ul.y;
	const Vector width = right * (lr.x - ul.x);
	const Vector height = up * (lr.y - ul.y);

	float flLeftU = sprite.m_TexUpperLeft.x;
	float flRightU = sprite.m_TexLowerRight.x;
	// Mirroring swaps the texture's sides and not the corners, so the winding stays the same.
	if (object.IsMirrored())
		std::swap(flLeftU, flRightU);
	const float flTopV = sprite.m_TexUpperLeft.y;
	const float flBottomV = sprite.m_TexLowerRight.y;

	struct Corner_t
	{
		Vector m_vecPos;
		float m_flU;
		float m_flV;
	};
	const Corner_t corners[4] = {
		{corner, flLeftU, flTopV},
		{corner + height, flLeftU, flBottomV},
		{corner + height + width, flRightU, flBottomV},
		{corner + width, flRightU, flTopV},
	};
	for (const Corner_t &vertex : corners)
	{
		mesh.Position3fv(vertex.m_vecPos.Base());
		mesh.Color4ubv(colour);
		mesh.TexCoord2f(0, vertex.m_flU, vertex.m_flV);
		mesh.AdvanceVertex();
	}
}

CDetailSpriteBatch::CDetailSpriteBatch(IQMatRenderContext *pContext, IQMaterial *pMaterial, int nTotalQuads)
	: m_pContext(pContext), m_pMaterial(pMaterial), m_nRemaining(std::max(nTotalQuads, 0))
{
	if (!m_pContext)
		return;
	m_pContext->SelectMatrixStack(MATRIX_STACK_MODEL);
	m_pContext->PushMatrix();
	m_pContext->LoadIdentity();
}

CDetailSpriteBatch::~CDetailSpriteBatch()
{
	// The last mesh has to be drawn before the pop, while the identity matrix is still in force.
	Finish();
	if (!m_pContext)
		return;
	m_pContext->SelectMatrixStack(MATRIX_STACK_MODEL);
	m_pContext->PopMatrix();
}

void CDetailSpriteBatch::BeginMesh()
{
	// A total of 5000 opens meshes of 4096 and then 904 quads. The minimum of 1 still gives a mesh
	// to a quad beyond the announced total.
	m_nBatch = std::min(std::max(m_nRemaining, 1), DETAIL_SPRITE_BATCH_QUADS);
	m_nRemaining = std::max(m_nRemaining - m_nBatch, 0);
	m_nWritten = 0;
	m_Mesh.Begin(m_pContext ? m_pContext->GetDynamicMesh(true, m_pMaterial) : nullptr, MESH_PRIMITIVE_QUADS,
				 m_nBatch);
	m_bOpen = true;
}

CMeshBuilder &CDetailSpriteBatch::NextQuad()
{
	// A full mesh is drawn when the next quad is asked for, so the last one waits for Finish or
	// the destructor.
	if (m_bOpen && m_nWritten == m_nBatch)
		Finish();
	if (!m_bOpen)
		BeginMesh();
	++m_nWritten;
	return m_Mesh;
}

void CDetailSpriteBatch::Finish()
{
	if (!m_bOpen)
		return;
	m_Mesh.End(false, true);
	m_bOpen = false;
}
