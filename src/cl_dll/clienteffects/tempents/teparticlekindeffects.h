// What the particle-system kinds make: a blood stream and a line of point
// particles (CTEParticleRenderer), a large funnel of sprites (a simple
// emitter). Each Play form makes its effect and lets it go once filled; the
// Emit forms fill an effect the caller holds.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CSimpleEmitter;
class CTEParticleRenderer;

// Rounds past this many could add nothing: no particle pool holds more. Bad
// amounts and line lengths stop here instead of looping on.
constexpr int MAX_TE_PARTICLE_ROUNDS = 65535;

void PlayBloodStream(const Vector &origin, const Vector &direction, int r, int g, int b, int a, int amount);
void EmitBloodStream(CTEParticleRenderer &renderer, const Vector &origin, const Vector &direction, int r, int g,
					 int b, int a, int amount);

// The model index is not used.
void PlayLargeFunnel(const Vector &origin, int reversed);
void EmitLargeFunnel(CSimpleEmitter &emitter, const Vector &origin, int reversed);

// One cyan particle every 3 units from the current point toward the end; the
// current point moves on by 3 units for each particle added.
void PlayShowLine(Vector &current, const Vector &end);
void EmitShowLine(CTEParticleRenderer &renderer, Vector &current, const Vector &end);
