// The calls of the effect recipes (FX_ functions): each recipe keeps its
// call, in order, with its arguments, so that what a receiver or the effects
// object asked for can be read back. The recipes not yet built (dust,
// muzzle flashes, quads) draw nothing beyond that; the smoke and spark
// recipes go on to make their particles.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <utility>
#include <vector>

struct fxcall_t
{
	// The recipe's name ("FX_MetalSpark").
	std::string m_Recipe;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	// The recipe's other arguments by name ("scale", "magnitude").
	std::vector<std::pair<std::string, double>> m_Numbers;
	// The material named in the call; empty when it names none.
	std::string m_Material;

	// The named argument; zero when the call has none of that name.
	double NumberOf(const char *pszName) const;
};

void KeepFxCall(fxcall_t call);
// The calls so far, oldest first (past the cap the older half goes).
const std::vector<fxcall_t> &FxCalls();
void ClearFxCalls();
