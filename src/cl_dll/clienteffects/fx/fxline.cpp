/*
 * Draws a line between two moving points as one camera-facing quad whose width and alpha change
 * with age. Draw advances the line through Update, then interpolates its look from age over
 * lifetime and hands the result to FX_DrawLineQuad. IsActive compares that same age with the
 * lifetime. The line carries one material reference from its record, which Destroy gives back.
 */
#include "cl_dll/clienteffects/fx/fxline.h"

#include "cl_dll/clienteffects/fx/fxquadmesh.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

CFXLine::CFXLine(const char *pszName, const LineEffectRecord &data) : CClientSideEffect(pszName), m_Line(data)
{
	// The record is copied whole, so an age left in it by the caller must not shorten this line's
	// life.
	m_Line.m_flAge = 0.0f;
}

CFXLine::~CFXLine() = default;

void CFXLine::Update(double frametime)
{
	const auto dt = static_cast<float>(frametime);
	m_Line.m_flAge += dt;
	m_Line.m_vecStart += m_Line.m_vecStartVelocity * dt;
	m_Line.m_vecEnd += m_Line.m_vecEndVelocity * dt;
}

bool CFXLine::IsActive()
{
	return m_Line.m_flAge < m_Line.m_flLifetime;
}

void CFXLine::Destroy()
{
	if (m_Line.m_pMaterial)
		m_Line.m_pMaterial->DecrementReferenceCount();
	// Cleared so that a second Destroy cannot drop the reference twice.
	m_Line.m_pMaterial = nullptr;
	CClientSideEffect::Destroy();
}

void CFXLine::Draw(double frametime)
{
	Update(frametime);
	// A line without a life is at its end at once.
	const float t = m_Line.m_flLifetime > 0.0f ? m_Line.m_flAge / m_Line.m_flLifetime : 1.0f;
	const float flWidth = m_Line.m_flStartScale + t * (m_Line.m_flEndScale - m_Line.m_flStartScale);
	// Draw ages the line first, so t can pass 1 on the last frame: with a life of 0.5 and an age
	// of 0.6, t is 1.2 and a fade from 1 to 0 gives -0.2. The clamp keeps that from wrapping in
	// the byte below.
	const float flAlpha =
		std::clamp(m_Line.m_flStartAlpha + t * (m_Line.m_flEndAlpha - m_Line.m_flStartAlpha), 0.0f, 1.0f);
	const uint8_t colour[4] = {255, 255, 255, static_cast<uint8_t>(std::lround(flAlpha * 255.0f))};
	FX_DrawLineQuad(m_Line.m_vecStart, m_Line.m_vecEnd, flWidth, m_Line.m_pMaterial, colour);
}

void FX_DrawLineQuad(const Vector &start, const Vector &end, float scale, IQMaterial *pMaterial,
					 const uint8_t colour[4])
{
	IQMesh *pMesh = OpenEffectMesh(pMaterial);
	if (!pMesh)
		return;
	// Perpendicular to both the line and the view ray to its end, which turns the quad towards the
	// camera.
	Vector side = CrossProduct(start - end, end - CurrentViewOrigin());
	VectorNormalize(side);
	side *= scale;
	const EffectQuadCorner_t corners[4] = {
		{start - side, 1.0f, 1.0f},
		{start + side, 0.0f, 1.0f},
		{end + side, 0.0f, 0.0f},
		{end - side, 1.0f, 0.0f},
	};
	// Alpha goes in the top byte, then red, green and blue: white at alpha 128 packs to
	// 0x80FFFFFF.
	const uint32_t nArgb = (static_cast<uint32_t>(colour[3]) << 24) | (static_cast<uint32_t>(colour[0]) << 16) |
						   (static_cast<uint32_t>(colour[1]) << 8) | colour[2];
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 1);
	WriteEffectQuad(mesh, corners, nArgb);
	mesh.End();
}
