// Quadratic equations: the roots of one, and the quadratic through three points.
#pragma once

// Roots of a x^2 + b x + c = 0: r1 = (sqrt(disc) - b) / 2a, r2 = (-b - sqrt(disc)) / 2a.
// A linear equation gives its one root twice; 0 = 0 gives both roots 0; no
// solution returns false.
bool SolveQuadratic(float a, float b, float c, float &r1, float &r2);
// y = A x^2 + B x + C through three points; false when two x values are equal.
bool FitQuadratic3(float x1, float y1, float x2, float y2, float x3, float y3, float &A, float &B, float &C);
// 1 / y = A x^2 + B x + C through three points; false also when a y is 0.
bool FitReciprocalQuadratic3(float x1, float y1, float x2, float y2, float x3, float y3, float &A, float &B, float &C);
