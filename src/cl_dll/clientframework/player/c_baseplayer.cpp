/*
 * Keeps the client's player in step with network updates and carries the local player's commands
 * from input to prediction. PostDataUpdate decides whether the player is simulated every tick or
 * interpolated, and refreshes the field of view and zoom sensitivity. CreateMove edits a command
 * before it is sent, including the hand-over of attack buttons to an in-world screen.
 * PhysicsSimulate passes the queued command to the installed runner, while PreThink and PostThink
 * do the weapon, fall and animation work around the movement. The observer mode and target decide
 * whose weapon, view models and body are shown.
 */
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/iclientvehicle.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientworld/c_qguiscreen.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/clientworld/qguiscreenenumerator.h"
#include "cl_dll/clientworld/soundscapesystem.h"
#include "cl_dll/hud/hudmanager.h"
#include "game_shared/animstate/vantiraplayeranimstate.h"
#include "game_shared/player/observermodes.h"
#include "cl_dll/view/flashlighteffect.h"
#include "cl_dll/view/playerviewconvars.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The free-roaming observer mode, which watches no target.
constexpr int OBSERVER_MODE_ROAMING = 5;
// Contents a player's hull stops on.
constexpr unsigned int PLAYER_SOLID_MASK = 0x0201400B;
// The entity flag of a client's player.
constexpr int PLAYER_FLAG_CLIENT = 0x80;
// The one effect a spawning player keeps: casting no shadow.
constexpr int PLAYER_EFFECTS_KEPT_AT_SPAWN = 0x10;
constexpr const char *PLAYER_MODEL = "models/player.mdl";

// Set by PostDataUpdate and cleared by the destructor, whereas IsLocalPlayer asks the engine on
// each call; the two can differ until the first update arrives.
C_BasePlayer *s_pLocalPlayer = nullptr;
C_BasePlayer::QueuedCommandRunner s_QueuedCommandRunner = nullptr;
} // namespace

ENTITY_FACTORY(player, C_BasePlayer);

C_BasePlayer::C_BasePlayer()
{
	AddInterpolatedVar(&m_vecViewOffset, &m_iv_vecViewOffset, HISTORY_ON_SIMULATION);
	m_pAnimState = CreateVantiraPlayerAnimState(this, LEG_ANIM_XY_BLEND, true);
}

VarMapping_t *C_BasePlayer::GetVarMapping()
{
	// The first call links the base class's map behind the player's own; later calls return the
	// same map unchanged.
	if (!m_PlayerVarMap.m_bInitialized)
	{
		m_PlayerVarMap.m_bInitialized = true;
		m_PlayerVarMap.m_pNext = BaseClass::GetVarMapping();
	}
	return &m_PlayerVarMap;
}

C_BasePlayer::~C_BasePlayer()
{
	RemoveInterpolatedVar(&m_vecViewOffset);
	if (m_pDebrisEmitter)
		m_pDebrisEmitter->Release();
	if (m_pAnimState)
		m_pAnimState->Release();
	// Another player may have become the local one since, and its pointer must survive this
	// destructor.
	if (s_pLocalPlayer == this)
		s_pLocalPlayer = nullptr;
}

C_BasePlayer *C_BasePlayer::GetLocalPlayer()
{
	return s_pLocalPlayer;
}

bool C_BasePlayer::IsLocalPlayer() const
{
	return g_pEngineClient && entindex() != -1 && g_pEngineClient->GetLocalPlayer() == entindex();
}

void C_BasePlayer::SetQueuedCommandRunner(QueuedCommandRunner runner)
{
	s_QueuedCommandRunner = runner;
}

unsigned int C_BasePlayer::PhysicsSolidMaskForEntity() const
{
	return PLAYER_SOLID_MASK;
}

void C_BasePlayer::PhysicsSimulate()
{
	PROFILE_SCOPE("C_BasePlayer::PhysicsSimulate");
	// The parent is simulated before the tick check, so even a repeated call within one tick
	// reaches it.
	if (C_BaseEntity *pParent = GetMoveParent())
		pParent->PhysicsSimulate();

	const int tick = g_pFrameState ? g_pFrameState->m_nTickCount : 0;
	// A second call with the same tick count ends here, before it can reach the queued command.
	if (m_nSimulationTick == tick)
		return;
	m_nSimulationTick = tick;

	if (!IsLocalPlayer() || !m_QueuedCommand.bPending)
		return;
	// Cleared before the run, so the command is used up even when no runner is installed. The
	// runner gets a pointer into m_QueuedCommand, not a copy.
	m_QueuedCommand.bPending = false;
	CUserCmd &command = m_QueuedCommand.cmd;
	// Freezing strips movement, buttons and impulse but leaves the command's view angles, which
	// CreateMove has already held still.
	if (m_fFlags & PLAYER_FL_FROZEN)
	{
		command.m_flForwardMove = 0.0f;
		command.m_flSideMove = 0.0f;
		command.m_flUpMove = 0.0f;
		command.m_iButtons = 0;
		command.m_cImpulse = 0;
	}
	if (s_QueuedCommandRunner)
		s_QueuedCommandRunner(this, &command);
}

void C_BasePlayer::PostDataUpdate(DataUpdateType_t updateType)
{
	// The local player is predicted every tick; the others are interpolated,
	// with a velocity estimated from their last two network origins.
	const bool bLocal = IsLocalPlayer();
	if (bLocal)
		s_pLocalPlayer = this;
	// The interpolation amounts are recomputed only when the player changes between local and
	// remote.
	if (m_bSimulatedEveryTick != bLocal)
	{
		m_bSimulatedEveryTick = bLocal;
		UpdateInterpolationAmounts();
	}
	if (!bLocal)
	{
		const float elapsed = m_flSimulationTime - m_flPrevSimulationTime;
		// A move of 10 units in 0.05 seconds gives 200 units a second. Without elapsed time the
		// division has no meaning, and with interpolation off the origin may have jumped; the
		// former velocity then stays.
		if (elapsed > 0.0f && !IsEffectActive(EF_NO_INTERPOLATION))
			SetAbsVelocity((m_vecNetworkOrigin - m_vecPrevNetworkOrigin) * (1.0f / elapsed));
	}

	BaseClass::PostDataUpdate(updateType);

	if (!bLocal)
	{
		// Remote players lose their own view model handles at each update, so GetViewModelAt finds
		// nothing for them outside first-person observing.
		for (CBaseEntityHandle &viewModel : m_hViewModel)
			viewModel = CBaseEntityHandle();
		return;
	}
	// The server's default field of view; none received yet keeps the client's own.
	if (m_Local.m_iDefaultFOV > 0)
		default_fov.SetValue(m_Local.m_iDefaultFOV);
	// Must follow the change of default_fov, which the sensitivity is computed from.
	UpdateZoomSensitivity();
	if (updateType == DATA_UPDATE_CREATED)
	{
		if (g_pEngineClient)
			g_pEngineClient->GetViewAngles(pl.v_angle);
		// Stair smoothing starts from the present height instead of the initial 0.
		m_flOldPlayerZ = GetLocalOrigin().z;
	}
	SoundscapeSystem().ApplyAudioParams(m_Local.m_audio);
}

bool C_BasePlayer::UsingStandardWeaponsInVehicle() const
{
	C_BaseEntity *pVehicle = m_hVehicle.Get();
	IClientVehicle *pClientVehicle = pVehicle ? pVehicle->GetClientVehicle() : nullptr;
	// A vehicle entity without a client vehicle interface counts as being on foot.
	if (!pClientVehicle)
		return true;
	return pClientVehicle->OccupantUsesWeapons(pClientVehicle->GetOccupantRole(const_cast<C_BasePlayer *>(this)));
}

C_BaseEntity *C_BasePlayer::GetActiveWeapon() const
{
	C_BaseEntity *pTarget = GetObserverMode() == SPECTATE_FIRST_PERSON && IsLocalPlayer() ? GetObserverTarget() : nullptr;
	// The player test must come before the static_cast. The target's handle is read directly, so a
	// target that is itself observing is not followed further.
	if (pTarget && pTarget->IsPlayer())
		return static_cast<C_BasePlayer *>(pTarget)->m_hActiveWeapon.Get();
	return BaseClass::GetActiveWeapon();
}

C_BaseViewModel *C_BasePlayer::GetViewModelAt(int index) const
{
	if (index < 0 || index >= PLAYER_VIEW_MODELS)
		return nullptr;
	const CBaseEntityHandle &viewModel =
		GetObserverMode() == SPECTATE_FIRST_PERSON ? m_hObserverViewModel[index] : m_hViewModel[index];
	return dynamic_cast<C_BaseViewModel *>(viewModel.Get());
}

const char *C_BasePlayer::GetDisplayName() const
{
	IGameResources *pResources = GetGameResources();
	return pResources ? pResources->GetPlayerDisplayName(entindex()) : "";
}

Vector C_BasePlayer::GetAimDirection() const
{
	const Vector &punch = m_Local.m_vecPunchAngle;
	const QAngle &angles = GetAbsAngles();
	Vector forward;
	AnglesToVectors(QAngle(angles.x + punch.x, angles.y + punch.y, angles.z + punch.z), &forward, nullptr, nullptr);
	return forward;
}

bool C_BasePlayer::ShouldDraw()
{
	// A missing input object counts as first person, which hides the local player too.
	if (IsLocalPlayer() && !(g_pInput && g_pInput->CameraIsThirdPerson()) && GetObserverMode() != SPECTATE_DEATH_VIEW)
		return false;
	return BaseClass::ShouldDraw();
}

int C_BasePlayer::DrawModel(int flags)
{
	// A spectator looking through this player's eyes would see its insides.
	C_BasePlayer *pLocal = GetLocalPlayer();
	if (pLocal && !pLocal->IsAliveForView() && pLocal->GetObserverMode() == SPECTATE_FIRST_PERSON &&
		pLocal->GetObserverTarget() == this)
		return 0;
	return BaseClass::DrawModel(flags);
}

void C_BasePlayer::OnRestore()
{
	BaseClass::OnRestore();
	if (IsLocalPlayer() && g_pInput)
	{
		g_pInput->ClearInputButton(BUTTON_ATTACK | BUTTON_ATTACK2);
		// Read once without resetting, so that the cleared bits are what the next command sends.
		g_pInput->GetButtonBits(false);
	}
	std::copy(std::begin(m_iAmmo), std::end(m_iAmmo), std::begin(m_iPrevAmmo));
}

void C_BasePlayer::RequestVehicleRole(int role)
{
	if (!IsInAVehicle() || role > 0 || !g_pEngineClient)
		return;
	// The longest text, for role -2147483648, takes 24 characters and a terminator, so 32 bytes
	// are enough.
	char command[32];
	std::snprintf(command, sizeof(command), "vehicleRole %i\n", role);
	g_pEngineClient->ServerCmd(command, true);
}

float C_BasePlayer::GetMinFOV() const
{
	return g_pFrameState && g_pFrameState->m_nMaxClients > 1 ? 75.0f : 5.0f;
}

void C_BasePlayer::UpdateZoomSensitivity()
{
	// With several clients a zoom to 30 counts as 75: at a default of 90, a ratio of 1 and a
	// sensitivity of 3 the result is 75 / 90 * 3 = 2.5. In single player it is 30 / 90 * 3 = 1. A
	// default of 0 takes the branch that does not divide.
	const int fov = std::max(FloatToIntTruncated(GetFOV()), FloatToIntTruncated(GetMinFOV()));
	const int defaultFOV = default_fov.GetInt();
	const float mouseSensitivity = MouseSensitivity();
	if (gHUD.m_flMouseSensitivityFactor != 0.0f)
		gHUD.m_flMouseSensitivity = gHUD.m_flMouseSensitivityFactor * mouseSensitivity;
	else if (fov == defaultFOV || defaultFOV == 0)
		gHUD.m_flMouseSensitivity = 0.0f;
	else
		gHUD.m_flMouseSensitivity = static_cast<float>(fov) / static_cast<float>(defaultFOV) *
									zoom_sensitivity_ratio.GetFloat() * mouseSensitivity;
}

void C_BasePlayer::CreateMove(float, CUserCmd *pCommand)
{
	C_BaseEntity *pVehicle = m_hVehicle.Get();
	if (IClientVehicle *pClientVehicle = pVehicle ? pVehicle->GetClientVehicle() : nullptr)
	{
		// The vehicle changes the command's angles first; they are then written back so the
		// engine's view agrees with the command.
		pClientVehicle->AdjustViewAngles(this, pCommand);
		if (g_pEngineClient)
			g_pEngineClient->SetViewAngles(pCommand->m_angViewAngles);
	}
	// The first frozen command only sets m_bViewHeld and keeps its own angles, which are stored
	// below. Each later one has its angles replaced by those, until an unfrozen command clears the
	// flag.
	if (m_fFlags & PLAYER_FL_FROZEN)
	{
		if (m_bViewHeld)
		{
			pCommand->m_angViewAngles = m_angHeldView;
			if (g_pEngineClient)
				g_pEngineClient->SetViewAngles(m_angHeldView);
		}
		else
		{
			m_bViewHeld = true;
		}
	}
	else
	{
		m_bViewHeld = false;
	}
	m_angHeldView = pCommand->m_angViewAngles;
	// Runs last because the search for a screen uses the command's final view angles.
	UpdateActiveScreen(pCommand);
}

void C_BasePlayer::UpdateActiveScreen(CUserCmd *pCommand)
{
	constexpr int SCREEN_BUTTONS = BUTTON_ATTACK | BUTTON_ATTACK2;
	auto *pCurrent = dynamic_cast<C_QGuiScreen *>(m_hActiveScreen.Get());
	if (!IsAlive())
	{
		StopScreenInput(pCurrent);
		m_hActiveScreen = nullptr;
		return;
	}
	const bool bAttacking = (pCommand->m_iButtons & SCREEN_BUTTONS) != 0;
	// A screen worked with a held button stays the one worked, wherever the
	// view goes.
	if (!(pCurrent && bAttacking))
	{
		// Holding fire never grabs a screen that comes into view.
		if ((bAttacking && !pCurrent) || IsInAVehicle())
		{
			StopScreenInput(pCurrent);
			m_hActiveScreen = nullptr;
			return;
		}
		C_QGuiScreen *pFound = FindScreenInView(EyePosition(), pCommand->m_angViewAngles, GetTeamNumber());
		if (pFound != pCurrent)
		{
			StopScreenInput(pCurrent);
			StartScreenInput(pFound);
			m_hActiveScreen = pFound;
			pCurrent = pFound;
		}
		// With no screen in view the attack buttons stay in the command for the weapon.
		if (!pCurrent)
			return;
	}
	// The screen must get the buttons before they are removed from the command; in the other order
	// it would see no attack.
	SetScreenButtons(pCurrent, pCommand->m_iButtons);
	pCommand->m_iButtons &= ~SCREEN_BUTTONS;
}

void C_BasePlayer::Spawn()
{
	ClearFlags();
	AddFlag(PLAYER_FLAG_CLIENT);
	SetEffects(GetEffects() & PLAYER_EFFECTS_KEPT_AT_SPAWN);
	// Zero means no field of view of its own, so GetFOV falls back to the vehicle or default_fov.
	m_Local.m_iFOV = 0;
	SetModel(PLAYER_MODEL);
	Precache();
	SetThink(nullptr);
	SharedSpawn();
}

int C_BasePlayer::UpdateClientData()
{
	for (int slot = 0; slot < MAX_COMBAT_WEAPONS; ++slot)
	{
		if (C_BaseCombatWeapon *pWeapon = ToBaseCombatWeapon(GetWeapon(slot)))
			pWeapon->UpdateClientData(this);
	}
	// The result is the number of slots, not of weapons found.
	return MAX_COMBAT_WEAPONS;
}

void C_BasePlayer::PreThink()
{
	ItemPreFrame();
	UpdateClientData();
	if (m_lifeState == 0 && !(m_fFlags & FL_GROUNDED))
	{
		// The absolute velocity is brought up to date before it is read. The sign is turned, so
		// falling at -300 stores 300 and rising stores a negative value.
		CalcAbsoluteVelocity();
		m_Local.m_flFallVelocity = -GetAbsVelocity().z;
	}
}

void C_BasePlayer::PostThink()
{
	if (m_lifeState == 0)
	{
		ItemPostFrame();
		// Cleared only after the movement, so the landing can still read the speed PreThink
		// stored.
		if (m_fFlags & FL_GROUNDED)
			m_Local.m_flFallVelocity = 0.0f;
		// Sequence -1 means none is set; the animation is advanced from sequence 0 instead.
		if (m_nSequence == -1)
			m_nSequence = 0;
		StudioFrameAdvance();
	}
	SimulatePlayerSimulatedEntities();
	TouchModelInstance();
}

void C_BasePlayer::SimulatePlayerSimulatedEntities()
{
	// Runs from the end because Remove shifts later entries down; those have already been visited,
	// so none is skipped.
	for (int i = m_SimulatedByPlayer.Count() - 1; i >= 0; --i)
	{
		C_BaseEntity *pEntity = m_SimulatedByPlayer[i].Get();
		if (pEntity && pEntity->IsPlayerSimulated())
			pEntity->PhysicsSimulate();
		else
			m_SimulatedByPlayer.Remove(i);
	}
}

C_BaseEntity *C_BasePlayer::GetObserverTarget() const
{
	if (m_iObserverMode == OBSERVER_MODE_ROAMING)
		return nullptr;
	return m_hObserverTarget.Get();
}

float C_BasePlayer::GetFOV()
{
	float fov = static_cast<float>(m_Local.m_iFOV);
	if (fov == 0.0f)
	{
		// Seated, a vehicle with a field of view of its own gives it.
		C_BaseEntity *pVehicle = m_hVehicle.Get();
		if (IClientVehicle *pClientVehicle = pVehicle ? pVehicle->GetClientVehicle() : nullptr)
			pClientVehicle->GetViewFov(fov);
	}
	if (fov == 0.0f)
		fov = static_cast<float>(default_fov.GetInt());
	const int target = FloatToIntTruncated(fov);
	// Also keeps a zero rate out of the division below.
	if (m_Local.m_iFOVFrom == target || m_Local.m_flFOVRate <= 0.0f)
		return fov;
	const float now = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	const float t = (now - m_Local.m_flFOVChangeTime) / m_Local.m_flFOVRate;
	if (t < 1.0f)
	{
		const float from = static_cast<float>(m_Local.m_iFOVFrom);
		// Eases in and out. From 90 to 30 at a rate of 0.5, 0.125 seconds in, t is 0.25 and the
		// weight 0.15625, which gives 90 - 9.375 = 80.625.
		return from + (3.0f * t * t - 2.0f * t * t * t) * (fov - from);
	}
	// Marks the change as finished, so later calls return early while the target stays the same.
	// This getter therefore alters networked state.
	m_Local.m_iFOVFrom = target;
	return fov;
}

float C_BasePlayer::GetFOVDistanceFactor()
{
	// Measured against the server's default, not the default_fov variable that GetFOV may use; 45
	// over 90 gives 0.5.
	const float defaultFOV = static_cast<float>(m_Local.m_iDefaultFOV);
	const float fov = GetFOV();
	if (fov == defaultFOV || defaultFOV < 0.001f)
		return 1.0f;
	return fov / defaultFOV;
}

bool C_BasePlayer::IsAliveForView()
{
	// The local player goes by observer mode, not life state, so once dead it keeps its own view
	// until an observer mode is set.
	if (IsLocalPlayer())
		return m_iObserverMode == SPECTATE_OFF;
	return m_lifeState == 0;
}

float C_BasePlayer::GetFinalPredictedTime() const
{
	const float interval = g_pFrameState ? g_pFrameState->m_flIntervalPerTick : 0.015f;
	// Tick 200 at the fallback interval of 0.015 gives 3 seconds.
	return static_cast<float>(m_nLastPredictedTick) * interval;
}

void C_BasePlayer::AddToPlayerSimulationList(C_BaseEntity *pEntity)
{
	if (!pEntity)
		return;
	// The list holds handles, so an entity that has since been deleted resolves to null and
	// SimulatePlayerSimulatedEntities drops it.
	const CBaseEntityHandle handle(pEntity);
	if (m_SimulatedByPlayer.Find(handle) == -1)
		m_SimulatedByPlayer.AddToTail(handle);
}

void C_BasePlayer::RemoveFromPlayerSimulationList(C_BaseEntity *pEntity)
{
	if (pEntity)
		m_SimulatedByPlayer.FindAndRemove(CBaseEntityHandle(pEntity));
}

void C_BasePlayer::RecordPredictionError(const Vector &delta)
{
	// The history is reset along with each recorded error, and the time stored below is where the
	// smoothing starts to fade.
	ResetInterpolationHistory();
	m_vecPredError = delta;
	m_flPredErrorTime = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void C_BasePlayer::UpdateButtonState(int buttons)
{
	// The old mask must be saved before it is overwritten. From 5 to 6, bit 2 is pressed and bit 1
	// released; calling again with 6 clears both masks.
	const int previous = m_nButtons;
	m_afButtonLast = previous;
	m_nButtons = buttons;
	m_afButtonPressed = buttons & ~previous;
	m_afButtonReleased = previous & ~buttons;
}

bool C_BasePlayer::HasJournalPage(int page) const
{
	// The range is tested first, so an invalid page never indexes the array; page 1 is element 0
	// and page 32 element 31.
	return page >= 1 && page <= MAX_PLAYER_JOURNAL_PAGES && m_bPages[page - 1];
}

void C_BasePlayer::SetJournalPage(int page, bool bCollected)
{
	if (page >= 1 && page <= MAX_PLAYER_JOURNAL_PAGES)
		m_bPages[page - 1] = bCollected;
}
