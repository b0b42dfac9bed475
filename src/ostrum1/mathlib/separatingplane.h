// A plane between two oriented boxes (box-space mins and maxs placed by an
// origin and angles): the separating-axis test over the three face normals of
// each box and the nine cross products of their edges (ComputeSeparatingAxis).
#pragma once

#include "ostrum1/mathlib/planes.h"
#include "ostrum1/mathlib/vector.h"

// True with a plane (unit normal from the first box toward the second, half
// way across the gap) when the boxes lie apart along some axis by more than
// minus the tolerance: a positive tolerance lets boxes overlapping by less
// than it count as apart. Edges that run parallel give no axis of their own.
bool FindSeparatingPlane(const Vector &origin1, const QAngle &angles1, const Vector &mins1, const Vector &maxs1,
						 const Vector &origin2, const QAngle &angles2, const Vector &mins2, const Vector &maxs2,
						 float tolerance, PlaneEquation &plane);
