/*
 * Keeps the server informed of the local user's voice switch and blocks, and draws icons over
 * talking players. Reports go through UpdateServerState: Frame calls it about once per client
 * second, a changed block calls it at once, and a RequestState message forces it. VoiceMask
 * messages bring back the server's own masks, against which the next report is compared. The hooks
 * are plain functions, so they reach the object through a file-level pointer that Init sets and
 * the destructor clears. Blocks are stored by unique id but sent by entity index, so the ban mask
 * is rebuilt for each report.
 */
#include "cl_dll/hud/voicestatus.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientlevelstate.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/ivoicestatushelper.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/usermessages.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/bitbuf.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace
{
ConVar voice_modenable("voice_modenable", "1", FCVAR_SAVED, "Enable/disable voice in this mod.");
ConVar voice_clientdebug("voice_clientdebug", "0");

// The icon: 16 units wide, centred this far above the talking player's origin.
constexpr float SPEAKER_ICON_HALF_SIZE = 8.0f;
constexpr float SPEAKER_ICON_HEIGHT = 35.0f;
// A view looking nearly straight up or down has no usable horizontal right.
constexpr float MAX_VIEW_RIGHT_Z = 0.95f;

// Owns the object GetVoiceStatus makes; the message pointer below only borrows it, which is why
// the destructor has to clear that one.
std::unique_ptr<CVoiceStatus> g_pVoiceStatus;
// The object the message hooks hand the server's messages to.
CVoiceStatus *g_pMessageVoiceStatus = nullptr;

void VoiceClientDebug(const char *pszFormat, ...)
{
	if (!voice_clientdebug.GetInt())
		return;
	char text[512];
	va_list args;
	va_start(args, pszFormat);
	// Longer text is cut to 511 characters and the terminator. It is then printed through "%s", so
	// a percent sign in it is not taken as a format.
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	Msg("%s", text);
}

bool IsVoicePlayer(int iPlayer)
{
	return iPlayer >= 1 && iPlayer <= CVoiceStatus::MAX_VOICE_PLAYERS;
}

// Needs an index that passes IsVoicePlayer, because a shift outside 0 to 31 is undefined. Player 1
// gives 0x1, player 3 gives 0x4 and player 32 gives 0x80000000, which is why the constant is
// unsigned.
uint32_t PlayerBit(int iPlayer)
{
	return 1u << (iPlayer - 1);
}

float ClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void HookedVoiceMask(CBitReader &msg)
{
	if (g_pMessageVoiceStatus)
		g_pMessageVoiceStatus->HandleVoiceMaskMsg(msg);
}

void HookedRequestState(CBitReader &)
{
	if (g_pMessageVoiceStatus)
		g_pMessageVoiceStatus->HandleReqStateMsg();
}
} // namespace

CVoiceStatus::~CVoiceStatus()
{
	m_SpeakerIcon.Shutdown();
	// The comparison leaves the pointer alone if another object's Init has taken over the messages
	// since. Once it is null, the hooks drop what they receive.
	if (g_pMessageVoiceStatus == this)
		g_pMessageVoiceStatus = nullptr;
	// The file system Init loaded from may be gone by now (this object can outlive it).
	if (m_bBanListLoaded && g_pFileSystem)
		m_BanList.SaveState(g_pFileSystem);
	m_BanList.Term();
}

void CVoiceStatus::Init(IVoiceStatusHelper *pHelper, unsigned int nParentPanel)
{
	if (g_pFileSystem)
	{
		m_BanList.Init(g_pFileSystem);
		m_bBanListLoaded = true;
	}
	// Set before the hooks are registered, so that a message arriving through them finds its
	// object.
	g_pMessageVoiceStatus = this;
	m_SpeakerIcon.Shutdown();
	m_SpeakerIcon.Init(SPEAKER_ICON_MATERIAL, "QGUI textures");
	m_bInSquelchMode = false;
	m_pHelper = pHelper;
	m_nParentPanel = nParentPanel;
	UserMessages().HookMessage("VoiceMask", &HookedVoiceMask);
	UserMessages().HookMessage("RequestState", &HookedRequestState);
}

// The time of the last report is written by UpdateServerState, not here, so a report that returned
// early stays due and is tried again on the next frame.
void CVoiceStatus::Frame(float)
{
	const float flNow = ClientTime();
	// A clock that went back (a new level) counts as due.
	if (flNow - m_flLastUpdate > UPDATE_INTERVAL || flNow < m_flLastUpdate)
		UpdateServerState(false);
}

void CVoiceStatus::UpdateSpeakerStatus(int entindex, bool bTalking)
{
	if (!m_nParentPanel)
		return;
	VoiceClientDebug("CVoiceStatus::UpdateSpeakerStatus: ent %d talking = %d\n", entindex, bTalking ? 1 : 0);
	if (entindex == LOCAL_PLAYER_SPEAKER)
	{
		m_bTalking = bTalking;
		// This changes only the client's variable. The server hears of it when a later
		// UpdateServerState finds the variable different from m_nServerModEnable and sends
		// "VModEnable 1".
		if (bTalking && g_pEngineClient)
			g_pEngineClient->ClientCmd("voice_modenable 1");
	}
	else if (entindex == LOOPBACK_SPEAKER)
	{
		m_bLoopbackTalking = bTalking;
	}
	else if (IsVoicePlayer(entindex))
	{
		if (bTalking)
		{
			m_SpeakingPlayers |= PlayerBit(entindex);
			m_VoiceEnabledPlayers |= PlayerBit(entindex);
		}
		else
		{
			m_SpeakingPlayers &= ~PlayerBit(entindex);
		}
	}
}

void CVoiceStatus::UpdateServerState(bool bForce)
{
	if (!IsClientLevelInitialized())
	{
		VoiceClientDebug("CVoiceStatus::UpdateServerState: g_bLevelInitialized\n");
		return;
	}
	if (!g_pEngineClient)
		return;

	char command[64];
	// Reduced to 0 or 1 so that any nonzero setting compares equal to a stored 1. The stored value
	// starts at -1, so the first report sends the switch even unforced.
	const int nEnable = voice_modenable.GetInt() != 0 ? 1 : 0;
	if (bForce || nEnable != m_nServerModEnable)
	{
		m_nServerModEnable = nEnable;
		std::snprintf(command, sizeof(command), "VModEnable %d", nEnable);
		g_pEngineClient->ServerCmd(command, true);
		VoiceClientDebug("CVoiceStatus::UpdateServerState: Sending '%s'\n", command);
	}

	uint32_t banMask = 0;
	// Collects the slots that have an id now. A ban bit the server still holds for a slot without
	// one must not count as a difference, or the report would be repeated for nothing.
	uint32_t knownPlayers = 0;
	for (int iPlayer = 1; iPlayer <= MAX_VOICE_PLAYERS; ++iPlayer)
	{
		VoiceBanList::PlayerId_t id;
		if (!PlayerId(iPlayer, id))
			continue;
		knownPlayers |= PlayerBit(iPlayer);
		if (m_BanList.GetPlayerBan(id))
			banMask |= PlayerBit(iPlayer);
	}
	// The mask goes out in hexadecimal without a prefix: with players 1 and 3 blocked it is 0x1 |
	// 0x4 = 0x5, sent as "vban 5".
	std::snprintf(command, sizeof(command), "vban %x", static_cast<unsigned int>(banMask));
	// m_ServerBannedPlayers is not changed by sending; only a VoiceMask message sets it. Until the
	// server confirms the new mask that way, each due report sends the command again.
	if (bForce || banMask != (m_ServerBannedPlayers & knownPlayers))
	{
		VoiceClientDebug("CVoiceStatus::UpdateServerState: Sending '%s'\n", command);
		g_pEngineClient->ServerCmd(command, false);
	}
	else
	{
		VoiceClientDebug("CVoiceStatus::UpdateServerState: no change\n");
	}
	m_flLastUpdate = ClientTime();
}

// The id is written only on success, so callers must test the result before using it. As the ban
// list is keyed by this id and not by the index, a block follows a player who comes back in
// another slot.
bool CVoiceStatus::PlayerId(int iPlayer, VoiceBanList::PlayerId_t &id)
{
	EnginePlayerInfo_t info;
	if (!g_pEngineClient || !g_pEngineClient->GetPlayerInfo(iPlayer, info) || !info.m_szUniqueId[0])
		return false;
	id = VoiceBanList::MakePlayerId(info.m_szUniqueId);
	return true;
}

// A player without an id counts as not blocked.
bool CVoiceStatus::IsPlayerBlocked(int iPlayer) const
{
	VoiceBanList::PlayerId_t id;
	return PlayerId(iPlayer, id) && m_BanList.GetPlayerBan(id);
}

bool CVoiceStatus::IsPlayerAudible(int iPlayer) const
{
	return IsVoicePlayer(iPlayer) && (m_AudiblePlayers & PlayerBit(iPlayer)) != 0;
}

bool CVoiceStatus::IsPlayerSpeaking(int iPlayer) const
{
	return IsVoicePlayer(iPlayer) && (m_SpeakingPlayers & PlayerBit(iPlayer)) != 0;
}

// Toggles the block, but only for a player with an id whose bit is set in the server's last
// audible mask; otherwise nothing changes. The unforced update that follows sends the new ban mask
// without waiting for Frame.
void CVoiceStatus::SetPlayerBlockedState(int iPlayer)
{
	VoiceClientDebug("CVoiceStatus::SetPlayerBlockedState part 1\n");
	VoiceBanList::PlayerId_t id;
	if (!PlayerId(iPlayer, id))
		return;
	VoiceClientDebug("CVoiceStatus::SetPlayerBlockedState part 2\n");
	if (!IsPlayerAudible(iPlayer))
		return;
	const bool bBlock = !m_BanList.GetPlayerBan(id);
	VoiceClientDebug("CVoiceStatus::SetPlayerBlockedState: setting player %d ban to %d\n", iPlayer, bBlock ? 1 : 0);
	m_BanList.SetPlayerBan(id, bBlock);
	UpdateServerState(false);
}

void CVoiceStatus::StartSquelchMode()
{
	// The helper is told only when the mode really begins, whereas StopSquelchMode tells it on
	// each call.
	if (m_bInSquelchMode)
		return;
	m_bInSquelchMode = true;
	if (m_pHelper)
		m_pHelper->UpdateCursorState();
}

void CVoiceStatus::StopSquelchMode()
{
	m_bInSquelchMode = false;
	if (m_pHelper)
		m_pHelper->UpdateCursorState();
}

void CVoiceStatus::DrawSpeakerIcons()
{
	IQMaterial *pMaterial = m_SpeakerIcon;
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pMaterial || !pContext || !m_SpeakingPlayers)
		return;
	// The icon faces the view: across the view's right flattened to the ground, and upright.
	Vector right = CurrentViewRight();
	// For a unit right vector this limit leaves a horizontal length of at least about 0.31, so the
	// division by the length below cannot come near zero.
	if (std::fabs(right.z) > MAX_VIEW_RIGHT_Z)
		return;
	right.z = 0.0f;
	right *= SPEAKER_ICON_HALF_SIZE / right.Length();
	const Vector up(0.0f, 0.0f, SPEAKER_ICON_HALF_SIZE);

	const C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	pContext->Bind(pMaterial);
	for (int iPlayer = 1; iPlayer <= MAX_VOICE_PLAYERS; ++iPlayer)
	{
		if (!IsPlayerSpeaking(iPlayer))
			continue;
		C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(iPlayer);
		if (!pEntity || pEntity->IsDormant() || !pEntity->IsPlayer() || pEntity == pLocalPlayer)
			continue;
		// With a half size of 8, the icon spans 27 to 43 units above the player's origin.
		const Vector centre = pEntity->GetAbsOrigin() + Vector(0.0f, 0.0f, SPEAKER_ICON_HEIGHT);
		const struct
		{
			Vector m_vecPosition;
			float m_flU;
			float m_flV;
		} corners[4] = {
			{centre + up - right, 0.0f, 0.0f},
			{centre + up + right, 1.0f, 0.0f},
			{centre - up + right, 1.0f, 1.0f},
			{centre - up - right, 0.0f, 1.0f},
		};
		IQMesh *pMesh = pContext->GetDynamicMesh(true, pMaterial);
		if (!pMesh)
			return;
		CMeshBuilder mesh;
		mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 1);
		for (const auto &corner : corners)
		{
			mesh.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
			mesh.TexCoord2f(0, corner.m_flU, corner.m_flV);
			mesh.Position3f(corner.m_vecPosition.x, corner.m_vecPosition.y, corner.m_vecPosition.z);
			mesh.AdvanceVertex();
		}
		mesh.End();
	}
}

void CVoiceStatus::HandleVoiceMaskMsg(CBitReader &msg)
{
	// The fields must be read in the order they were sent. They go into locals first, so that a
	// short message leaves the masks and the switch as they were.
	const uint32_t audible = static_cast<uint32_t>(msg.ReadInt32());
	const uint32_t banned = static_cast<uint32_t>(msg.ReadInt32());
	const int nEnabled = static_cast<int>(msg.ReadUInt8());
	if (msg.IsOverflowed())
	{
		DevWarning("CVoiceStatus: a short VoiceMask message is ignored\n");
		return;
	}
	m_AudiblePlayers = audible;
	m_ServerBannedPlayers = banned;
	// If the server's value differs from voice_modenable, the next report sends the client's
	// setting again.
	m_nServerModEnable = nEnabled;
	VoiceClientDebug("CVoiceStatus::HandleVoiceMaskMsg\n");
	VoiceClientDebug("    - m_AudiblePlayers[%d] = %lu\n", 0, static_cast<unsigned long>(m_AudiblePlayers));
	VoiceClientDebug("    - m_ServerBannedPlayers[%d] = %lu\n", 0, static_cast<unsigned long>(m_ServerBannedPlayers));
}

void CVoiceStatus::HandleReqStateMsg()
{
	VoiceClientDebug("CVoiceStatus::HandleReqStateMsg\n");
	UpdateServerState(true);
}

// After DeleteVoiceStatus a further call makes a new object, which needs its own Init before it
// hears messages or has a ban list.
CVoiceStatus *GetVoiceStatus()
{
	if (!g_pVoiceStatus)
		g_pVoiceStatus = std::make_unique<CVoiceStatus>();
	return g_pVoiceStatus.get();
}

// Runs the destructor, which saves the ban list, so call it while the file system is still there.
void DeleteVoiceStatus()
{
	g_pVoiceStatus.reset();
}
