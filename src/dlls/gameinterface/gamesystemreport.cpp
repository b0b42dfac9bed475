// "report_gamesystems": the game systems in the order their hooks run, by class.
#include "game_shared/gamesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{
std::string ClassNameOf(const IGameSystem &system)
{
	// A reference to a polymorphic type yields the class of the actual object, not IGameSystem.
	const char *pszMangled = typeid(system).name();
	int status = 0;
	// The demangler allocates its result with malloc, hence std::free. If it fails, the raw name
	// is printed instead.
	std::unique_ptr<char, void (*)(void *)> pDemangled(abi::__cxa_demangle(pszMangled, nullptr, nullptr, &status),
													   std::free);
	return status == 0 && pDemangled ? pDemangled.get() : pszMangled;
}

void ReportGameSystems()
{
	// Numbers start at 0, so the last line's count is one more than the last number.
	const int count = GameSystems_Count();
	for (int i = 0; i < count; ++i)
		Msg("%3d %s\n", i, ClassNameOf(*GameSystems_Get(i)).c_str());
	Msg("%d game systems\n", count);
}
} // namespace

ConCommand report_gamesystems("report_gamesystems", ReportGameSystems,
							  "Lists the game systems in the order their hooks run");
