// The particle drawing helpers every emitter draws with: each writes the four
// view-space vertices of one quad into the draw context's quad writer, with
// the texture rectangle of the context's current particle material.
#pragma once

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "ostrum1/mathlib/matrix4x4.h"

void RenderParticle_ColorSize(ParticleDrawContext &context, const Vector &position, const Vector &colour,
							  float flAlpha, float flHalfWidth);
void RenderParticle_ColorSizeAngle(ParticleDrawContext &context, const Vector &position, const Vector &colour,
								   float flAlpha, float flHalfWidth, float flRoll);
// Colour and alpha in 0..255.
void RenderParticle_Color255Size(ParticleDrawContext &context, const Vector &position, const Vector &colour,
								 float flAlpha, float flHalfSize);
// The matrix's upper three rows applied to the position.
void TransformParticle(const Matrix4x4 &matrix, const Vector &position, Vector &out);
