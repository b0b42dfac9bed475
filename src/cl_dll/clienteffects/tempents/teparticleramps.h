// The colour ramps the point particles of temporary entities walk as they age,
// and the steps each behaviour type takes in one simulation step.
#pragma once

struct TEPointParticle;

// The 0..255 colour to the byte a particle stores (value / 255 * 255.9, cut);
// values past either end give that end.
unsigned char TEColorByte(float flValue);
// One step of dt seconds for the particle's type: ramp, colour, velocity,
// with g the gravity of the step. The position is not moved here.
void StepTEPointParticle(TEPointParticle &particle, float dt, float g);
