// The console commands the server library registers for players: chat, suicide,
// cheats that move, protect or equip the command's player, weapon selection by
// name, and debugging aids that draw lines and test traces and effects. Each
// acts on the player of the client whose command runs (none from the server's
// console, where most of them do nothing).
#include "game_shared/effectdispatch.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/debug/overlaylines.h"
#include "dlls/entities/links/groundlink.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/clientcommands.h"
#include "dlls/gameinterface/commandargs.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/hostsay.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/movement/gamemovement.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The seconds between two chat lines of one player.
constexpr float CHAT_INTERVAL = 0.66f;
// m_debugOverlays: the player takes damage but does not die.
constexpr int OVERLAY_BUDDHA_MODE = 0x2000000;
// The farthest a client may place itself or its view by number.
constexpr float MAX_CLIENT_COORDINATE = 65536.0f;
// One full turn either way; setang refuses a pitch, yaw or roll beyond it.
constexpr float MAX_CLIENT_ANGLE = 360.0f;
// "noclip" off in a wall: each direction is searched this far, a unit at a time.
constexpr int UNSTICK_STEPS = 100;
constexpr int DEFAULT_HURT = 10;
constexpr unsigned int MASK_CAST = 0x0200400B;
constexpr float CAST_DISTANCE = 16384.0f;
constexpr float CAST_HULL_HALF_SIZE = 16.0f;
constexpr float CAST_SECONDS = 10.0f;
constexpr int DEFAULT_EFFECT_DISTANCE = 1024;
constexpr float DRAWCROSS_HALF_SIZE = 5.0f;
constexpr size_t MAX_ITEM_NAME = 255;

void PrintTo(CBasePlayer *pPlayer, const char *pszText)
{
	UTIL_ClientPrint(pPlayer, PRINT_TO_CONSOLE, pszText);
}

// A number a client typed; false for text that is no finite number within limit.
bool ReadClientNumber(const char *pszText, float limit, float &value)
{
	char *pszEnd = nullptr;
	const float read = strtof(pszText, &pszEnd);
	// strtof leaves pszEnd at the start when it read no number. The finite test is needed besides
	// the limit, because a NaN compares false with the limit and would pass. value is written only
	// on success.
	if (pszEnd == pszText || !std::isfinite(read) || std::fabs(read) > limit)
		return false;
	value = read;
	return true;
}

// Arguments first .. first+count-1 as numbers within limit; false, with a line to
// the player, when any is not.
bool ReadClientNumbers(CBasePlayer *pPlayer, int first, int count, float limit, float *pValues)
{
	for (int i = 0; i < count; ++i)
	{
		if (!ReadClientNumber(Arg(first + i), limit, pValues[i]))
		{
			char text[128];
			snprintf(text, sizeof(text), "%s: \"%s\" is no number from -%g to %g\n", Arg(0), Arg(first + i),
					 limit, limit);
			PrintTo(pPlayer, text);
			return false;
		}
	}
	return true;
}

// Three arguments from first on as a point; false, with a line, when one is no
// finite coordinate.
bool ArgVector(int first, Vector &point)
{
	// On failure the components before the bad one have already been written, so callers use the
	// point only after true.
	for (int i = 0; i < 3; ++i)
	{
		if (!ReadClientNumber(Arg(first + i), MAX_CLIENT_COORDINATE, point[i]))
		{
			Msg("%s: \"%s\" is no coordinate\n", Arg(0), Arg(first + i));
			return false;
		}
	}
	return true;
}

// Traces the player's box from the position to itself, so nothing moves and m_bStartSolid alone
// tells whether the box overlaps something that blocks player movement.
bool IsStuckAt(CBasePlayer *pPlayer, const Vector &position)
{
	traceresult_t trace;
	UTIL_TraceEntity(pPlayer, position, position, MASK_PLAYER_MOVE, &trace);
	return trace.m_bStartSolid;
}

// Out of a wall: along each of six directions of the view in turn, a unit at a
// time, each search going on from where the last one stopped.
bool FindFreeSpace(CBasePlayer *pPlayer)
{
	Vector forward, right, up;
	AnglesToVectors(pPlayer->pl.v_angle, &forward, &right, &up);
	const Vector directions[] = {forward, right, -right, up, -up, -forward};
	Vector position = pPlayer->GetAbsOrigin();
	for (const Vector &direction : directions)
	{
		for (int step = 0; step < UNSTICK_STEPS; ++step)
		{
			// position carries over between directions. With nothing free it is 100 units forward
			// after the first, 100 forward and 100 right after the second, and back about where it
			// began after the sixth, 600 traces in all. The player itself is moved only when a
			// spot fits.
			position += direction;
			if (!IsStuckAt(pPlayer, position))
			{
				pPlayer->SetAbsOrigin(position);
				return true;
			}
		}
	}
	return false;
}

// What "give" hands out without cheats: a weapon or an item, by its class name.
bool IsWeaponOrItemName(const std::string &name)
{
	return name.starts_with("weapon_") || name.starts_with("item_");
}

// The command's player when it is one and cheats are on (when asked).
CBasePlayer *CommandPlayer(bool bNeedsCheats)
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	if (!pPlayer || !pPlayer->IsPlayer() || (bNeedsCheats && !CheatsOn()))
		return nullptr;
	return pPlayer;
}

// Chat from the command's player, at most one line per CHAT_INTERVAL (the first
// line of a level always goes); from the server's console only "say" speaks.
void Chat(bool teamOnly)
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	if (!pPlayer)
	{
		if (!teamOnly)
			Host_Say(nullptr, false);
		return;
	}
	const float now = g_pFrameState->m_flCurTime;
	// A time of 0 means the player has not spoken yet. After a line at 10.0, one at 10.5 is
	// dropped and one at 10.7 goes through; a dropped line does not restart the wait.
	if (pPlayer->m_fLastPlayerTalkTime != 0.0f && now - pPlayer->m_fLastPlayerTalkTime <= CHAT_INTERVAL)
		return;
	Host_Say(pPlayer->edict(), teamOnly);
	pPlayer->m_fLastPlayerTalkTime = now;
}

void Say()
{
	Chat(false);
}

void SayTeam()
{
	Chat(true);
}

void Kill()
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	if (!pPlayer)
		return;
	// The command's own name counts as an argument, so fewer than 2 means no name was given. In
	// multiplayer a given name is ignored and the command reaches only the player who typed it.
	if (ArgCount() < 2 || IsMultiplayer())
	{
		ClientKill(pPlayer->edict());
		return;
	}
	for (int index = 1; index <= g_pFrameState->m_nMaxClients; ++index)
	{
		CBasePlayer *pVictim = ToBasePlayer(UTIL_PlayerByIndex(index));
		// The text matches anywhere in the name, case included: "kill ed" finds "Red" but not
		// "ED". The loop goes on after a match, so several players can be hit.
		if (pVictim && pVictim->IsConnected() && strstr(pVictim->GetPlayerName(), Arg(1)))
			ClientKill(pVictim->edict());
	}
}

void Buddha()
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	if (!pPlayer)
		return;
	// XOR flips this one bit and leaves the player's other debug overlay bits as they were.
	pPlayer->m_debugOverlays ^= OVERLAY_BUDDHA_MODE;
	Msg((pPlayer->m_debugOverlays & OVERLAY_BUDDHA_MODE) ? "Buddha Mode on...\n" : "Buddha Mode off...\n");
}

void Give()
{
	// In multiplayer cheats are demanded outright; in single player the name test below decides
	// when they are off.
	CBasePlayer *pPlayer = CommandPlayer(IsMultiplayer());
	if (!pPlayer || ArgCount() < 2)
		return;
	std::string name = std::string(Arg(1)).substr(0, MAX_ITEM_NAME);
	// The lambda takes unsigned char because tolower is undefined for a negative char, which a
	// byte above 127 can be.
	std::transform(name.begin(), name.end(), name.begin(),
				   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	if (!CheatsOn() && !IsWeaponOrItemName(name))
	{
		PrintTo(pPlayer, "give: only weapons and items (\"weapon_...\", \"item_...\") without sv_cheats\n");
		return;
	}
	if (name == "item_suit")
		pPlayer->EquipSuit();
	else
		pPlayer->GiveNamedItem(name.c_str(), 0);
}

void Fov()
{
	CBasePlayer *pPlayer = CommandPlayer(true);
	if (!pPlayer)
		return;
	if (ArgCount() < 2)
	{
		char text[64];
		snprintf(text, sizeof(text), "\"fov\" is \"%d\"\n", pPlayer->m_Local.m_iFOV);
		PrintTo(pPlayer, text);
		return;
	}
	const int fov = atoi(Arg(1));
	// "fov 0", or text without a number (atoi gives 0), goes back to the rules' default, or to 0
	// when there are no rules.
	pPlayer->SetDefaultFOV(fov != 0 ? fov : (g_pGameRules ? g_pGameRules->DefaultFOV() : 0));
}

void SetModel()
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	if (!pPlayer || IsDeathmatch() || ArgCount() != 2)
		return;
	char model[256];
	snprintf(model, sizeof(model), "models/%s.mdl", Arg(1));
	pPlayer->SetModel(model);
	const ViewVectors &view = GameViewVectors();
	// Set after the model, so that the player's box is the rules' hull whatever size came with the
	// model.
	UTIL_SetSize(pPlayer, view.m_vHullMin, view.m_vHullMax);
}

// The weapon in hand swapped for the named one, or back to the last one.
void SwapWeapon(const char *pszWeapon)
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	CBaseCombatWeapon *pActive = pPlayer ? pPlayer->GetActiveWeapon() : nullptr;
	if (!pActive)
		return;
	g_pEngineServer->ClientCommand(pPlayer->edict(), "cancelselect\n");
	// Q_stricmp gives 0 for equal names: with the named weapon already in hand the player goes
	// back to its last one, so running the command twice swaps there and back.
	if (!Q_stricmp(pActive->GetClassname(), pszWeapon))
		pPlayer->SelectLastItem();
	else
		pPlayer->SelectItem(pszWeapon, 0);
}

void PhysSwap()
{
	SwapWeapon("weapon_forcecannon");
}

void BugSwap()
{
	SwapWeapon("weapon_bugbait");
}

void Use()
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	if (pPlayer && ArgCount() >= 2)
		pPlayer->SelectItem(Arg(1), 0);
}

void Noclip()
{
	CBasePlayer *pPlayer = CommandPlayer(true);
	if (!pPlayer)
		return;
	// A seated player (its seat holds it in noclip) gets out first and flies
	// from where the vehicle lets it out.
	if (pPlayer->IsInAVehicle())
		pPlayer->LeaveVehicle(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	// Read only after the vehicle was left: the seat's noclip would otherwise be taken for the
	// command's own and be switched off.
	if (pPlayer->GetMoveType() != MOVETYPE_NOCLIP)
	{
		// Taken off its parent first, so that the player flies free of whatever it was attached
		// to.
		pPlayer->SetParent(nullptr);
		pPlayer->SetMoveType(MOVETYPE_NOCLIP);
		PrintTo(pPlayer, "noclip ON\n");
		pPlayer->AddEFlags(ENTFLAG_NOCLIP);
		return;
	}
	pPlayer->RemoveEFlags(ENTFLAG_NOCLIP);
	pPlayer->SetMoveType(MOVETYPE_WALKING);
	PrintTo(pPlayer, "noclip OFF\n");
	const Vector origin = pPlayer->GetAbsOrigin();
	// Nothing more to do when the player stands clear or FindFreeSpace has moved it. Otherwise
	// noclip still stays off and the player remains in the wall at its old origin.
	if (!IsStuckAt(pPlayer, origin) || FindFreeSpace(pPlayer))
		return;
	PrintTo(pPlayer, "Can't find the world\n");
	pPlayer->SetAbsOrigin(origin);
}

// Toggles a state flag of the player and says which way it went.
void ToggleFlag(int flag, const char *pszOn, const char *pszOff)
{
	CBasePlayer *pPlayer = CommandPlayer(true);
	// Deathmatch refuses these toggles even with cheats on.
	if (!pPlayer || IsDeathmatch())
		return;
	if (pPlayer->GetFlags() & flag)
		pPlayer->RemoveFlag(flag);
	else
		pPlayer->AddFlag(flag);
	// The flags are read again after the change, so the text tells the state now in force.
	PrintTo(pPlayer, (pPlayer->GetFlags() & flag) ? pszOn : pszOff);
}

void God()
{
	ToggleFlag(PLAYER_FL_GODMODE, "godmode ON\n", "godmode OFF\n");
}

void Notarget()
{
	ToggleFlag(FL_IGNORED_BY_SIGHT, "notarget ON\n", "notarget OFF\n");
}

void SetPos()
{
	CBasePlayer *pPlayer = CommandPlayer(true);
	if (!pPlayer)
		return;
	if (ArgCount() < 3)
	{
		PrintTo(pPlayer, "Usage:  setpos x y <z optional>\n");
		return;
	}
	// z starts as the present height and is replaced only when exactly three numbers are given:
	// "setpos 100 200" at height 64 goes to 100 200 64.
	float values[3] = {0.0f, 0.0f, pPlayer->GetAbsOrigin().z};
	if (!ReadClientNumbers(pPlayer, 1, ArgCount() == 4 ? 3 : 2, MAX_CLIENT_COORDINATE, values))
		return;
	pPlayer->SetAbsOrigin(Vector(values[0], values[1], values[2]));
	// The move is made first and stands even when the spot is solid; the player is only told.
	if (IsStuckAt(pPlayer, pPlayer->GetAbsOrigin()))
		PrintTo(pPlayer, "setpos into world, use noclip to unstick yourself!\n");
}

void SetAng()
{
	CBasePlayer *pPlayer = CommandPlayer(true);
	if (!pPlayer)
		return;
	if (ArgCount() < 3)
	{
		PrintTo(pPlayer, "Usage:  setang pitch yaw <roll optional>\n");
		return;
	}
	// Roll keeps its present value unless it is given as the third number. "setang 0 400" is
	// refused, since 400 is beyond MAX_CLIENT_ANGLE, and the view does not turn.
	float values[3] = {0.0f, 0.0f, pPlayer->GetAbsAngles().z};
	if (!ReadClientNumbers(pPlayer, 1, ArgCount() == 4 ? 3 : 2, MAX_CLIENT_ANGLE, values))
		return;
	pPlayer->ForceEyeAngles(QAngle(values[0], values[1], values[2]));
}

void HurtMe()
{
	CBasePlayer *pPlayer = CommandPlayer(true);
	if (!pPlayer)
		return;
	const int damage = ArgCount() >= 2 ? atoi(Arg(1)) : DEFAULT_HURT;
	// The player is both inflictor and attacker of its own damage, and the damage type is 0.
	// Without an argument it takes 10.
	pPlayer->TakeDamage(CTakeDamageInfo(pPlayer, pPlayer, static_cast<float>(damage), 0));
}

void DrawLine()
{
	Vector start, end;
	// Arguments 1 to 3 are the start and 4 to 6 the end. A bad start stops the command before the
	// end is read, so at most one complaint is printed.
	if (ArgVector(1, start) && ArgVector(4, end))
		AddOverlayLine(start, end, true, true);
}

void DrawCross()
{
	Vector centre;
	if (!ArgVector(1, centre))
		return;
	// The four lines are the space diagonals of a cube 10 units wide around the centre: for 0 0 0
	// the first runs from -5 -5 -5 to 5 5 5.
	const float s = DRAWCROSS_HALF_SIZE;
	AddOverlayLine(centre + Vector(-s, -s, -s), centre + Vector(s, s, s), true, true);
	AddOverlayLine(centre + Vector(-s, s, -s), centre + Vector(s, -s, s), true, true);
	AddOverlayLine(centre + Vector(s, -s, -s), centre + Vector(-s, s, s), true, true);
	AddOverlayLine(centre + Vector(s, s, -s), centre + Vector(-s, -s, s), true, true);
}

void PrintGroundList(CBaseEntity *pGround)
{
	CBaseEntity *pUnder = pGround->GetGroundEntity();
	Msg("%i : %s (ground %i %s)\n", pGround->entindex(), pGround->GetClassname(), pUnder ? pUnder->entindex() : -1,
		pUnder ? pUnder->GetClassname() : "NULL");
	auto *pHead = static_cast<groundlink_t *>(pGround->GetDataObject(GROUNDLINK));
	if (!pHead)
		return;
	int count = 0;
	// The links form a ring through the head, which is not itself listed: the walk starts after it
	// and ends on meeting it again, so a head linked to itself prints no entries.
	for (groundlink_t *pLink = pHead->pNext; pLink != pHead; pLink = pLink->pNext)
	{
		CBaseEntity *pStanding = pLink->entity.Get();
		++count;
		// The handle gives null once its entity is gone; such a link is still numbered and shown.
		if (!pStanding)
		{
			Msg("  %02i:  NULL link\n", count);
			continue;
		}
		Msg("  %02i:  %i %s\n", count, pStanding->entindex(), pStanding->GetClassname());
		// A link and the standing entity's own ground pointer describe one contact from its two
		// sides; this marks the pairs that disagree.
		if (pStanding->GetGroundEntity() != pGround)
			Msg("   mismatched!!!\n");
	}
}

int CountGroundLinks(CBaseEntity *pGround)
{
	auto *pHead = static_cast<groundlink_t *>(pGround->GetDataObject(GROUNDLINK));
	int count = 0;
	for (groundlink_t *pLink = pHead ? pHead->pNext : nullptr; pLink && pLink != pHead; pLink = pLink->pNext)
		++count;
	return count;
}

void GroundList()
{
	if (ArgCount() == 2)
	{
		CBaseEntity *pEntity = EntityFromEdictIndex(atoi(Arg(1)));
		// An index without an entity falls back to edict 0, the world, as does text that atoi
		// reads as 0.
		if (!pEntity)
			pEntity = EntityFromEdictIndex(0);
		if (pEntity)
			PrintGroundList(pEntity);
		return;
	}
	int links = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		PrintGroundList(pEntity);
		links += CountGroundLinks(pEntity);
	}
	Msg("--- %i links\n", links);
}

// The trace of the cast commands: from the eyes, CAST_DISTANCE along the view.
void CastTrace(CBasePlayer *pPlayer, const Vector &mins, const Vector &maxs, traceresult_t &trace)
{
	Vector forward;
	pPlayer->EyeVectors(&forward);
	const Vector start = pPlayer->EyePosition();
	// With mins and maxs both zero this is a plain ray, which is how CastRay uses it. The player
	// is passed as the entity to ignore, since the trace starts inside it.
	UTIL_TraceHull(start, start + forward * CAST_DISTANCE, mins, maxs, MASK_CAST, pPlayer, COLGROUP_ANY,
				   &trace);
}

bool CastHit(const traceresult_t &trace)
{
	// The solid flags are tested besides the fraction so that a trace beginning inside something
	// also counts as a hit.
	return trace.m_flFraction < 1.0f || trace.m_bStartSolid || trace.m_bAllSolid;
}

void ReportCastHit(const traceresult_t &trace)
{
	if (!trace.m_pEntity)
		return;
	const Vector &origin = trace.m_pEntity->GetAbsOrigin();
	const QAngle &angles = trace.m_pEntity->GetAbsAngles();
	DevMsg("Hit %s\nposition %.2f, %.2f, %.2f\nangles %.2f, %.2f, %.2f\n", trace.m_pEntity->GetClassname(), origin.x,
		   origin.y, origin.z, angles.x, angles.y, angles.z);
	const char *pszProp = g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetPropName(trace.m_nSurfaceProps) : "";
	DevMsg("Hit: hitbox %d, hitgroup %d, physics bone %d, solid %d, surface %s, surfaceprop %s\n", trace.m_nHitbox,
		   trace.m_nHitGroup, trace.m_nPhysicsBone, trace.m_pEntity->CollisionProp()->GetSolid(),
		   trace.m_pszSurfaceName ? trace.m_pszSurfaceName : "", pszProp ? pszProp : "");
}

void CastRay()
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	if (!pPlayer)
		return;
	traceresult_t trace;
	const Vector zero(0.0f, 0.0f, 0.0f);
	CastTrace(pPlayer, zero, zero, trace);
	if (!CastHit(trace))
		return;
	ReportCastHit(trace);
	DebugDrawLine(trace.m_vecStartPos, trace.m_vecEndPos, 0, 255, 0, true, CAST_SECONDS);
	// A short line, 12 units along the surface normal, shows which way the hit surface faces; it
	// lasts as long as the ray's own line.
	DebugDrawLine(trace.m_vecEndPos, trace.m_vecEndPos + trace.m_Plane.m_vecNormal * 12.0f, 255, 255, 0, true,
				  CAST_SECONDS);
}

void CastHull()
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	if (!pPlayer)
		return;
	const Vector extents(CAST_HULL_HALF_SIZE, CAST_HULL_HALF_SIZE, CAST_HULL_HALF_SIZE);
	traceresult_t trace;
	// The box reaches 16 units each way from the view line, so it is 32 wide and can hit things
	// that a ray passes by.
	CastTrace(pPlayer, -extents, extents, trace);
	if (!CastHit(trace))
		return;
	ReportCastHit(trace);
	DebugDrawSweptBox(trace.m_vecStartPos, trace.m_vecEndPos, -extents, extents, QAngle(0, 0, 0), 0, 0, 255, 0,
					  CAST_SECONDS);
	DebugDrawLine(trace.m_vecEndPos, trace.m_vecEndPos + trace.m_Plane.m_vecNormal * 24.0f, 255, 255, 64, true,
				  CAST_SECONDS);
}

void TestDispatchEffect()
{
	CBasePlayer *pPlayer = CommandPlayer(false);
	if (!pPlayer)
		return;
	if (ArgCount() < 2)
	{
		Msg(" Usage: test_dispatcheffect <effect name> <distance away> <flags> <magnitude> <scale>\n ");
		Msg("\t\t defaults are: <distance 1024> <flags 0> <magnitude 0> <scale 0>\n");
		return;
	}
	const int distance = ArgCount() >= 3 ? atoi(Arg(2)) : DEFAULT_EFFECT_DISTANCE;
	CEffectData data;
	data.m_fFlags = ArgCount() >= 4 ? atoi(Arg(3)) : 0;
	float magnitude = 0.0f, scale = 0.0f;
	// A magnitude that cannot be read or is beyond the limit counts as 0, and the effect still
	// goes out; the scale is treated the same way.
	if (ArgCount() >= 5 && !ReadClientNumber(Arg(4), MAX_CLIENT_COORDINATE, magnitude))
		magnitude = 0.0f;
	if (ArgCount() >= 6 && !ReadClientNumber(Arg(5), MAX_CLIENT_COORDINATE, scale))
		scale = 0.0f;
	Vector forward;
	pPlayer->EyeVectors(&forward);
	const Vector start = pPlayer->EyePosition();
	traceresult_t trace;
	// The typed distance is held to 0 .. 65536: -50 becomes 0 and the trace ends at the eyes.
	UTIL_TraceLine(start, start + forward * static_cast<float>(std::clamp(distance, 0, 65536)), MASK_EVERY_CONTENTS, pPlayer,
				   COLGROUP_ANY, &trace);
	// On a hit the effect sits on the surface and faces along its normal; on a miss it hangs at
	// the end of the trace and takes the view's direction.
	if (trace.m_flFraction < 1.0f)
	{
		data.m_vOrigin = trace.m_vecEndPos;
		VectorToAngles(trace.m_Plane.m_vecNormal, data.m_vAngles);
		data.m_vNormal = trace.m_Plane.m_vecNormal;
	}
	else
	{
		data.m_vOrigin = trace.m_vecEndPos;
		data.m_vAngles = pPlayer->EyeAngles();
		data.m_vNormal = forward;
	}
	data.m_nEntIndex = pPlayer->entindex();
	data.m_flMagnitude = magnitude;
	data.m_flScale = scale;
	DispatchEffect(Arg(1), data);
}
} // namespace

// Cheats are checked in two places: by FCVAR_CHEAT here and by CommandPlayer(true) in the handler.
// noclip and setpos have both, drawline and cast_ray only the flag, and fov only the handler's
// check, so dropping either one can open a command.
ConCommand drawline("drawline", DrawLine,
					"Draws line between two 3D Points.\n\tGreen if no collision\n\tRed is collides with "
					"something\n\tArguments: x1 y1 z1 x2 y2 z2",
					FCVAR_CHEAT);
ConCommand drawcross("drawcross", DrawCross, "Draws a cross at the given location\n\tArguments: x y z", FCVAR_CHEAT);
// Not named "kill": that is the C library's function of the same name.
ConCommand kill_player("kill", Kill, "kills the player");
ConCommand buddha("buddha", Buddha,
				  "Toggle.  Player takes damage but won't die. (Shows red cross when health is zero)", FCVAR_CHEAT);
ConCommand say("say", Say, "Display player message");
ConCommand say_team("say_team", SayTeam, "Display player message to team");
// No FCVAR_CHEAT here, because Give decides for itself by game mode and item name.
ConCommand give("give", Give, "Give item to player.\n\tArguments: <item_name>");
ConCommand fov("fov", Fov, "Change players FOV");
ConCommand setmodel("setmodel", SetModel, "Changes's player's model", FCVAR_CHEAT);
ConCommand test_dispatcheffect("test_dispatcheffect", TestDispatchEffect,
							   "Test a clientside dispatch effect.\n\tUsage: test_dispatcheffect <effect name> "
							   "<distance away> <flags> <magnitude> <scale>\n\tDefaults are: <distance 1024> <flags "
							   "0> <magnitude 0> <scale 0>\n",
							   FCVAR_CHEAT);
ConCommand phys_swap("phys_swap", PhysSwap,
					 "Automatically swaps the current weapon for the forcecannon and back again.");
ConCommand bug_swap("bug_swap", BugSwap, "Automatically swaps the current weapon for the bug bait and back again.",
					FCVAR_CHEAT);
ConCommand use("use", Use, "Use a particular weapon\t\nArguments: <weapon_name>");
ConCommand noclip("noclip", Noclip, "Toggle. Player becomes non-solid and flies.", FCVAR_CHEAT);
ConCommand god("god", God, "Toggle. Player becomes invulnerable.", FCVAR_CHEAT);
ConCommand setpos("setpos", SetPos, "Move player to specified origin (must have sv_cheats).", FCVAR_CHEAT);
ConCommand setang("setang", SetAng,
				  "Snap player eyes to specified pitch yaw <roll:optional> (must have sv_cheats).", FCVAR_CHEAT);
ConCommand notarget("notarget", Notarget, "Toggle. Player becomes hidden to NPCs.", FCVAR_CHEAT);
ConCommand hurtme("hurtme", HurtMe, "Hurts the player.\n\tArguments: <health to lose>", FCVAR_CHEAT);
// Needs no player and prints through Msg, so it also works from the server's console.
ConCommand groundlist("groundlist", GroundList, "Display ground entity list <index>");
ConCommand cast_ray("cast_ray", CastRay, "Tests collision detection", FCVAR_CHEAT);
ConCommand cast_hull("cast_hull", CastHull, "Tests hull collision detection", FCVAR_CHEAT);
