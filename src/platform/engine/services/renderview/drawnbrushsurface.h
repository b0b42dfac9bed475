// CDrawnBrushSurface: one face of a brush model as the render view offers it
// to the client's installed brush-surface renderer: the face's material and
// the texture coordinates the host gives the face, at world points of the
// model as it is placed for this draw.
#pragma once

#include "interfaces/ibrushrenderer.h"
#include "ostrum1/mathlib/vector.h"

struct DrawnFace_t;

class CDrawnBrushSurface final : public IBrushSurface
{
public:
	CDrawnBrushSurface(const DrawnFace_t &face, IQMaterial *pMaterial, const Vector &origin, const QAngle &angles);

	void ComputeTextureCoordinate(const Vector &worldPos, float (&texCoord)[2]) override;
	IQMaterial *GetMaterial() override { return m_pMaterial; }

private:
	const DrawnFace_t &m_Face;
	IQMaterial *m_pMaterial;
	Vector m_vecOrigin;
	Vector m_vecForward;
	Vector m_vecRight;
	Vector m_vecUp;
};
