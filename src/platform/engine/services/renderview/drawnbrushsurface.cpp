/*
 * Gives texture coordinates for world points on a placed brush model's face by undoing the
 * placement, so that the texture moves with the model.
 */
#include "engine/services/renderview/drawnbrushsurface.h"

#include "engine/level/modelfaces.h"
#include "engine/services/renderview/levelscene.h"
#include "ostrum1/mathlib/angleconversion.h"

// The face is kept by reference and must outlive this object.
CDrawnBrushSurface::CDrawnBrushSurface(const DrawnFace_t &face, IQMaterial *pMaterial, const Vector &origin,
									   const QAngle &angles)
	: m_Face(face), m_pMaterial(pMaterial), m_vecOrigin(origin)
{
	AnglesToVectors(angles, &m_vecForward, &m_vecRight, &m_vecUp);
}

void CDrawnBrushSurface::ComputeTextureCoordinate(const Vector &worldPos, float (&texCoord)[2])
{
	// Back into the model's own space, where the face's coordinates are laid.
	const Vector offset = worldPos - m_vecOrigin;
	// The model's y axis points left, hence the minus on right.
	const Vector local(DotProduct(offset, m_vecForward), -DotProduct(offset, m_vecRight), DotProduct(offset, m_vecUp));
	FaceTexCoord(local, m_Face.m_vecNormal, texCoord);
}
