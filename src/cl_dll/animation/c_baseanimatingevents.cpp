// The animated entity's client animation events: the per-frame dispatch of
// the playing sequence's client events, what each event number does, and the
// muzzle flashes with their light.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clienteffects/fx/muzzleflashlight.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/clientview.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/effectdata.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiosequence.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{
// The cursor before a sequence's first frame, so events at cycle 0 fire.
constexpr float EVENT_CURSOR_START = -0.01f;
// A cycle that steps back by no more than this is jitter, not a loop.
constexpr float EVENT_BACKWARD_JITTER = 0.5f;
// Shells are ejected only within this squared distance of the view.
constexpr float SHELL_MAX_VIEW_DISTANCE_SQR = 65536.0f;
// Horizontal speed squared above which footsteps are running ones (150 units/s).
constexpr float RUN_SPEED_SQR = 22500.0f;
constexpr const char *DEFAULT_FOOTSTEP_PREFIX = "NPC_LegionS";
// The key of an entity's muzzle-flash light.
constexpr int MUZZLE_LIGHT_KEY = 0x40000000;
constexpr float MUZZLE_LIGHT_SECONDS = 0.05f;

// Events marked as named carry their side in a flag, while for plain numbered ones the number
// itself decides, from AE_FIRST_CLIENT_EVENT upwards.
bool IsClientEvent(const StudioEvent_t &event)
{
	if (event.m_nType & ANIMEVENT_BY_NAME)
		return (event.m_nType & ANIMEVENT_FOR_CLIENT) != 0;
	return event.m_nEvent >= AE_FIRST_CLIENT_EVENT;
}

// Case is ignored, so "shotgun" gives 1. An unknown word gives 0, which DispatchMuzzleEffect still
// passes on as the type.
int MuzzleFlashWeaponType(const char *pszWord)
{
	static const struct
	{
		const char *m_pszName;
		int m_nType;
	} s_Types[] = {{"LEGION", 5}, {"SMG1", 2}, {"PISTOL", 4}, {"SHOTGUN", 1}, {"357", 6}, {"RPG", 7}};
	for (const auto &type : s_Types)
	{
		if (strcasecmp(pszWord, type.m_pszName) == 0)
			return type.m_nType;
	}
	return 0;
}

// The entity the engine views from: the local player.
int CurrentViewEntity()
{
	return g_pEngineClient ? g_pEngineClient->GetLocalPlayer() : 0;
}
} // namespace

// Keeps a cursor at the cycle up to which events have fired and, on each call, fires those between
// it and the current cycle. Nothing happens while the frame time is zero, so a paused game does
// not repeat events.
void C_BaseAnimating::DoAnimationEvents()
{
	if (!g_pFrameState || g_pFrameState->m_flFrameTime == 0.0f || m_nSequence == -1)
		return;
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	if (m_hLeafRender == INVALID_CLIENT_RENDER_HANDLE && !IsViewModel())
		return;
	// Handled before the check for events, so a sequence without any still shows its flash. Only
	// inequality counts, since the counter wraps round.
	if (m_nMuzzleFlashParity != m_nSeenMuzzleFlashParity)
	{
		m_nSeenMuzzleFlashParity = m_nMuzzleFlashParity;
		ProcessMuzzleFlashEvent();
	}
	if (m_nSequence < 0 || m_nSequence >= pStudioHdr->SequenceCount() ||
		pStudioHdr->SequenceDesc(m_nSequence).m_nEvents == 0)
		return;

	float cycle = m_flCycle;
	const bool bResetEvents = m_nResetEventsParity != m_nSeenResetEventsParity;
	m_nSeenResetEventsParity = m_nResetEventsParity;
	// A new or restarted sequence fires only its events at cycle 0 on this call, whatever
	// m_flCycle says. The cursor is then left at 0, so if the cycle is already 0.3, the events up
	// to 0.3 fire on the next call and none is lost.
	if (m_nEventCursorSequence != m_nSequence || bResetEvents)
	{
		m_nEventCursorSequence = m_nSequence;
		cycle = 0.0f;
		m_flEventCursorCycle = EVENT_CURSOR_START;
	}
	if (cycle == m_flEventCursorCycle)
		return;
	if (cycle < m_flEventCursorCycle)
	{
		// The cursor stays where it is, so events are not fired twice: after 0.6, a cycle of 0.5
		// fires nothing, and firing resumes once the cycle passes 0.6.
		if (m_flEventCursorCycle - cycle <= EVENT_BACKWARD_JITTER)
			return;
		// A loop is fired in two parts. With the cursor at 0.9 and the cycle at 0.1, the events
		// above 0.9 up to 1 go first, then those from the start up to 0.1.
		FireEventsInWindow(pStudioHdr, m_flEventCursorCycle, 1.0f);
		m_flEventCursorCycle = EVENT_CURSOR_START;
	}
	FireEventsInWindow(pStudioHdr, m_flEventCursorCycle, cycle);
	m_flEventCursorCycle = cycle;
}

// The caller must have checked m_nSequence against the sequence table, because it is used as an
// index here without a test.
void C_BaseAnimating::FireEventsInWindow(StudioHeader_t *pStudioHdr, float fromCycle, float toCycle)
{
	const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(m_nSequence);
	// Resolving must come before GetResolvedEvents, whose numbers and types the loop below goes
	// by.
	ResolveSequenceEvents(sequence);
	const StudioEvent_t *pEvents = GetResolvedEvents(sequence);
	if (!pEvents)
		return;
	for (int i = 0; i < sequence.m_nEvents; ++i)
	{
		const StudioEvent_t &event = pEvents[i];
		// Open at the start and closed at the end, so an event exactly on the border of two
		// windows fires once, in the earlier one.
		if (IsClientEvent(event) && event.m_flCycle > fromCycle && event.m_flCycle <= toCycle)
			FireEvent(GetAbsOrigin(), GetAbsAngles(), event.m_nEvent, event.m_szOptions);
	}
}

// The position and angles passed in are not used; the cases read the entity's own or an
// attachment's when they need them. Numbers that match no case and no step of the 9001 range are
// ignored.
void C_BaseAnimating::FireEvent(const Vector &, const QAngle &, int event, const char *pszOptions)
{
	const char *pszText = pszOptions ? pszOptions : "";
	const int attachments = static_cast<int>(m_AttachmentPoses.size());
	switch (event)
	{
	case 14:
	case 5004:
	{
		Vector origin = GetAbsOrigin();
		QAngle angles;
		const bool bAtAttachment = attachments > 0 && GetAttachment(1, origin, angles);
		CLocalPlayerFilter filter;
		// Event 14 plays at a point even without an attachment, with the entity's own origin as
		// the starting value. Event 5004 without one leaves the position out of the call.
		if (bAtAttachment || event == 14)
			EmitSound(filter, entindex(), pszText, &origin);
		else
			EmitSound(filter, entindex(), pszText);
		return;
	}
	case 15:
		if (pszText)
			StopSound(pszText);
		return;
	case 18:
	{
		char effect[128] = {};
		int attachment = 0;
		int flags = 0;
		// The effect name and attachment are required, and the flags stay 0 when the third word is
		// absent. The width of 127 leaves room for the terminating zero.
		if (std::sscanf(pszText, "%127s %d %d", effect, &attachment, &flags) < 2)
			return;
		if (attachment == -1 || attachment > attachments)
			return;
		FireEffectAtAttachment(effect, attachment, attachment, flags);
		return;
	}
	case 19:
	case 20:
		DispatchMuzzleEffect(pszText, event == 19);
		return;
	case 5001:
	case 5011:
	case 5021:
	case 5031:
		// The tens pick the attachment, counted from 0: 5021 gives 2, which
		// FireMuzzleFlashAtAttachment reads as attachment 3. The 5003 group below works the same
		// way for third person.
		FireMuzzleFlashAtAttachment((event - 5001) / 10, pszText, true);
		return;
	case 5003:
	case 5013:
	case 5023:
	case 5033:
		FireMuzzleFlashAtAttachment((event - 5003) / 10, pszText, false);
		return;
	case 5002:
	{
		Vector origin;
		QAngle angles;
		if (attachments < 1 || !GetAttachment(1, origin, angles))
			return;
		Vector forward;
		AnglesToVectors(angles, &forward, nullptr, nullptr);
		EffectsClient().Sparks(origin, std::atoi(pszText), 1, &forward);
		return;
	}
	case 6001:
		EjectShell(pszText);
		return;
	case 6004:
	case 6005:
		FireFootstep(pszText, event == 6004);
		return;
	default:
		break;
	}
	// Ten events, one for each attachment from 1 to 10: 9031 gives k = 3 and so attachment 4,
	// while 9032 is ignored.
	if (event >= 9001 && event <= 9091 && (event - 9001) % 10 == 0)
	{
		const int k = (event - 9001) / 10;
		if (k < attachments)
			FireEffectAtAttachment(pszText, k + 1, k + 1, 0);
	}
}

void C_BaseAnimating::FireMuzzleFlashAtAttachment(int attachment, const char *pszOptions, bool bFirstPerson)
{
	Vector origin;
	QAngle angles;
	if (attachment >= static_cast<int>(m_AttachmentPoses.size()) || !GetAttachment(attachment + 1, origin, angles))
		return;
	// The player's own recipes place the flash at attachment 1 of the entity they
	// are given: a view model names itself so that it is its muzzle that flashes.
	const int nEntity = IsViewModel() ? entindex() : CurrentViewEntity();
	g_pTempEnts->MuzzleFlashAtOrigin(origin, angles, std::atoi(pszOptions), nEntity, bFirstPerson);
}

void C_BaseAnimating::EjectShell(const char *pszOptions)
{
	if (m_AttachmentPoses.empty())
		return;
	Vector viewOrigin;
	// The limit is 256 units, as 256 squared is 65536. No shell appears either when the view
	// origin is unavailable.
	if (!GetClientViewOrigin(viewOrigin) || (viewOrigin - GetAbsOrigin()).LengthSqr() >= SHELL_MAX_VIEW_DISTANCE_SQR)
		return;
	Vector origin;
	QAngle angles;
	if (m_AttachmentPoses.size() >= 2 && GetAttachment(2, origin, angles))
		g_pTempEnts->EjectBrass(origin, angles, GetAbsAngles(), std::atoi(pszOptions));
}

// Vertical speed is left out, so falling alone does not count as running. A velocity of (120, 100)
// gives 24400, above 22500, hence "NPC_LegionS.RunFootstepLeft" for a left foot with empty
// options; (90, 120) gives exactly 22500 and still walks.
std::string C_BaseAnimating::FootstepSoundName(const char *pszOptions, const Vector &velocity, bool bLeft)
{
	const char *pszPrefix = pszOptions && pszOptions[0] ? pszOptions : DEFAULT_FOOTSTEP_PREFIX;
	const bool bRunning = velocity.x * velocity.x + velocity.y * velocity.y > RUN_SPEED_SQR;
	char sound[256];
	std::snprintf(sound, sizeof(sound), bRunning ? (bLeft ? "%s.RunFootstepLeft" : "%s.RunFootstepRight")
												 : (bLeft ? "%s.FootstepLeft" : "%s.FootstepRight"),
				  pszPrefix);
	return sound;
}

void C_BaseAnimating::FireFootstep(const char *pszOptions, bool bLeft)
{
	Vector velocity;
	EstimateVelocity(velocity);
	// The temporary string lives until the end of this statement, so the pointer is valid only
	// during the call.
	C_BaseEntity::EmitSound(FootstepSoundName(pszOptions, velocity, bLeft).c_str());
}

// The pose is read from one attachment and the index stored in the effect data is given
// separately; the calls in FireEvent pass the same number for both. The normal is the attachment's
// forward direction.
void C_BaseAnimating::FireEffectAtAttachment(const char *pszEffect, int readAttachment, int writtenAttachment,
											 int flags)
{
	CEffectData data;
	GetAttachment(readAttachment, data.m_vOrigin, data.m_vAngles);
	AnglesToVectors(data.m_vAngles, &data.m_vNormal, nullptr, nullptr);
	data.m_nEntIndex = entindex();
	data.m_nAttachmentIndex = writtenAttachment;
	data.m_fFlags = flags;
	DispatchEffect(pszEffect, data);
}

// Expects a weapon type and an attachment name, and returns false without a flash when either word
// is missing or the model has no such attachment.
bool C_BaseAnimating::DispatchMuzzleEffect(const char *pszOptions, bool bFirstPerson)
{
	char type[64] = {};
	char attachmentName[64] = {};
	if (!pszOptions || std::sscanf(pszOptions, "%63s %63s", type, attachmentName) < 2)
		return false;
	const int attachment = FindAttachment(attachmentName);
	if (attachment < 1)
		return false;
	g_pTempEnts->MuzzleFlash(MuzzleFlashWeaponType(type), entindex(), attachment, bFirstPerson);
	return true;
}

// Only raises a two-bit counter, 3 going back to 0; DoAnimationEvents notices the change and makes
// the flash. Several calls between two of its runs give a single flash, and exactly four bring the
// counter back to where it was and give none.
void C_BaseAnimating::DoMuzzleFlash()
{
	m_nMuzzleFlashParity = static_cast<uint8_t>((m_nMuzzleFlashParity + 1) & 3);
}

void C_BaseAnimating::ProcessMuzzleFlashEvent()
{
	if (!muzzleflash_light.GetBool() || m_AttachmentPoses.empty() || !g_pEngineEffects)
		return;
	Vector origin;
	QAngle angles;
	GetAttachment(1, origin, angles);
	const int radius = g_pEngineRandom ? g_pEngineRandom->RandomInt(32, 64) : 32;
	// The entity index is added so that each entity has its own key: entity 5 uses 0x40000005. The
	// radius is random from 32 to 64, or 32 without a random source.
	g_pEngineEffects->AllocDynamicLight(MUZZLE_LIGHT_KEY + entindex(), origin, static_cast<float>(radius),
										MUZZLE_LIGHT_SECONDS);
}
