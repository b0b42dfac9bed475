/*
 * Keeps a record of effect calls in one list shared by the whole client, which recipes append to,
 * readers see through a const reference and a console command prints.
 */
#include "cl_dll/clienteffects/fx/fxcalls.h"

#include "game_shared/keptrecords.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
std::vector<fxcall_t> &KeptFxCalls()
{
	// Built on first use, so a call made during static initialisation in another source file still
	// finds a ready list.
	static std::vector<fxcall_t> s_Calls;
	return s_Calls;
}
} // namespace

double fxcall_t::NumberOf(const char *pszName) const
{
	for (const auto &[name, value] : m_Numbers)
	{
		// Compares the text, and the first match wins if a name was kept twice.
		if (name == pszName)
			return value;
	}
	return 0.0;
}

void KeepFxCall(fxcall_t call)
{
	KeepRecord(KeptFxCalls(), std::move(call));
}

const std::vector<fxcall_t> &FxCalls()
{
	// This is the live list, not a copy: keeping or clearing calls while walking it breaks the
	// walk.
	return KeptFxCalls();
}

void ClearFxCalls()
{
	KeptFxCalls().clear();
}

namespace
{
// One line per kept call, oldest first: the recipe, where, and its arguments.
void PrintFxCalls()
{
	Msg("%d effect recipes asked for\n", static_cast<int>(FxCalls().size()));
	for (const fxcall_t &call : FxCalls())
	{
		Msg("  %s at (%g %g %g) along (%g %g %g)", call.m_Recipe.c_str(), static_cast<double>(call.m_vecOrigin.x),
			static_cast<double>(call.m_vecOrigin.y), static_cast<double>(call.m_vecOrigin.z),
			static_cast<double>(call.m_vecDirection.x), static_cast<double>(call.m_vecDirection.y),
			static_cast<double>(call.m_vecDirection.z));
		for (const auto &[name, value] : call.m_Numbers)
			Msg(" %s=%g", name.c_str(), value);
		if (!call.m_Material.empty())
			Msg(" material=%s", call.m_Material.c_str());
		Msg("\n");
	}
}

ConCommand cl_fx_calls("cl_fx_calls", &PrintFxCalls,
					   "Prints the effect recipes the client was asked for.");
} // namespace
