// The player's network tables: DT_BasePlayer for every client, with
// DT_PlayerState and, for the player's own client only, DT_LocalPlayerExclusive.
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/localdatasendtable.h"
#include "ostrum1/network/sendproparrayastable.h"

#include <cstddef>

extern SendPropTable DT_BaseCombatCharacter;

namespace
{
// Only the low nine state flags reach the client.
constexpr int PLAYER_FLAG_BITS = 9;

// Masks the value with (1 << 9) - 1 = 511, so that it fits the nine unsigned bits the table
// declares: 0x601 goes out as 0x001.
void SendProxy_CropFlagsToPlayerFlagBitsLength(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = *static_cast<const int *>(pData) & ((1 << PLAYER_FLAG_BITS) - 1);
}

// The maximum speed is the player's own; the table reads it through its accessor.
void SendProxy_MaxSpeed(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	// Reads from the structure pointer and ignores the data pointer, which is why the table entry
	// can give offset 0. The structure must therefore be the player itself.
	pOut->m_flValue = static_cast<const CBasePlayer *>(pStruct)->MaxSpeed();
}

// The offset must lead to an EHANDLE member; the flags default to none.
SendProp Handle(const char *pszName, int nOffset, int nFlags = 0)
{
	return SendPropEHandle(pszName, nOffset, nFlags);
}

// Sends the float without scaling it into a range, for times, radii and factors that have no fixed
// bounds here.
SendProp Unscaled(const char *pszName, int nOffset)
{
	return SendPropFloatNoScale(pszName, nOffset, sizeof(float));
}
} // namespace

// The player class is not a standard-layout type, so GCC warns about each offsetof on it. The
// warning is silenced only as far as the matching pop below.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define PLAYER_OFFSET(member) static_cast<int>(offsetof(CBasePlayer, member))
#define VELOCITY(i, bits)                                                                                 \
	MakeSendPropFloat("m_vecVelocity[" #i "]", PLAYER_OFFSET(m_vecVelocity) + i * sizeof(float), sizeof(float), \
					  bits, SENDFLAG_FREQUENT, -2048.0f, 2048.0f)

SEND_TABLE_BEGIN(DT_PlayerState)
	MakeSendPropInt("deadflag", offsetof(CPlayerState, deadflag), 1, 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_PlayerState);

// Offsets here count from the start of the player, because DT_BasePlayer attaches this table at
// offset 0. Bit counts set the precision: a horizontal velocity of 20 bits over 4096 units has
// steps of about 0.004, the vertical one with 16 bits about 0.06. Unsigned fields must fit their
// width, so an ammo count can reach 1023, an observer mode 7 and a water level 3. Each "_element"
// entry describes one item of the array entry right after it, so the two must stay together.
SEND_TABLE_BEGIN(DT_LocalPlayerExclusive)
	MakeSendPropDataTable("m_Local", PLAYER_OFFSET(m_Local), &DT_Local),
	MakeSendPropFloat("m_vecViewOffset[0]", PLAYER_OFFSET(m_vecViewOffset), sizeof(float), 8, 0, -32.0f, 32.0f),
	MakeSendPropFloat("m_vecViewOffset[1]", PLAYER_OFFSET(m_vecViewOffset) + sizeof(float), sizeof(float), 8, 0,
					  -32.0f, 32.0f),
	MakeSendPropFloat("m_vecViewOffset[2]", PLAYER_OFFSET(m_vecViewOffset) + 2 * sizeof(float), sizeof(float), 10,
					  SENDFLAG_FREQUENT, 0.0f, 128.0f),
	MakeSendPropFloat("m_flFriction", PLAYER_OFFSET(m_flFriction), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f, 4.0f),
	MakeSendPropArrayAsTable("m_iAmmo", PLAYER_OFFSET(m_iAmmo), sizeof(int), MAX_AMMO_TYPES,
							 MakeSendPropInt("m_iAmmo_element", 0, sizeof(int), 10, SENDFLAG_UNSIGNED)),
	MakeSendPropInt("m_fOnTarget", PLAYER_OFFSET(m_fOnTarget), 1, 2, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nTickBase", PLAYER_OFFSET(m_nTickBase), sizeof(int), 32, SENDFLAG_FREQUENT),
	MakeSendPropInt("m_nNextThinkTick", PLAYER_OFFSET(m_nNextThinkTick), sizeof(int), 32),
	Handle("m_hLastWeapon", PLAYER_OFFSET(m_hLastWeapon)),
	Handle("m_hGroundEntity", PLAYER_OFFSET(m_hGroundEntity), SENDFLAG_FREQUENT),
	VELOCITY(0, 20),
	VELOCITY(1, 20),
	VELOCITY(2, 16),
	MakeSendPropVector("m_vecBaseVelocity", PLAYER_OFFSET(m_vecBaseVelocity), sizeof(Vector), 20, 0, -1000.0f,
					   1000.0f),
	Handle("m_hViewModel_element", PLAYER_OFFSET(m_hViewModel)),
	MakeSendPropArray(2, sizeof(EHANDLE), "m_hViewModel"),
	Handle("m_hObserverViewModel_element", PLAYER_OFFSET(m_hObserverViewModel)),
	MakeSendPropArray(2, sizeof(EHANDLE), "m_hObserverViewModel"),
	Handle("m_hConstraintEntity", PLAYER_OFFSET(m_hConstraintEntity)),
	MakeSendPropVector("m_vecConstraintCenter", PLAYER_OFFSET(m_vecConstraintCenter), sizeof(Vector), 0,
					   SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	Unscaled("m_flConstraintRadius", PLAYER_OFFSET(m_flConstraintRadius)),
	Unscaled("m_flConstraintWidth", PLAYER_OFFSET(m_flConstraintWidth)),
	Unscaled("m_flConstraintSpeedFactor", PLAYER_OFFSET(m_flConstraintSpeedFactor)),
	Unscaled("m_flDeathTime", PLAYER_OFFSET(m_flDeathTime)),
	MakeSendPropInt("m_iObserverMode", PLAYER_OFFSET(m_iObserverMode), sizeof(int), 3, SENDFLAG_UNSIGNED),
	Handle("m_hObserverTarget", PLAYER_OFFSET(m_hObserverTarget)),
	MakeSendPropInt("m_nWaterLevel", PLAYER_OFFSET(m_nWaterLevel), sizeof(int), 2, SENDFLAG_UNSIGNED),
	Unscaled("m_flLaggedMovementValue", PLAYER_OFFSET(m_flLaggedMovementValue)),
SEND_TABLE_END(DT_LocalPlayerExclusive);

// The base class table comes in at offset 0, and SendProxy_OnlyToOwner limits "localdata" to the
// owning client; a field other clients need has to stand in this table directly. Health is signed,
// so its 10 bits hold -512 to 511, while the unsigned move type holds 0 to 15 and the life state 0
// to 7. The maximum speed travels in steps of about half a unit, 12 bits over 2048. Each journal
// page takes a single bit.
SEND_TABLE_BEGIN(DT_BasePlayer)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseCombatCharacter),
	MakeSendPropDataTable("pl", PLAYER_OFFSET(pl), &DT_PlayerState),
	Handle("m_hVehicle", PLAYER_OFFSET(m_hVehicle)),
	MakeSendPropInt("m_MoveType", PLAYER_OFFSET(m_MoveType), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iHealth", PLAYER_OFFSET(m_iHealth), sizeof(int), 10),
	MakeSendPropInt("m_lifeState", PLAYER_OFFSET(m_lifeState), sizeof(int), 3, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flMaxspeed", 0, sizeof(float), 12, SENDFLAG_ROUNDDOWN, 0.0f, 2048.0f, SendProxy_MaxSpeed),
	MakeSendPropInt("m_fFlags", PLAYER_OFFSET(m_fFlags), sizeof(int), PLAYER_FLAG_BITS,
					SENDFLAG_UNSIGNED | SENDFLAG_FREQUENT, SendProxy_CropFlagsToPlayerFlagBitsLength),
	MakeSendPropDataTable("localdata", 0, &DT_LocalPlayerExclusive, SendProxy_OnlyToOwner),
	Unscaled("m_flConcentration", PLAYER_OFFSET(m_flConcentration)),
	Unscaled("m_flEffectPct", PLAYER_OFFSET(m_flEffectPct)),
	MakeSendPropInt("m_bPages_element", PLAYER_OFFSET(m_bPages), 1, 1, SENDFLAG_UNSIGNED),
	MakeSendPropArray(CBasePlayer::MAX_JOURNAL_PAGES, 1, "m_bPages"),
	MakeSendPropInt("m_bHellstorm", PLAYER_OFFSET(m_bHellstorm), 1, 1, SENDFLAG_UNSIGNED),
	Unscaled("m_flSurvivalTime", PLAYER_OFFSET(m_flSurvivalTime)),
SEND_TABLE_END(DT_BasePlayer);

#undef VELOCITY
#undef PLAYER_OFFSET

// Ends the silenced stretch, after the last use of the offset macros.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBasePlayer, DT_BasePlayer)
