// The player's receive tables: "DT_BasePlayer" for every player, with
// "DT_PlayerState" and, for the local player only, "DT_LocalPlayerExclusive"
// holding "DT_Local"; the network class "CBasePlayer". "DT_BasePlayer" builds
// on the combat character's table, as the server's does.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/view/playerviewconvars.h"
#include "game_shared/player/observermodes.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/text/numberconvert.h"

#include <cstddef>

namespace
{
// The local player's velocity arrives one component at a time; the entity's
// local velocity is set only when a component changed, so its world
// velocity is recomputed only then.
void RecvProxy_LocalVelocityComponent(const RecvValue *pValue, void *pObject, void *pOut)
{
	// The velocity entries sit in a table nested at offset 0 of the player's own, so pObject is
	// the player itself; the field of view proxies below get the nested CPlayerLocalData instead.
	auto *pPlayer = static_cast<C_BasePlayer *>(pObject);
	const Vector &current = pPlayer->GetLocalVelocity();
	// One proxy serves all three components and finds its axis from the address it was given. For
	// VELOCITY(2), pOut lies two floats past m_vecVelocity.x, so axis is 2. This holds only while
	// the entries keep their offsets into m_vecVelocity.
	const auto axis = static_cast<int>(static_cast<const float *>(pOut) - &pPlayer->m_vecVelocity.x);
	// The range test must stay ahead of the comparison, which indexes the vector with axis.
	if (axis < 0 || axis > 2 || current[axis] == pValue->m_flFloat)
		return;
	// Works on a copy, as current is a const reference. The other two components keep their
	// present values, so an update that changes x and z sets the velocity twice, each call
	// building on the one before.
	Vector velocity = current;
	velocity[axis] = pValue->m_flFloat;
	pPlayer->SetLocalVelocity(velocity);
}

// A new field of view starts a change from the one shown now: the local
// player's, or without one the old value ("default_fov" when that was 0).
void RecvProxy_FOV(const RecvValue *pValue, void *pObject, void *)
{
	auto *pLocal = static_cast<CPlayerLocalData *>(pObject);
	// A repeated value must not get past here, or it would restart a running change by taking a
	// new start value and time.
	if (pLocal->m_iFOV == pValue->m_nInt)
		return;
	if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
	{
		// Read before m_iFOV is overwritten below, so the change starts from the view as it was
		// before this update. The start is kept as an integer, so a fraction reached in the middle
		// of a change is dropped.
		pLocal->m_iFOVFrom = FloatToIntTruncated(pPlayer->GetFOV());
	}
	else if (pLocal->m_iFOV != 0)
	{
		pLocal->m_iFOVFrom = pLocal->m_iFOV;
	}
	else
	{
		pLocal->m_iFOVFrom = default_fov.GetInt();
	}
	// The start value, start time and new target belong together and are all set in this call.
	// Without frame globals the change is dated to time 0.
	pLocal->m_flFOVChangeTime = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	pLocal->m_iFOV = pValue->m_nInt;
}

// A new default field of view ends any running change at once.
void RecvProxy_DefaultFOV(const RecvValue *pValue, void *pObject, void *)
{
	auto *pLocal = static_cast<CPlayerLocalData *>(pObject);
	if (pLocal->m_iDefaultFOV == pValue->m_nInt)
		return;
	// The rate is cleared only when the default really differs; a resent equal default returns
	// above and leaves a running change alone.
	pLocal->m_flFOVRate = 0.0f;
	pLocal->m_iDefaultFOV = pValue->m_nInt;
}

RecvPropDesc Colour(const char *pszName, int nOffset)
{
	// A colour arrives as one integer of Color's full size, not as separate channels.
	return MakeRecvPropInt(pszName, nOffset, sizeof(Color));
}
} // namespace

// Offsets from the start of CPlayerLocalData, for use in DT_Local only. In a table whose base is
// the player they would point at unrelated members.
#define LOCAL_OFFSET(member) static_cast<int>(offsetof(CPlayerLocalData, member))
// Offsets from the start of the player, for the tables that describe C_BasePlayer directly.
#define PLAYER_OFFSET(member) static_cast<int>(offsetof(C_BasePlayer, member))
// The seven fog fields shared by the sky box and the world. The prefix must be a string literal,
// as it is joined to the field name: "m_fog." and "start" make "m_fog.start". The far distance
// farz is left out and is received for m_fog alone. The last entry has no comma, so the place of
// use supplies it.
#define FOG_PROPS(prefix, base)                                                                             \
	MakeRecvPropBool(prefix "enable", base + offsetof(fogparams_t, enable)),                                \
		MakeRecvPropBool(prefix "blend", base + offsetof(fogparams_t, blend)),                              \
		MakeRecvPropVector(prefix "dirPrimary", base + offsetof(fogparams_t, dirPrimary)),                  \
		Colour(prefix "colorPrimary", base + offsetof(fogparams_t, colorPrimary)),                          \
		Colour(prefix "colorSecondary", base + offsetof(fogparams_t, colorSecondary)),                      \
		MakeRecvPropFloat(prefix "start", base + offsetof(fogparams_t, start)),                             \
		MakeRecvPropFloat(prefix "end", base + offsetof(fogparams_t, end))
// The index is both turned into text and multiplied, so it must be a plain number: LOCAL_SOUND(3)
// is named "m_audio.localSound[3]" and lies three Vectors into the array.
#define LOCAL_SOUND(i)                                                                                      \
	MakeRecvPropVector("m_audio.localSound[" #i "]",                                                        \
					   LOCAL_OFFSET(m_audio) + offsetof(audioparams_t, localSound) + i * sizeof(Vector))
// Each component of the view offset is an entry of its own: VIEW_OFFSET(2) lies two floats into
// the vector and receives z.
#define VIEW_OFFSET(i)                                                                                      \
	MakeRecvPropFloat("m_vecViewOffset[" #i "]", PLAYER_OFFSET(m_vecViewOffset) + i * sizeof(float))
// Like VIEW_OFFSET, but with the proxy that sets the velocity through the player. The offset still
// matters, because the proxy works out its axis from it.
#define VELOCITY(i)                                                                                         \
	MakeRecvPropFloat("m_vecVelocity[" #i "]", PLAYER_OFFSET(m_vecVelocity) + i * sizeof(float), sizeof(float), \
					  0, RecvProxy_LocalVelocityComponent)

// All offsets here count from CPlayerLocalData, as the "m_Local" entry of DT_LocalPlayerExclusive
// moves the base there. Members of nested structures add up their offsets: the sky box fog start
// is at m_skybox3d plus fog plus start. The area bits are an array with a stride of one byte,
// whose element entry has offset 0 because the array entry carries the position.
RECEIVE_TABLE_BEGIN(DT_Local)
	MakeRecvPropArrayAsTable("m_chAreaBits", LOCAL_OFFSET(m_chAreaBits), 1, MAX_AREA_STATE_BYTES,
							 MakeRecvPropInt("m_chAreaBits_element", 0, 1)),
	MakeRecvPropInt("m_iHideHUD", LOCAL_OFFSET(m_iHideHUD)),
	MakeRecvPropInt("m_iFOV", LOCAL_OFFSET(m_iFOV), sizeof(int), 0, RecvProxy_FOV),
	MakeRecvPropFloat("m_flFOVRate", LOCAL_OFFSET(m_flFOVRate)),
	MakeRecvPropInt("m_iDefaultFOV", LOCAL_OFFSET(m_iDefaultFOV), sizeof(int), 0, RecvProxy_DefaultFOV),
	MakeRecvPropBool("m_bDucked", LOCAL_OFFSET(m_bDucked)),
	MakeRecvPropBool("m_bDucking", LOCAL_OFFSET(m_bDucking)),
	MakeRecvPropBool("m_bInDuckJump", LOCAL_OFFSET(m_bInDuckJump)),
	MakeRecvPropFloat("m_flDucktime", LOCAL_OFFSET(m_flDucktime)),
	MakeRecvPropFloat("m_flDuckJumpTime", LOCAL_OFFSET(m_flDuckJumpTime)),
	MakeRecvPropFloat("m_flJumpTime", LOCAL_OFFSET(m_flJumpTime)),
	MakeRecvPropFloat("m_flFallVelocity", LOCAL_OFFSET(m_flFallVelocity)),
	MakeRecvPropVector("m_vecClientBaseVelocity", LOCAL_OFFSET(m_vecClientBaseVelocity)),
	MakeRecvPropVector("m_vecPunchAngle", LOCAL_OFFSET(m_vecPunchAngle)),
	MakeRecvPropVector("m_vecPunchAngleVel", LOCAL_OFFSET(m_vecPunchAngleVel)),
	MakeRecvPropBool("m_bDrawViewmodel", LOCAL_OFFSET(m_bDrawViewmodel)),
	MakeRecvPropBool("m_bWearingSuit", LOCAL_OFFSET(m_bWearingSuit)),
	MakeRecvPropBool("m_bPoisoned", LOCAL_OFFSET(m_bPoisoned)),
	MakeRecvPropFloat("m_flStepSize", LOCAL_OFFSET(m_flStepSize)),
	MakeRecvPropBool("m_bAllowAutoMovement", LOCAL_OFFSET(m_bAllowAutoMovement)),
	MakeRecvPropInt("m_skybox3d.scale", LOCAL_OFFSET(m_skybox3d) + offsetof(sky3dparams_t, scale)),
	MakeRecvPropVector("m_skybox3d.origin", LOCAL_OFFSET(m_skybox3d) + offsetof(sky3dparams_t, origin)),
	MakeRecvPropInt("m_skybox3d.area", LOCAL_OFFSET(m_skybox3d) + offsetof(sky3dparams_t, area)),
	FOG_PROPS("m_skybox3d.fog.", LOCAL_OFFSET(m_skybox3d) + offsetof(sky3dparams_t, fog)),
	FOG_PROPS("m_fog.", LOCAL_OFFSET(m_fog)),
	MakeRecvPropFloat("m_fog.farz", LOCAL_OFFSET(m_fog) + offsetof(fogparams_t, farz)),
	LOCAL_SOUND(0), LOCAL_SOUND(1), LOCAL_SOUND(2), LOCAL_SOUND(3),
	LOCAL_SOUND(4), LOCAL_SOUND(5), LOCAL_SOUND(6), LOCAL_SOUND(7),
	MakeRecvPropInt("m_audio.soundscapeIndex", LOCAL_OFFSET(m_audio) + offsetof(audioparams_t, soundscapeIndex)),
	MakeRecvPropInt("m_audio.localBits", LOCAL_OFFSET(m_audio) + offsetof(audioparams_t, localBits)),
	MakeRecvPropEHandle("m_audio.ent", LOCAL_OFFSET(m_audio) + offsetof(audioparams_t, ent)),
RECEIVE_TABLE_END(DT_Local);

// Offsets count from CPlayerState, which DT_BasePlayer reaches through its "pl" entry.
RECEIVE_TABLE_BEGIN(DT_PlayerState)
	MakeRecvPropBool("deadflag", offsetof(CPlayerState, deadflag)),
RECEIVE_TABLE_END(DT_PlayerState);

// The base is the player, so only the "m_Local" entry shifts it. The view model arrays take two
// entries each: the first gives the type and position of an element, the second the count and
// stride. The second has no offset of its own, so the pair must stay together and in this order.
// The view code relies on several of these fields: m_flDeathTime times the death view, while
// m_iObserverMode and m_hObserverTarget choose the observer view and its subject.
RECEIVE_TABLE_BEGIN(DT_LocalPlayerExclusive)
	MakeRecvPropDataTable("m_Local", PLAYER_OFFSET(m_Local), 0, &DT_Local),
	VIEW_OFFSET(0),
	VIEW_OFFSET(1),
	VIEW_OFFSET(2),
	MakeRecvPropFloat("m_flFriction", PLAYER_OFFSET(m_flFriction)),
	MakeRecvPropArrayAsTable("m_iAmmo", PLAYER_OFFSET(m_iAmmo), sizeof(int), MAX_AMMO_TYPES,
							 MakeRecvPropInt("m_iAmmo_element", 0)),
	MakeRecvPropBool("m_fOnTarget", PLAYER_OFFSET(m_fOnTarget)),
	MakeRecvPropInt("m_nTickBase", PLAYER_OFFSET(m_nTickBase)),
	MakeRecvPropInt("m_nNextThinkTick", PLAYER_OFFSET(m_nNextThinkTick)),
	MakeRecvPropEHandle("m_hLastWeapon", PLAYER_OFFSET(m_hLastWeapon)),
	MakeRecvPropEHandle("m_hGroundEntity", PLAYER_OFFSET(m_hGroundEntity)),
	VELOCITY(0),
	VELOCITY(1),
	VELOCITY(2),
	MakeRecvPropVector("m_vecBaseVelocity", PLAYER_OFFSET(m_vecBaseVelocity)),
	MakeRecvPropEHandle("m_hViewModel_element", PLAYER_OFFSET(m_hViewModel)),
	MakeRecvPropArray(PLAYER_VIEW_MODELS, sizeof(CBaseEntityHandle), "m_hViewModel"),
	MakeRecvPropEHandle("m_hObserverViewModel_element", PLAYER_OFFSET(m_hObserverViewModel)),
	MakeRecvPropArray(PLAYER_VIEW_MODELS, sizeof(CBaseEntityHandle), "m_hObserverViewModel"),
	MakeRecvPropEHandle("m_hConstraintEntity", PLAYER_OFFSET(m_hConstraintEntity)),
	MakeRecvPropVector("m_vecConstraintCenter", PLAYER_OFFSET(m_vecConstraintCenter)),
	MakeRecvPropFloat("m_flConstraintRadius", PLAYER_OFFSET(m_flConstraintRadius)),
	MakeRecvPropFloat("m_flConstraintWidth", PLAYER_OFFSET(m_flConstraintWidth)),
	MakeRecvPropFloat("m_flConstraintSpeedFactor", PLAYER_OFFSET(m_flConstraintSpeedFactor)),
	MakeRecvPropFloat("m_flDeathTime", PLAYER_OFFSET(m_flDeathTime)),
	MakeRecvPropEnum<SPECTATE_FREE + 1>("m_iObserverMode", PLAYER_OFFSET(m_iObserverMode)),
	MakeRecvPropEHandle("m_hObserverTarget", PLAYER_OFFSET(m_hObserverTarget)),
	MakeRecvPropInt("m_nWaterLevel", PLAYER_OFFSET(m_nWaterLevel)),
	MakeRecvPropFloat("m_flLaggedMovementValue", PLAYER_OFFSET(m_flLaggedMovementValue)),
RECEIVE_TABLE_END(DT_LocalPlayerExclusive);

// The "localdata" entry has offset 0 because its fields belong to the same player object; it is a
// table of its own only so that it can be sent to the local player alone. A field that the client
// needs for other players too must therefore stand here and not in DT_LocalPlayerExclusive. The
// size given for m_lifeState keeps the write to one byte, and m_bPages is again an element entry
// followed by its array entry.
RECEIVE_TABLE_BEGIN_DERIVED(DT_BasePlayer, DT_BaseCombatCharacter)
	MakeRecvPropDataTable("localdata", 0, 0, &DT_LocalPlayerExclusive),
	MakeRecvPropDataTable("pl", PLAYER_OFFSET(pl), 0, &DT_PlayerState),
	MakeRecvPropEHandle("m_hVehicle", PLAYER_OFFSET(m_hVehicle)),
	MakeRecvPropEnum<MOVETYPE_CUSTOM + 1>("m_MoveType", PLAYER_OFFSET(m_MoveType)),
	MakeRecvPropInt("m_iHealth", PLAYER_OFFSET(m_iHealth)),
	MakeRecvPropInt("m_lifeState", PLAYER_OFFSET(m_lifeState), sizeof(uint8_t)),
	MakeRecvPropFloat("m_flMaxspeed", PLAYER_OFFSET(m_flMaxspeed)),
	MakeRecvPropInt("m_fFlags", PLAYER_OFFSET(m_fFlags)),
	MakeRecvPropFloat("m_flConcentration", PLAYER_OFFSET(m_flConcentration)),
	MakeRecvPropFloat("m_flEffectPct", PLAYER_OFFSET(m_flEffectPct)),
	MakeRecvPropBool("m_bPages_element", PLAYER_OFFSET(m_bPages)),
	MakeRecvPropArray(MAX_PLAYER_JOURNAL_PAGES, sizeof(bool), "m_bPages"),
	MakeRecvPropBool("m_bHellstorm", PLAYER_OFFSET(m_bHellstorm)),
	MakeRecvPropFloat("m_flSurvivalTime", PLAYER_OFFSET(m_flSurvivalTime)),
RECEIVE_TABLE_END(DT_BasePlayer);

#undef VELOCITY
#undef VIEW_OFFSET
#undef LOCAL_SOUND
#undef FOG_PROPS
#undef PLAYER_OFFSET
#undef LOCAL_OFFSET

// Ties the client class and its table to the network class, whose name is written without the
// underscore.
CLIENT_NETCLASS_REGISTER(C_BasePlayer, DT_BasePlayer, CBasePlayer)

RecvPropTable *C_BasePlayer::GetRecvTable()
{
	// The table is a single object shared by all players, so callers must not free it.
	return &DT_BasePlayer;
}
