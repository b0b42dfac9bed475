// The client framework's console variables as the library defines them at
// load: each default text exactly as written ("1.0" stays "1.0"), its flags and
// help, and the bounds of "mp_chattime".
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Looks up console variables by name in the global command list and compares them with a table of
// expected texts and flags. Nothing here creates a variable: each must already be registered when
// the tests run. FindVariable separates variables from commands, and both tests go through it. The
// first only reads, while the second changes "mp_chattime" to probe its bounds and then reverts
// it, because the variable is shared by the whole process.
struct VariableCase
{
	const char *m_pszName;
	const char *m_pszDefault;
	int m_nFlags;
	const char *m_pszHelp;
};

constexpr int SHARED = FCVAR_SHARED_VALUE;
// The combined constants build on one another, so ANNOUNCED_SAVED stands for three flags: shared,
// announce and saved.
constexpr int ANNOUNCED = FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE;
constexpr int ANNOUNCED_SAVED = ANNOUNCED | FCVAR_SAVED;
constexpr int ANNOUNCED_CHEAT = ANNOUNCED | FCVAR_CHEAT;
// The flags the table speaks of; others (such as the library's own mark) are not compared.
constexpr int TABLE_FLAGS = FCVAR_BIT6 | FCVAR_SAVED | FCVAR_ANNOUNCE | FCVAR_CLIENT_SETTING | FCVAR_SHARED_VALUE |
							FCVAR_CHEAT;

// A row states the complete set of compared flags, so FCVAR_NONE demands that all of them are
// clear. No row sets FCVAR_BIT6, though the mask contains it, so that flag must be clear on every
// variable listed.
const VariableCase kVariables[] = {
	{"cl_extrapolate", "1", FCVAR_CHEAT, "Enable/disable extrapolation if interpolation history runs out."},
	{"cl_interpolate", "1.0", FCVAR_NONE, "Interpolate entities on the client."},
	{"cl_interp", "0.1", FCVAR_CLIENT_SETTING, "Interpolate object positions starting this many seconds in past"},
	{"cl_interp_npcs", "0.0", FCVAR_CLIENT_SETTING,
	 "Interpolate NPC positions starting this many seconds in past (or cl_interp, if greater)"},
	{"showparticlecounts", "0", FCVAR_NONE, "Display number of particles drawn per frame"},
	{"cl_team", "default", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "Default team when joining a game"},
	{"cl_class", "default", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "Default class when joining a game"},
	{"g_Language", "0", SHARED, ""},
	{"ai_debug_shoot_positions", "0", SHARED | FCVAR_CHEAT, ""},
	{"old_radiusdamage", "0.0", SHARED, ""},
	{"mp_forcecamera", "0", SHARED, "Restricts spectator modes for dead players"},
	{"mp_allowspectators", "1.0", SHARED, "toggles whether the server allows spectator mode or not"},
	{"mp_chattime", "10", SHARED, "amount of time players can chat after the game is over"},
	{"sv_gravity", "800", ANNOUNCED, "World gravity."},
	{"sv_stopspeed", "100", ANNOUNCED, "Minimum stopping speed when on ground."},
	{"sv_noclipaccelerate", "5", ANNOUNCED_SAVED, ""},
	{"sv_noclipspeed", "5", ANNOUNCED_SAVED, ""},
	{"sv_specaccelerate", "5", ANNOUNCED_SAVED, ""},
	{"sv_specspeed", "3", ANNOUNCED_SAVED, ""},
	{"sv_specnoclip", "1", ANNOUNCED_SAVED, ""},
	{"sv_maxspeed", "320", ANNOUNCED, ""},
	{"sv_accelerate", "10", ANNOUNCED, ""},
	{"sv_airaccelerate", "10", ANNOUNCED, ""},
	{"sv_wateraccelerate", "10", ANNOUNCED, ""},
	{"sv_waterfriction", "1", ANNOUNCED, ""},
	{"sv_footsteps", "1", ANNOUNCED, "Play footstep sound for players"},
	{"sv_rollspeed", "200", ANNOUNCED, ""},
	{"sv_rollangle", "0", ANNOUNCED, "Max view roll angle"},
	{"sv_friction", "4", ANNOUNCED, "World friction."},
	{"sv_bounce", "0", ANNOUNCED, "Bounce multiplier for when physically simulated objects collide with other objects."},
	{"r_JeepViewDampenFreq", "7.0", ANNOUNCED_CHEAT, ""},
	{"r_JeepViewDampenDamp", "1.0", ANNOUNCED_CHEAT, ""},
	{"r_JeepViewZHeight", "10.0", ANNOUNCED_CHEAT, ""},
	{"r_AirboatViewDampenFreq", "7.0", ANNOUNCED_CHEAT, ""},
	{"r_AirboatViewDampenDamp", "1.0", ANNOUNCED_CHEAT, ""},
	{"r_AirboatViewZHeight", "0.0", ANNOUNCED_CHEAT, ""},
	{"sv_maxvelocity", "3500", SHARED,
	 "Maximum speed any ballistically moving object is allowed to attain per axis."},
	{"sv_stepsize", "18", ANNOUNCED, ""},
	{"sv_skyname", "sky_urb01", SHARED | FCVAR_SAVED, "Current name of the skybox texture"},
	{"sv_backspeed", "0.6", SHARED | FCVAR_SAVED, "How much to slow down backwards motion"},
	{"sv_waterdist", "12", SHARED, "Vertical view fixup when eyes are near water plane."},
	{"cl_predictweapons", "1", FCVAR_CLIENT_SETTING, "Perform client side prediction of weapon effects."},
	{"cl_lagcompensation", "1", FCVAR_CLIENT_SETTING, "Perform server side lag compensation of weapon firing events."},
};

const ConVar *FindVariable(const char *pszName)
{
	const ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
	// The list holds commands as well as variables, so the kind is checked before the cast down. A
	// command of the wanted name gives null, just like a name that is not registered.
	return pEntry && !pEntry->IsCommand() ? static_cast<const ConVar *>(pEntry) : nullptr;
}

TEST(ClientConVars, EachVariableHasItsDefaultTextFlagsAndHelp)
{
	for (const VariableCase &expected : kVariables)
	{
		// Adds the variable's name to any failure in this round of the loop, since the checks
		// below would otherwise not say which row they belong to.
		SCOPED_TRACE(expected.m_pszName);
		const ConVar *pVariable = FindVariable(expected.m_pszName);
		// A missing variable ends the whole test here, so the rows after it are not checked in
		// that run.
		ASSERT_NE(pVariable, nullptr);
		// Compares text and not numbers: "1" in place of "1.0" would fail.
		EXPECT_STREQ(pVariable->GetDefault(), expected.m_pszDefault);
		EXPECT_STREQ(pVariable->GetHelpText(), expected.m_pszHelp);
		// Walks the single bits up to the mask's highest one. For "sv_gravity" the shared and
		// announce bits must be set, and the other bits of the mask, such as saved and cheat, must
		// be clear.
		for (int bit = 1; bit <= TABLE_FLAGS; bit <<= 1)
		{
			if (bit & TABLE_FLAGS)
			{
				EXPECT_EQ(pVariable->IsFlagSet(bit), (expected.m_nFlags & bit) != 0) << "flag " << bit;
			}
		}
	}
}

TEST(ClientConVars, ChatTimeStaysWithinOneToOneHundredTwenty)
{
	// FindVariable hands out a const pointer, but this test has to set the value.
	ConVar *pChatTime = const_cast<ConVar *>(FindVariable("mp_chattime"));
	ASSERT_NE(pChatTime, nullptr);
	const struct
	{
		const char *m_pszSet;
		// The value read after the bounds are applied: "0.5" and "-20" both rise to 1 and "500"
		// drops to 120, while "60" and the upper bound itself pass unchanged.
		float m_flValue;
	} cases[] = {{"0.5", 1.0f}, {"-20", 1.0f}, {"60", 60.0f}, {"500", 120.0f}, {"120", 120.0f}};
	for (const auto &step : cases)
	{
		pChatTime->SetValue(step.m_pszSet);
		EXPECT_EQ(pChatTime->GetFloat(), step.m_flValue) << step.m_pszSet;
	}
	// The last step leaves 120 behind, so the default is put back for whatever runs next in the
	// process. The text must again be "10".
	pChatTime->Revert();
	EXPECT_STREQ(pChatTime->GetString(), "10");
}
} // namespace
