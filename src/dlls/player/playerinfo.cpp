/*
 * Gives plug-ins a thin view of one player: the calls forward to m_pPlayer, and the object keeps
 * no state besides that pointer. Queries from IPlayerInfo answer for humans and bots alike, while
 * the IBotController methods test IsBotControlled first. Commands cross the interface as CBotCmd
 * and are converted to or from the player's CUserCmd on the way. RunPlayerMove executes such a
 * command at once and then records it as the player's previous one, whereas SetLastUserCommand
 * only records it.
 */
#include "dlls/player/playerinfo.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/movehelperserver.h"
#include "dlls/player/savedclock.h"
#include "interfaces/iqengineserver.h"
#include "qstdlib/strtools.h"

const char *CPlayerInfo::GetName()
{
	return m_pPlayer->GetPlayerName();
}

int CPlayerInfo::GetUserID()
{
	return m_pPlayer->GetUserID();
}

// The text is copied into a buffer inside the player, so the pointer outlives the engine's own
// string, but the next call overwrites what it points to.
const char *CPlayerInfo::GetNetworkIDString()
{
	// Without an engine or an edict there is no one to ask; that case and a null answer both end
	// up as an empty string, so callers never get null.
	const char *pszID = g_pEngineServer && m_pPlayer->edict()
							? g_pEngineServer->GetPlayerNetworkIDString(m_pPlayer->edict())
							: nullptr;
	Q_strncpy(m_pPlayer->m_szNetworkIDString, pszID ? pszID : "", sizeof(m_pPlayer->m_szNetworkIDString));
	return m_pPlayer->m_szNetworkIDString;
}

int CPlayerInfo::GetTeamIndex()
{
	return m_pPlayer->GetTeamNumber();
}

void CPlayerInfo::ChangeTeam(int team)
{
	m_pPlayer->ChangeTeam(team, false);
}

int CPlayerInfo::GetFragCount()
{
	return m_pPlayer->m_iFrags;
}

int CPlayerInfo::GetDeathCount()
{
	return m_pPlayer->m_iDeaths;
}

bool CPlayerInfo::IsConnected()
{
	return m_pPlayer->IsConnected();
}

int CPlayerInfo::GetArmorValue()
{
	return m_pPlayer->ArmorValue();
}

bool CPlayerInfo::IsRelayTV()
{
	return m_pPlayer->pl.relaytv;
}

bool CPlayerInfo::IsPlayer()
{
	return m_pPlayer->IsPlayer();
}

bool CPlayerInfo::IsFakeClient()
{
	return m_pPlayer->IsFakeClient();
}

bool CPlayerInfo::IsDead()
{
	return m_pPlayer->IsLifeStateDead();
}

bool CPlayerInfo::IsInAVehicle()
{
	return m_pPlayer->IsInAVehicle();
}

bool CPlayerInfo::IsObserver()
{
	// Tests a single bit of the physics flags, so it follows that flag and not the team or the
	// observer mode.
	return (m_pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_SPECTATING) != 0;
}

Vector CPlayerInfo::GetAbsOrigin()
{
	return m_pPlayer->GetAbsOrigin();
}

QAngle CPlayerInfo::GetAbsAngles()
{
	return m_pPlayer->GetAbsAngles();
}

Vector CPlayerInfo::GetPlayerMins()
{
	return m_pPlayer->GetPlayerMins();
}

Vector CPlayerInfo::GetPlayerMaxs()
{
	return m_pPlayer->GetPlayerMaxs();
}

const char *CPlayerInfo::GetWeaponName()
{
	CBaseCombatWeapon *pWeapon = m_pPlayer->GetActiveWeapon();
	// Null means empty hands, so callers must test it before using it as text; GetModelName
	// answers an empty string instead.
	return pWeapon ? pWeapon->GetClassname() : nullptr;
}

const char *CPlayerInfo::GetModelName()
{
	const string_t model = m_pPlayer->GetModelName();
	return model != STRING_NONE ? STRING(model) : "";
}

int CPlayerInfo::GetHealth()
{
	return m_pPlayer->m_iHealth;
}

int CPlayerInfo::GetMaxHealth()
{
	return m_pPlayer->GetMaxHealth();
}

CBotCmd CPlayerInfo::GetLastUserCommand()
{
	return ToBotCmd(m_pPlayer->PreviousCommand());
}

void CPlayerInfo::SetAbsOrigin(const Vector &origin)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetAbsOrigin(origin);
}

void CPlayerInfo::SetAbsAngles(const QAngle &angles)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetAbsAngles(angles);
}

void CPlayerInfo::SetLocalOrigin(const Vector &origin)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetLocalOrigin(origin);
}

Vector CPlayerInfo::GetLocalOrigin()
{
	// Zero for a human looks the same as a bot standing at the map origin. GetAbsOrigin has no bot
	// test and answers for both.
	return m_pPlayer->IsBotControlled() ? m_pPlayer->GetLocalOrigin() : Vector(0.0f, 0.0f, 0.0f);
}

void CPlayerInfo::SetLocalAngles(const QAngle &angles)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetLocalAngles(angles);
}

QAngle CPlayerInfo::GetLocalAngles()
{
	return m_pPlayer->IsBotControlled() ? m_pPlayer->GetLocalAngles() : QAngle(0.0f, 0.0f, 0.0f);
}

void CPlayerInfo::RemoveAllItems(bool bRemoveSuit)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->RemoveAllItems(bRemoveSuit);
}

void CPlayerInfo::SetActiveWeapon(const char *pszWeaponName)
{
	if (!m_pPlayer->IsBotControlled() || !pszWeaponName)
		return;
	// The cast gives null both when nothing was created and when the name belongs to an entity
	// that is not a weapon, so one test below covers the two cases.
	auto *pWeapon = dynamic_cast<CBaseCombatWeapon *>(
		CBaseEntity::Create(pszWeaponName, m_pPlayer->GetLocalOrigin(), m_pPlayer->GetLocalAngles(), m_pPlayer));
	if (!pWeapon)
		return;
	m_pPlayer->Weapon_Equip(pWeapon);
	// Weapon_Equip switches only if the game rules agree; this call asks for the switch whatever
	// they said.
	m_pPlayer->Weapon_Switch(pWeapon);
}

void CPlayerInfo::PostClientMessagesSent()
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->RemoveEffects(EF_NO_INTERPOLATION);
}

bool CPlayerInfo::HasAnyFlag(int flagMask)
{
	// One shared bit is enough: flags 0x5 with mask 0x6 leave 0x4, so the answer is true. A mask
	// of 0, or a human player, gives false.
	return m_pPlayer->IsBotControlled() && (m_pPlayer->GetFlags() & flagMask) != 0;
}

void CPlayerInfo::RunPlayerMove(CBotCmd *pCommand)
{
	if (!m_pPlayer->IsBotControlled() || !pCommand)
		return;
	// Works on a converted copy, so the caller's command is left unchanged by the run.
	CUserCmd command = ToUserCmd(*pCommand);
	// Has to be a named local: it then lives until the function returns and spans the whole
	// command run, where an unnamed temporary would be gone at the end of this line.
	const CSavedClock savedClock;
	m_pPlayer->SetTickBaseFromTime(g_pFrameState->m_flCurTime);
	IMoveHelperServer *pMoveHelper = GetServerMoveHelper();
	// The move helper is shared by the server, so it must be pointed at this player before the
	// command runs.
	pMoveHelper->SetHostPlayer(m_pPlayer);
	m_pPlayer->PlayerRunCommand(&command, pMoveHelper);
	// Stored after the run, so it holds the command as PlayerRunCommand left it, and the earlier
	// command stays in place while the new one runs.
	m_pPlayer->m_PreviousCmd = command;
	m_pPlayer->pl.fixmode = CBasePlayer::FIXANGLE_NONE;
}

void CPlayerInfo::SetLastUserCommand(const CBotCmd &command)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->m_PreviousCmd = ToUserCmd(command);
}

// Mirrors ToUserCmd. A field added to one conversion must be added to the other, or it is lost
// when a command is read out and handed back.
CBotCmd CPlayerInfo::ToBotCmd(const CUserCmd &command)
{
	CBotCmd bot;
	bot.command_number = command.m_iCommandNumber;
	bot.tick_count = command.m_iTickCount;
	bot.viewangles = command.m_angViewAngles;
	bot.forwardmove = command.m_flForwardMove;
	bot.sidemove = command.m_flSideMove;
	bot.upmove = command.m_flUpMove;
	bot.buttons = command.m_iButtons;
	bot.impulse = command.m_cImpulse;
	bot.weaponselect = command.m_iWeaponSelect;
	bot.weaponsubtype = command.m_iWeaponSubtype;
	bot.random_seed = command.m_iRandomSeed;
	bot.mousedx = command.m_sMouseDx;
	bot.mousedy = command.m_sMouseDy;
	bot.hasbeenpredicted = command.m_bHasBeenPredicted;
	return bot;
}

CUserCmd CPlayerInfo::ToUserCmd(const CBotCmd &bot)
{
	CUserCmd command;
	command.m_iCommandNumber = bot.command_number;
	command.m_iTickCount = bot.tick_count;
	command.m_angViewAngles = bot.viewangles;
	command.m_flForwardMove = bot.forwardmove;
	command.m_flSideMove = bot.sidemove;
	command.m_flUpMove = bot.upmove;
	command.m_iButtons = bot.buttons;
	command.m_cImpulse = bot.impulse;
	command.m_iWeaponSelect = bot.weaponselect;
	command.m_iWeaponSubtype = bot.weaponsubtype;
	command.m_iRandomSeed = bot.random_seed;
	command.m_sMouseDx = bot.mousedx;
	command.m_sMouseDy = bot.mousedy;
	command.m_bHasBeenPredicted = bot.hasbeenpredicted;
	return command;
}
