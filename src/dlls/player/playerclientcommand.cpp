// The player's own console commands (spectating and vehicle roles) and the
// viewport-panel message "QGUIMenu".
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/commandargs.h"
#include "dlls/gameinterface/gamerules/teamnumbers.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/player/observermodes.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/numberconvert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
// The one count byte of "QGUIMenu" says how many sub-keys follow.
constexpr int MAX_PANEL_KEYS = 255;

// The argument as a finite number; false for text that is not one.
bool FiniteArg(int index, float &value)
{
	// strtof stops at the first character it cannot use, so the end pointer exposes empty text and
	// leftovers such as "12abc". It accepts "inf" and "nan", which the finite test turns away. The
	// value is written even when the result is false.
	const char *pszArg = Arg(index);
	char *pszEnd = nullptr;
	value = std::strtof(pszArg, &pszEnd);
	return pszEnd != pszArg && *pszEnd == '\0' && std::isfinite(value);
}

// The mode "spec_mode" asks for: the next of the cycle without an argument.
int RequestedSpectatorMode(int currentMode)
{
	if (ArgCount() < 2)
	{
		// Without an argument, repeated calls go from a fixed spot to first person, then follow,
		// then free, and from there back to first person. Follow takes the default branch, as does
		// a mode not listed.
		switch (currentMode)
		{
		case SPECTATE_FIXED_SPOT:
			return SPECTATE_FIRST_PERSON;
		case SPECTATE_FIRST_PERSON:
			return SPECTATE_FOLLOW;
		case SPECTATE_FREE:
			return SPECTATE_FIRST_PERSON;
		default:
			return SPECTATE_FREE;
		}
	}
	const int mode = std::atoi(Arg(1));
	// A number outside the range from first person to free is answered with first person and not
	// refused.
	return mode < SPECTATE_FIRST_PERSON || mode > SPECTATE_FREE ? SPECTATE_FIRST_PERSON : mode;
}
} // namespace

// Returns true when the command was recognised, even if the player's state kept it from doing
// anything, and false to leave it to the caller. Names are compared without regard to case, and
// the arguments come from the current command line through Arg, not from pszCommand.
bool CBasePlayer::ClientCommand(const char *pszCommand)
{
	if (!pszCommand)
		return false;

	if (strcasecmp(pszCommand, "vehicleRole") == 0)
	{
		if (ArgCount() != 2)
			return false;
		IServerVehicle *pVehicle = GetVehicle();
		const int role = std::atoi(Arg(1));
		// Changing seats means getting out and in again, so an occupied seat is ruled out first.
		// The vehicle was looked up beforehand because the player no longer has one after leaving.
		if (pVehicle && !pVehicle->GetPassenger(role))
		{
			LeaveVehicle(GetAbsOrigin(), GetAbsAngles());
			GetInVehicle(pVehicle, role);
		}
		return true;
	}

	if (strcasecmp(pszCommand, "spectate") == 0)
	{
		if (GetTeamNumber() == TEAM_SPECTATOR)
			return true;
		// A seated player gets out first, where the vehicle lets it out: a
		// suicide refused would leave the spectator riding it.
		LeaveVehicle(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
		// The frag the suicide cost is given back; a player already down
		// (dying or waiting to respawn) loses none and gains none.
		if (m_lifeState != LIFESTATE_DEAD && CommitSuicide())
		{
			m_iFrags = SaturatedSum(m_iFrags, 1);
			// The copy in pl must follow each change of m_iFrags.
			pl.fragcount = m_iFrags;
		}
		RemoveAllItems(true);
		ChangeTeam(TEAM_SPECTATOR, false);
		StartObserverMode(SPECTATE_FREE);
		return true;
	}

	if (strcasecmp(pszCommand, "spec_mode") == 0)
	{
		const int mode = RequestedSpectatorMode(m_iObserverMode);
		// A player not yet spectating only has its wish remembered; one that is spectating
		// switches now, and a refusal ends the command before the client is told.
		if (m_iObserverMode < SPECTATE_FIXED_SPOT)
			m_iObserverLastMode = mode;
		else if (!SetObserverMode(mode, false))
		{
			UTIL_ClientPrint(this, PRINT_TO_CONSOLE, "#Spectator_Mode_Unkown");
			return true;
		}
		if (g_pEngineServer && edict())
		{
			char text[32];
			// The client's own setting is brought in line with the mode chosen here. The longest
			// int needs 11 characters, so the text takes at most 25 bytes with its end.
			std::snprintf(text, sizeof(text), "cl_spec_mode %d", mode);
			g_pEngineServer->ClientCommand(edict(), text);
		}
		return true;
	}

	if (strcasecmp(pszCommand, "spec_next") == 0 || strcasecmp(pszCommand, "spec_prev") == 0)
	{
		if (m_iObserverMode >= SPECTATE_FIRST_PERSON)
		{
			const bool bReverse = strcasecmp(pszCommand, "spec_prev") == 0;
			// With no other target found, the present one is kept.
			if (CBaseEntity *pTarget = FindNextObserverTarget(bReverse))
				SetObserverTarget(pTarget);
		}
		return true;
	}

	if (strcasecmp(pszCommand, "spec_player") == 0)
	{
		if (m_iObserverMode > SPECTATE_FIXED_SPOT && ArgCount() == 2)
		{
			const int index = std::atoi(Arg(1));
			// atoi gives 0 for text that does not start with a number, so 0 means a search by
			// name: "3" picks player index 3, while "bob" is looked up as a name.
			CBaseEntity *pTarget = index != 0 ? UTIL_PlayerByIndex(index) : UTIL_PlayerByName(Arg(1));
			if (IsValidObserverTarget(pTarget))
				SetObserverTarget(pTarget);
		}
		return true;
	}

	if (strcasecmp(pszCommand, "spec_goto") == 0)
	{
		// The count of 6 is the command itself and its five numbers.
		if ((m_iObserverMode == SPECTATE_FIXED_SPOT || m_iObserverMode == SPECTATE_FREE) && ArgCount() == 6)
		{
			float values[5];
			for (int i = 0; i < 5; ++i)
			{
				// All five are checked before the jump, so one bad number leaves the player where
				// it is.
				if (!FiniteArg(i + 1, values[i]))
				{
					UTIL_ClientPrint(this, PRINT_TO_CONSOLE, "spec_goto: x y z pitch yaw must be numbers\n");
					return true;
				}
			}
			JumpToPosition(Vector(values[0], values[1], values[2]), QAngle(values[3], values[4], 0.0f));
		}
		return true;
	}

	return false;
}

// The number of keys goes out ahead of them, so the list is walked twice: once to count and once
// to write.
void CBasePlayer::ShowViewPortPanel(const char *pszName, bool bShow, KeyValues *pData)
{
	int count = 0;
	for (KeyValues *pKey = pData ? pData->GetFirstSubKey() : nullptr; pKey; pKey = pKey->GetNextKey())
		++count;
	if (count > MAX_PANEL_KEYS)
	{
		Warning("ShowViewPortPanel: panel \"%s\" has %d keys; only the first %d are sent\n", pszName ? pszName : "",
				count, MAX_PANEL_KEYS);
		// The count must fit its byte: 256 would be sent as 0, and the reader would not expect the
		// keys that follow.
		count = MAX_PANEL_KEYS;
	}

	CSingleUserRecipientFilter filter(this);
	filter.MakeReliable();
	UserMessageBegin(filter, "QGUIMenu");
	WriteString(pszName ? pszName : "");
	WRITE_BYTE(bShow ? 1 : 0);
	WRITE_BYTE(count);
	KeyValues *pKey = pData ? pData->GetFirstSubKey() : nullptr;
	// The loop runs by the count announced and not to the end of the list, so a shortened list
	// still matches its count byte. Without data the count is 0 and pKey is never followed.
	for (int i = 0; i < count; ++i, pKey = pKey->GetNextKey())
	{
		WriteString(pKey->GetName());
		WriteString(pKey->GetString());
	}
	MessageEnd();
}
