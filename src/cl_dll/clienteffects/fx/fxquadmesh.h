// What the effects list's entries draw with: the material system's dynamic
// mesh for the entry's material, and one quad written into it.
#pragma once

#include "cl_dll/view/beams/beamdraw.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class IQMaterial;
class IQMesh;

struct EffectQuadCorner_t
{
	Vector m_vecPosition;
	float m_flS;
	float m_flT;
};

// The dynamic mesh bound to the material; null without a material or without
// a material system to draw through.
IQMesh *OpenEffectMesh(IQMaterial *pMaterial);
// The four corners in order, each with its texture coordinate and the colour
// (alpha in the top byte, then red, green, blue).
void WriteEffectQuad(CMeshBuilder &mesh, const EffectQuadCorner_t (&corners)[4], uint32_t nArgb);
