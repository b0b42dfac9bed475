// The first forms of the effect recipes (FX_ functions): none draws anything
// yet. Each call is kept, in order, with its arguments, so that what a receiver
// or the effects object asked for can be read back; the recipes themselves
// (their emitters and particles) come with the particle effects.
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

	// The named argument; zero when the call has none of that name.
	double NumberOf(const char *pszName) const;
};

void KeepFxCall(fxcall_t call);
// The calls so far, oldest first (past the cap the older half goes).
const std::vector<fxcall_t> &FxCalls();
void ClearFxCalls();
