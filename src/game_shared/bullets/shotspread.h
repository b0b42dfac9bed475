// The spread of a shot: a direction scattered about the aim within the spread
// cone, more evenly or more towards the centre as the bias asks.
#pragma once

class Vector;

// Draws from the shared random stream; the bias (0..1) picks between
// "ai_shot_bias_min" and "ai_shot_bias_max".
Vector GetBiasedShotDirection(const Vector &forward, const Vector &right, const Vector &up, const Vector &spread, float bias);
