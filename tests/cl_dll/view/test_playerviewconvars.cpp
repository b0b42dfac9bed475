// The player's view settings as the engine's console sets them: the default
// field of view is a cheat, so a typed value takes only while "sv_cheats" is on.
#include "cl_dll/view/playerviewconvars.h"
#include "engine/services/cvarservice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(PlayerViewConVars, TheDefaultFieldOfViewTakesATypedValueOnlyWithCheats)
{
	CCvarService console;
	ConCommandBase *pLibraryNext = default_fov.GetNextEntry();
	console.RegisterConCommandBase(&default_fov);
	default_fov.SetValue("75");
	const struct
	{
		const char *m_pszCheats;
		const char *m_pszLine;
		const char *m_pszValue;
	} steps[] = {
		{"0", "default_fov 150", "75"},
		{"1", "default_fov 100", "100"},
		{"0", "default_fov 150", "100"},
	};
	for (const auto &step : steps)
	{
		console.ExecuteCommand(std::string("sv_cheats ") + step.m_pszCheats);
		console.ExecuteCommand(step.m_pszLine);
		EXPECT_STREQ(default_fov.GetString(), step.m_pszValue) << "sv_cheats " << step.m_pszCheats << ": " << step.m_pszLine;
	}
	default_fov.SetValue("75");
	default_fov.SetNextEntry(pLibraryNext);
}
} // namespace
