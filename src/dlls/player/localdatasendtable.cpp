// DT_Local: a player's local data as flat properties, the nested sky, fog and
// audio records under dotted names.
#include "dlls/player/localdatasendtable.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/player/playerlocaldata.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendproxyrecipients.h"

#include <cstddef>

// Narrows the recipients and hands pData back unchanged, so the table below it is read from the
// same address. pStruct must point at the entity itself, as the cast checks nothing.
const void *SendProxy_OnlyToOwner(const SendProp *, const void *pStruct, const void *pData,
								  CSendProxyRecipients *pRecipients)
{
	// Client slots count from 0 while player entities count from 1, so the player with entity
	// index 1 is sent to slot 0.
	pRecipients->SetOnly(static_cast<const CBaseEntity *>(pStruct)->entindex() - 1);
	return pData;
}

// The language leaves offsetof on types that are not standard layout to the compiler, and GCC
// warns about it. The warning is silenced from here to the matching pop only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

namespace
{
// Offsets of nested records are summed by hand, so a field two levels down, such as the sky's fog,
// still becomes one flat property measured from the start of CPlayerLocalData.
constexpr int SKY = offsetof(CPlayerLocalData, m_skybox3d);
constexpr int SKY_FOG = SKY + offsetof(sky3dparams_t, fog);
constexpr int FOG = offsetof(CPlayerLocalData, m_fog);
constexpr int AUDIO = offsetof(CPlayerLocalData, m_audio);

// No bit count or range is chosen here, since SENDFLAG_COORD selects the coordinate encoding;
// nFlags can only add to it.
SendProp CoordVector(const char *pszName, int nOffset, int nFlags = 0)
{
	return MakeSendPropVector(pszName, nOffset, sizeof(Vector), 0, SENDFLAG_COORD | nFlags, 0.0f,
							  SENDPROP_DEFAULT_HIGH);
}

// Twelve bits give 4096 values over 0 to 2048, a step of about 0.5. Timers sent this way must stay
// within that range and lose finer detail.
SendProp TimerFloat(const char *pszName, int nOffset, int nFlags = 0)
{
	return MakeSendPropFloat(pszName, nOffset, sizeof(float), 12, SENDFLAG_ROUNDDOWN | nFlags, 0.0f, 2048.0f);
}

// The whole colour travels as one unsigned 32-bit number, so a change to one component sends all
// of them.
SendProp Colour(const char *pszName, int nOffset)
{
	return MakeSendPropInt(pszName, nOffset, sizeof(color32), 32, SENDFLAG_UNSIGNED);
}
} // namespace

// A macro rather than a function, because the prefix is joined to the field names as string
// literals and the result is several table entries. It ends without a comma, which the place of
// use supplies. The far plane is left out, as only the player's own fog sends it, in an entry of
// its own.
#define FOG_PROPS(prefix, base)                                                                          \
	SendPropBool(prefix "enable", base + offsetof(fogparams_t, enable), sizeof(bool)),                  \
		SendPropBool(prefix "blend", base + offsetof(fogparams_t, blend), sizeof(bool)),                \
		CoordVector(prefix "dirPrimary", base + offsetof(fogparams_t, dirPrimary)),                     \
		Colour(prefix "colorPrimary", base + offsetof(fogparams_t, colorPrimary)),                      \
		Colour(prefix "colorSecondary", base + offsetof(fogparams_t, colorSecondary)),                  \
		SendPropFloatNoScale(prefix "start", base + offsetof(fogparams_t, start), sizeof(float)),       \
		SendPropFloatNoScale(prefix "end", base + offsetof(fogparams_t, end), sizeof(float))

// The index becomes part of the name, so it must be written as a plain digit: LOCAL_SOUND(2) is
// named "m_audio.localSound[2]" and reads two vectors past the start of the array.
#define LOCAL_SOUND(i)                                                                                   \
	CoordVector("m_audio.localSound[" #i "]", AUDIO + offsetof(audioparams_t, localSound) + i * sizeof(Vector))

// Every offset counts from the start of CPlayerLocalData, so the table must be given a pointer to
// that record and not to the player. Bit widths limit what arrives: m_iHideHUD has 11 unsigned
// bits, 0 to 2047, and a new flag above them would be lost. m_flFallVelocity spreads 17 bits over
// 8192 units, a step of about 1/16. Widen the field here when its values outgrow it.
SEND_TABLE_BEGIN(DT_Local)
	MakeSendPropArrayAsTable("m_chAreaBits", offsetof(CPlayerLocalData, m_chAreaBits), 1, MAX_AREA_STATE_BYTES,
							 MakeSendPropInt("m_chAreaBits_element", 0, 1, 8, SENDFLAG_UNSIGNED)),
	MakeSendPropInt("m_iHideHUD", offsetof(CPlayerLocalData, m_iHideHUD), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iFOV", offsetof(CPlayerLocalData, m_iFOV), sizeof(int), 9),
	SendPropFloatNoScale("m_flFOVRate", offsetof(CPlayerLocalData, m_flFOVRate), sizeof(float)),
	MakeSendPropInt("m_iDefaultFOV", offsetof(CPlayerLocalData, m_iDefaultFOV), sizeof(int), 9),
	SendPropBool("m_bDucked", offsetof(CPlayerLocalData, m_bDucked), sizeof(bool)),
	SendPropBool("m_bDucking", offsetof(CPlayerLocalData, m_bDucking), sizeof(bool)),
	SendPropBool("m_bInDuckJump", offsetof(CPlayerLocalData, m_bInDuckJump), sizeof(bool)),
	TimerFloat("m_flDucktime", offsetof(CPlayerLocalData, m_flDucktime), SENDFLAG_FREQUENT),
	TimerFloat("m_flDuckJumpTime", offsetof(CPlayerLocalData, m_flDuckJumpTime)),
	TimerFloat("m_flJumpTime", offsetof(CPlayerLocalData, m_flJumpTime)),
	MakeSendPropFloat("m_flFallVelocity", offsetof(CPlayerLocalData, m_flFallVelocity), sizeof(float), 17,
					  SENDFLAG_FREQUENT, -4096.0f, 4096.0f),
	CoordVector("m_vecClientBaseVelocity", offsetof(CPlayerLocalData, m_vecClientBaseVelocity)),
	CoordVector("m_vecPunchAngle", offsetof(CPlayerLocalData, m_vecPunchAngle), SENDFLAG_FREQUENT),
	CoordVector("m_vecPunchAngleVel", offsetof(CPlayerLocalData, m_vecPunchAngleVel)),
	SendPropBool("m_bDrawViewmodel", offsetof(CPlayerLocalData, m_bDrawViewmodel), sizeof(bool)),
	SendPropBool("m_bWearingSuit", offsetof(CPlayerLocalData, m_bWearingSuit), sizeof(bool)),
	SendPropBool("m_bPoisoned", offsetof(CPlayerLocalData, m_bPoisoned), sizeof(bool)),
	MakeSendPropFloat("m_flStepSize", offsetof(CPlayerLocalData, m_flStepSize), sizeof(float), 16,
					  SENDFLAG_ROUNDUP, 0.0f, 128.0f),
	SendPropBool("m_bAllowAutoMovement", offsetof(CPlayerLocalData, m_bAllowAutoMovement), sizeof(bool)),

	MakeSendPropInt("m_skybox3d.scale", SKY + offsetof(sky3dparams_t, scale), sizeof(int), 12),
	CoordVector("m_skybox3d.origin", SKY + offsetof(sky3dparams_t, origin)),
	MakeSendPropInt("m_skybox3d.area", SKY + offsetof(sky3dparams_t, area), sizeof(int), 8, SENDFLAG_UNSIGNED),
	FOG_PROPS("m_skybox3d.fog.", SKY_FOG),

	FOG_PROPS("m_fog.", FOG),
	SendPropFloatNoScale("m_fog.farz", FOG + offsetof(fogparams_t, farz), sizeof(float)),

	LOCAL_SOUND(0), LOCAL_SOUND(1), LOCAL_SOUND(2), LOCAL_SOUND(3),
	LOCAL_SOUND(4), LOCAL_SOUND(5), LOCAL_SOUND(6), LOCAL_SOUND(7),
	MakeSendPropInt("m_audio.soundscapeIndex", AUDIO + offsetof(audioparams_t, soundscapeIndex), sizeof(int), 17),
	MakeSendPropInt("m_audio.localBits", AUDIO + offsetof(audioparams_t, localBits), sizeof(int), 8,
					SENDFLAG_UNSIGNED),
	SendPropEHandle("m_audio.ent", AUDIO + offsetof(audioparams_t, ent)),
SEND_TABLE_END(DT_Local);

#undef FOG_PROPS
#undef LOCAL_SOUND

// Restores the warning settings saved by the push above.
_Pragma("GCC diagnostic pop")
