/*
 * Implements the beam entity: its creation, the attachment of its ends, its damage and the choice
 * of who is sent it. BeamCreate and CreatePredicted run Setup for the defaults, after which an
 * Attach method sets the type, the number of ends and the ends themselves. The beam type decides
 * whether an end is read from a stored position or from an attached entity, and UpdateBounds
 * builds the collision box from the result. Damage grows with the time since m_flFireTime, which
 * ApplyTraceDamage moves forward at each call.
 */
#include "dlls/effects/beams/beam.h"

#include "dlls/effects/effectsserver.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/network/transmitanswers.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "game_shared/multidamage.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

ENTITY_FACTORY(beam, CBeam);
ENTITY_FACTORY(info_target, CPointEntity);

DATADESC_BEGIN(CBeam)
	DATADESC_MEMBER(m_flFrameRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFireTime, FIELD_TIME),
	DATADESC_KEY(m_flDamage, FIELD_FLOAT, "damage"),
	DATADESC_MEMBER(m_nNumBeamEnts, FIELD_INTEGER),
	DATADESC_MEMBER(m_nHaloIndex, FIELD_MODELINDEX),
	DATADESC_MEMBER(m_nBeamType, FIELD_INTEGER),
	DATADESC_MEMBER(m_nBeamFlags, FIELD_INTEGER),
	DATADESC_ARRAY(m_hAttachEntity, FIELD_EHANDLE, CBeam::MAX_BEAM_ENTS),
	DATADESC_ARRAY(m_nAttachIndex, FIELD_INTEGER, CBeam::MAX_BEAM_ENTS),
	DATADESC_MEMBER(m_fWidth, FIELD_FLOAT),
	DATADESC_MEMBER(m_fEndWidth, FIELD_FLOAT),
	DATADESC_MEMBER(m_fFadeLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_fHaloScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_fAmplitude, FIELD_FLOAT),
	DATADESC_MEMBER(m_fStartFrame, FIELD_FLOAT),
	DATADESC_INPUT_MEMBER(m_fSpeed, FIELD_FLOAT, "ScrollSpeed"),
	DATADESC_MEMBER(m_flFrame, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecEndPos, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_hEndEntity, FIELD_EHANDLE),
	DATADESC_KEY(m_nDissolveType, FIELD_INTEGER, "dissolvetype"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Width", InputWidth),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Noise", InputNoise),
DATADESC_END(CBeam)

namespace
{
// The predictable id goes only to the player who owns and predicted the beam.
const void *SendProxy_SendPredictableBeamId(const SendProp *, const void *pStruct, const void *pData,
											CSendProxyRecipients *pRecipients)
{
	// DT_Beam includes this table at offset 0, so pStruct is the beam itself.
	const auto *pBeam = static_cast<const CBeam *>(pStruct);
	const PredictionKey &key = pBeam->GetPredictableID();
	const CBaseEntity *pOwner = pBeam->GetOwnerEntity();
	// Player numbers start at 0 and player entity indices at 1: an owner with index 3 matches a
	// key of player number 2. An unset key, an owner who is no player or another player's key ends
	// here with no recipient chosen.
	if (!key.IsSet() || !pOwner || !pOwner->IsPlayer() || key.PlayerNumber() != pOwner->entindex() - 1)
		return nullptr;
	pRecipients->SetOnly(key.PlayerNumber());
	return pData;
}
} // namespace

// CBeam has virtual functions, so offsetof on it draws a warning from GCC, which is silenced for
// the send tables only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BeamPredictableId)
	SendPropPredictionKey("m_PredictableID", offsetof(CBaseEntity, m_PredictableID), sizeof(PredictionKey)),
	SendPropBool("m_bIsPlayerSimulated", offsetof(CBaseEntity, m_bIsPlayerSimulated), sizeof(bool)),
SEND_TABLE_END(DT_BeamPredictableId);

// Bit counts and ranges limit what a client can receive: 3 unsigned bits hold beam types 0 to 7, 5
// bits hold a count of at most 31, and 19 bits over the origin's 32768 units give steps of about
// 0.0625. A larger value needs a wider field here.
SEND_TABLE_BEGIN(DT_Beam)
	MakeSendPropInt("m_nBeamType", offsetof(CBeam, m_nBeamType), sizeof(int), 3, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nBeamFlags", offsetof(CBeam, m_nBeamFlags), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nNumBeamEnts", offsetof(CBeam, m_nNumBeamEnts), sizeof(int), 5, SENDFLAG_UNSIGNED),
	SendPropEHandle("m_hAttachEntity", offsetof(CBeam, m_hAttachEntity), SENDFLAG_UNSIGNED),
	MakeSendPropArray(CBeam::MAX_BEAM_ENTS, sizeof(EHANDLE), "m_hAttachEntity"),
	MakeSendPropInt("m_nAttachIndex", offsetof(CBeam, m_nAttachIndex), sizeof(int), 5, SENDFLAG_UNSIGNED),
	MakeSendPropArray(CBeam::MAX_BEAM_ENTS, sizeof(int), "m_nAttachIndex"),
	MakeSendPropInt("m_nHaloIndex", offsetof(CBeam, m_nHaloIndex), sizeof(int), 16, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_fHaloScale", offsetof(CBeam, m_fHaloScale), sizeof(float)),
	MakeSendPropFloat("m_fWidth", offsetof(CBeam, m_fWidth), sizeof(float), 10, SENDFLAG_ROUNDUP, 0.0f,
					  CBeam::MAX_BEAM_WIDTH),
	MakeSendPropFloat("m_fEndWidth", offsetof(CBeam, m_fEndWidth), sizeof(float), 10, SENDFLAG_ROUNDUP, 0.0f,
					  CBeam::MAX_BEAM_WIDTH),
	SendPropFloatNoScale("m_fFadeLength", offsetof(CBeam, m_fFadeLength), sizeof(float)),
	MakeSendPropFloat("m_fAmplitude", offsetof(CBeam, m_fAmplitude), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f,
					  CBeam::MAX_BEAM_NOISE),
	MakeSendPropFloat("m_fStartFrame", offsetof(CBeam, m_fStartFrame), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f,
					  256.0f),
	MakeSendPropFloat("m_fSpeed", offsetof(CBeam, m_fSpeed), sizeof(float), 8, SENDFLAG_NOSCALE, 0.0f, 100.0f),
	MakeSendPropInt("m_nRenderFX", offsetof(CBeam, m_nRenderFX), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nRenderMode", offsetof(CBeam, m_nRenderMode), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flFrameRate", offsetof(CBeam, m_flFrameRate), sizeof(float), 10, SENDFLAG_ROUNDUP, -25.0f,
					  25.0f),
	MakeSendPropFloat("m_flFrame", offsetof(CBeam, m_flFrame), sizeof(float), 20, SENDFLAG_ROUNDDOWN, 0.0f,
					  256.0f),
	MakeSendPropInt("m_clrRender", offsetof(CBeam, m_clrRender), sizeof(Color), 32, SENDFLAG_UNSIGNED,
					NetProxy_ColorPacked),
	MakeSendPropVector("m_vecEndPos", offsetof(CBeam, m_vecEndPos), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropInt("m_nModelIndex", offsetof(CBeam, m_nModelIndex), sizeof(int), 11),
	MakeSendPropVector("m_vecOrigin", offsetof(CBeam, m_vecOrigin), sizeof(Vector), 19, 0, -16384.0f, 16384.0f),
	SendPropEHandle("moveparent", offsetof(CBeam, m_hMoveParent), SENDFLAG_UNSIGNED),
	MakeSendPropDataTable("beampredictable_id", 0, &DT_BeamPredictableId, SendProxy_SendPredictableBeamId),
SEND_TABLE_END(DT_Beam);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBeam, DT_Beam)

bool IsStaticPointTarget(CBaseEntity *pEntity)
{
	// A parented entity can move with its parent, so it is not static whatever its class. An
	// unparented one without a model counts as a point, while one with a model has to be of a
	// class listed below.
	if (pEntity->GetMoveParent())
		return false;
	if (pEntity->GetModelName() == STRING_NONE)
		return true;
	return pEntity->ClassMatches("info_target") || pEntity->ClassMatches("info_landmark") ||
		   pEntity->ClassMatches("path_corner");
}

CBeam::CBeam()
{
	// 0 is a dissolve type of its own in DamageType, so "no dissolve" needs a negative start
	// value.
	m_nDissolveType = -1;
}

CBeam *CBeam::BeamCreate(const char *pszSpriteName, float flWidth)
{
	CBaseEntity *pEntity = CreateEntityByName("beam");
	auto *pBeam = dynamic_cast<CBeam *>(pEntity);
	if (!pBeam)
	{
		Warning("classname %s used to create wrong class type\n", "beam");
		// An entity of another class is removed here, as the caller gets null and could not free
		// it.
		if (pEntity)
			UTIL_Remove(pEntity);
		return nullptr;
	}
	pBeam->Setup(pszSpriteName, flWidth);
	return pBeam;
}

CBeam *CBeam::CreatePredicted(const char *pszModule, int line, bool, const char *pszSpriteName, float flWidth,
							  CBaseEntity *pOwner)
{
	auto *pBeam = dynamic_cast<CBeam *>(CreateForPrediction("beam", pszModule, line));
	if (!pBeam)
		return nullptr;
	pBeam->Setup(pszSpriteName, flWidth);
	// SendProxy_SendPredictableBeamId compares the prediction key with this owner, so the id is
	// sent only when the owner is the predicting player.
	pBeam->SetOwnerEntity(pOwner);
	return pBeam;
}

// Resets the look of the beam and clears its attachments, so it has to run before an Attach
// method, not after. A null or empty sprite name gives no model name and model index 0.
void CBeam::Setup(const char *pszSpriteName, float flWidth)
{
	SetRenderColorRGB(255, 255, 255);
	SetBrightness(255);
	SetNoise(0.0f);
	SetStartFrame(0.0f);
	SetScrollRate(0);
	m_ModelName = pszSpriteName && pszSpriteName[0] ? AllocPooledString(pszSpriteName) : STRING_NONE;
	UpdateTransmitState();
	SetNetworked(m_nRenderMode, RENDER_TRANS_TEXTURE);
	SetModelIndex(pszSpriteName && pszSpriteName[0] ? PrecacheModel(pszSpriteName) : 0);
	SetWidth(flWidth);
	SetEndWidth(flWidth);
	SetFadeLength(0.0f);
	// Every slot is cleared, not just those in use, because SetTransmit goes through the whole
	// array whatever m_nNumBeamEnts says.
	for (int slot = 0; slot < MAX_BEAM_ENTS; ++slot)
	{
		SetNetworked(m_hAttachEntity[slot], nullptr);
		SetNetworked(m_nAttachIndex[slot], 0);
	}
	SetHaloTexture(0);
	SetHaloScale(10.0f);
	SetType(BEAM_POINTS);
	SetBeamFlags(0);
}

void CBeam::Spawn()
{
	SetMoveType(MOVETYPE_NONE);
	SetSolid(SOLIDTYPE_NONE);
	SetNetworked(m_nRenderMode, RENDER_TRANS_TEXTURE);
	AddEffects(EF_CASTS_NO_SHADOW | EF_TAKES_NO_SHADOW);
	Precache();
}

void CBeam::Precache()
{
	// The start slot is filled again from the owner, which SetStartEntity keeps equal to the start
	// entity, and the end slot from m_hEndEntity. A null handle leaves its slot as it is.
	if (CBaseEntity *pOwner = GetOwnerEntity())
		SetStartEntity(pOwner);
	if (CBaseEntity *pEnd = m_hEndEntity.Get())
		SetEndEntity(pEnd);
}

void CBeam::SetModel(const char *pszModelName)
{
	// An index of -1 stands for a missing service, an empty name or an unknown model, and skips
	// the sprite check.
	const int index = g_pModelInfo && pszModelName && pszModelName[0] ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
	const modeldata_t *pModel = index >= 0 ? g_pModelInfo->GetModel(index) : nullptr;
	// A model of another kind is only reported; it is still set below.
	if (pModel && g_pModelInfo->GetModelType(pModel) != MODELKIND_SPRITE)
		Msg("Setting CBeam to non-sprite model %s\n", pszModelName);
	UTIL_SetModel(this, pszModelName ? pszModelName : "");
}

int CBeam::ObjectCaps()
{
	// The level-crossing capability is removed from every beam, while only temporary beams are
	// kept out of saves as well.
	const int caps = BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
	return HasSpawnFlags(kBeamFlagTemporary) ? caps | FCAP_NOT_SAVED : caps;
}

int CBeam::ShouldTransmit(const CTransmitSelection &info)
{
	// The hidden test comes first, so a hidden beam is not sent even when its parent is. A visible
	// parented beam takes its parent's answer.
	if (IsEffectActive(EF_HIDDEN))
		return EDICTSTATE_DONTSEND;
	if (CBaseEntity *pParent = GetMoveParent())
		return TransmitAnswerOf(*pParent, info);
	return BaseClass::ShouldTransmit(info);
}

int CBeam::UpdateTransmitState()
{
	// The answer for a parented beam is the parent's and is worked out for each selection in
	// ShouldTransmit, so the base class's choice is not used here.
	if (GetMoveParent())
		return SetTransmitState(0);
	return BaseClass::UpdateTransmitState();
}

void CBeam::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// A beam that is already marked stops here, which also ends the recursion when an attached
	// entity leads back to this beam.
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	// Clients get handles to the attached entities, so those entities are sent along with the
	// beam.
	for (const EHANDLE &hAttached : m_hAttachEntity)
	{
		if (CBaseEntity *pAttached = hAttached.Get())
			pAttached->SetTransmit(info, bAlways);
	}
}

Vector CBeam::WorldSpaceCenter() const
{
	return (GetAbsStartPos() + GetAbsEndPos()) * 0.5f;
}

int CBeam::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	const Vector &origin = GetAbsOrigin();
	snprintf(text, sizeof(text), "start: (%.2f,%.2f,%.2f)", origin.x, origin.y, origin.z);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	// The end is printed as stored: relative to the parent for a parented beam, and a direction
	// for a hose.
	snprintf(text, sizeof(text), "end  : (%.2f,%.2f,%.2f)", m_vecEndPos.x, m_vecEndPos.y, m_vecEndPos.z);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}

void CBeam::AttachPoints(const Vector &start, const Vector &end)
{
	SetType(BEAM_POINTS);
	SetNetworked(m_nNumBeamEnts, 2);
	// Both points are stored as given, without the conversion that SetAbsStartPos and SetAbsEndPos
	// do, so for a parented beam they are relative to the parent.
	SetLocalOrigin(start);
	SetNetworked(m_vecEndPos, end);
	SetStartAttachment(0);
	SetNetworked(m_nAttachIndex[1], 0);
	UpdateBounds();
}

void CBeam::AttachHose(const Vector &start, const Vector &direction)
{
	SetType(BEAM_HOSE);
	SetNetworked(m_nNumBeamEnts, 2);
	SetLocalOrigin(start);
	// A hose keeps its direction in the field that holds the end point of a point beam.
	SetNetworked(m_vecEndPos, direction);
	SetStartAttachment(0);
	SetNetworked(m_nAttachIndex[1], 0);
	UpdateBounds();
}

void CBeam::AttachPointToEntity(const Vector &start, CBaseEntity *pEnd)
{
	SetType(BEAM_ENTPOINT);
	// The count has to be set before SetEndEntity, which writes the last slot in use. With 2 the
	// end goes to slot 1; a count still at 0 would be clamped to 1 and the end would land in slot
	// 0, the start's place.
	SetNetworked(m_nNumBeamEnts, 2);
	SetLocalOrigin(start);
	SetEndEntity(pEnd);
	SetStartAttachment(0);
	SetNetworked(m_nAttachIndex[1], 0);
	UpdateBounds();
}

void CBeam::AttachEntities(CBaseEntity *pStart, CBaseEntity *pEnd)
{
	SetType(BEAM_ENTS);
	SetNetworked(m_nNumBeamEnts, 2);
	// This also makes the start entity the owner of the beam.
	SetStartEntity(pStart);
	SetEndEntity(pEnd);
	SetStartAttachment(0);
	SetNetworked(m_nAttachIndex[1], 0);
	UpdateBounds();
}

void CBeam::AttachLaser(CBaseEntity *pStart, CBaseEntity *pEnd)
{
	AttachEntities(pStart, pEnd);
	// Set after AttachEntities, which would otherwise overwrite it with BEAM_ENTS.
	SetType(BEAM_LASER);
}

void CBeam::AttachSpline(int count, CBaseEntity **ppEntities, const int *pAttachments)
{
	// Too few entities only bring a warning and the beam is still set up with what was given. Too
	// many are cut to MAX_BEAM_ENTS, and a negative count becomes 0, so the loop writes nothing.
	if (count < 2)
		Warning("ERROR: Min of 2 ents required for spline beam.\n");
	if (count > MAX_BEAM_ENTS)
	{
		Warning("ERROR: Max of %i ents allowed for spline beam.\n", MAX_BEAM_ENTS);
		count = MAX_BEAM_ENTS;
	}
	count = std::max(count, 0);
	SetType(BEAM_SPLINE);
	for (int slot = 0; slot < count; ++slot)
	{
		SetNetworked(m_hAttachEntity[slot], ppEntities[slot]);
		SetNetworked(m_nAttachIndex[slot], pAttachments[slot]);
	}
	// Slots from the count upwards keep their earlier contents, so the count is what tells how
	// many belong to the spline.
	SetNetworked(m_nNumBeamEnts, count);
	UpdateBounds();
}

void CBeam::SetStartEntity(CBaseEntity *pEntity)
{
	SetNetworked(m_hAttachEntity[0], pEntity);
	// The owner doubles as a record of the start entity, from which Precache fills slot 0 again.
	SetOwnerEntity(pEntity);
	UpdateBounds();
}

void CBeam::SetEndEntity(CBaseEntity *pEntity)
{
	// The count is clamped before the step back, as a restored one may be any int.
	const int slot = std::clamp(m_nNumBeamEnts, 1, MAX_BEAM_ENTS) - 1;
	SetNetworked(m_hAttachEntity[slot], pEntity);
	// The end entity is kept outside the array too, because GetAbsEndPos and Precache read it
	// without knowing the slot.
	m_hEndEntity = pEntity;
	UpdateBounds();
}

void CBeam::SetAbsStartPos(const Vector &position)
{
	// Without a parent, world and local positions are the same. With an unrotated parent at
	// (100,0,0), the world position (130,0,0) is stored as (30,0,0). The bounds are not recomputed
	// here; UpdateBounds does that after the ends have moved.
	if (!GetMoveParent())
	{
		SetLocalOrigin(position);
		return;
	}
	Matrix3x4 parentToWorld;
	Vector local;
	InverseTransformPoint(position, GetParentToWorldTransform(parentToWorld), local);
	SetLocalOrigin(local);
}

void CBeam::SetAbsEndPos(const Vector &position)
{
	if (!GetMoveParent())
	{
		SetNetworked(m_vecEndPos, position);
		return;
	}
	Matrix3x4 parentToWorld;
	Vector local;
	InverseTransformPoint(position, GetParentToWorldTransform(parentToWorld), local);
	// m_vecEndPos is held in the parent's space, so the end moves with the parent; GetAbsEndPos
	// turns it back into a world position.
	SetNetworked(m_vecEndPos, local);
}

Vector CBeam::GetAbsStartPos() const
{
	// Only BEAM_ENTS takes its start from the attached entity. When that entity is gone, and for
	// the other types, the beam's own origin is the start.
	if (m_nBeamType == BEAM_ENTS)
	{
		if (CBaseEntity *pStart = m_hAttachEntity[0].Get())
			return pStart->GetAbsOrigin();
	}
	return GetAbsOrigin();
}

Vector CBeam::GetAbsEndPos() const
{
	// Types other than points and hose follow the end entity; once it is gone they fall back to
	// the stored end position.
	if (m_nBeamType != BEAM_POINTS && m_nBeamType != BEAM_HOSE)
	{
		if (CBaseEntity *pEnd = m_hEndEntity.Get())
			return pEnd->GetAbsOrigin();
	}
	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
		return m_vecEndPos;
	Vector world;
	// The reverse of SetAbsEndPos: with the unrotated parent at (100,0,0), a stored (30,0,0) gives
	// (130,0,0).
	TransformPoint(m_vecEndPos, pParent->EntityToWorldTransform(), world);
	return world;
}

void CBeam::SetWidth(float flWidth)
{
	SetNetworked(m_fWidth, flWidth);
}

void CBeam::SetEndWidth(float flWidth)
{
	SetNetworked(m_fEndWidth, flWidth);
}

void CBeam::SetNoise(float flAmplitude)
{
	SetNetworked(m_fAmplitude, flAmplitude);
}

void CBeam::SetFadeLength(float flLength)
{
	SetNetworked(m_fFadeLength, flLength);
}

void CBeam::SetStartFrame(float flFrame)
{
	SetNetworked(m_fStartFrame, flFrame);
}

void CBeam::SetScrollRate(int speed)
{
	SetNetworked(m_fSpeed, static_cast<float>(speed));
}

void CBeam::SetType(int type)
{
	SetNetworked(m_nBeamType, type);
}

void CBeam::SetBeamFlags(int flags)
{
	SetNetworked(m_nBeamFlags, flags);
}

void CBeam::AddBeamFlags(int flags)
{
	// Flags already set are kept. Only the low 16 bits reach clients, by the width of m_nBeamFlags
	// in DT_Beam.
	SetNetworked(m_nBeamFlags, m_nBeamFlags | flags);
}

void CBeam::SetBrightness(int brightness)
{
	// Brightness has no field of its own: it is the alpha of the render colour and travels to
	// clients inside m_clrRender.
	SetRenderAlpha(brightness);
}

void CBeam::SetStartAttachment(int attachment)
{
	SetNetworked(m_nAttachIndex[0], attachment);
}

void CBeam::SetHaloTexture(int modelIndex)
{
	SetNetworked(m_nHaloIndex, modelIndex);
}

void CBeam::SetHaloScale(float flScale)
{
	SetNetworked(m_fHaloScale, flScale);
}

void CBeam::UpdateBounds()
{
	const Vector start = GetAbsStartPos();
	const Vector end = GetAbsEndPos();
	// The ends may lie in any order, so the smaller and larger value are taken for each axis, then
	// made relative to the origin. With the start and origin at (10,0,0) and the end at (0,20,0),
	// the box runs from (-10,0,0) to (0,20,0). The beam's width is not added.
	const Vector mins(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z));
	const Vector maxs(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z));
	const Vector &origin = GetAbsOrigin();
	SetCollisionBounds(mins - origin, maxs - origin);
}

void CBeam::EmitEndSparks(const Vector &start, const Vector &end)
{
	if (!g_pEffects)
		return;
	// The two flags are independent, so a beam may spark at one end, at both or at neither.
	if (HasSpawnFlags(kBeamFlagSparkStart))
		g_pEffects->Sparks(start, 1, 1, nullptr);
	if (HasSpawnFlags(kBeamFlagSparkEnd))
		g_pEffects->Sparks(end, 1, 1, nullptr);
}

int CBeam::DamageType() const
{
	// 0 and the positive dissolve types give two different damage types; a negative one, such as
	// the constructor's -1, gives plain energy damage.
	if (m_nDissolveType == 0)
		return DMG_BEAM_DISSOLVE;
	return m_nDissolveType > 0 ? DMG_BEAM_DISSOLVE_SHOCK : DMG_BEAM_ENERGY;
}

void CBeam::ApplyTraceDamage(traceresult_t &trace)
{
	UpdateBounds();
	CBaseEntity *pHit = trace.m_pEntity;
	// A fraction of 1 means that the trace ran its full length without a hit.
	if (trace.m_flFraction < 1.0f && pHit)
	{
		// Damage gathered earlier is cleared first, so that the flush below applies only what this
		// trace attack adds.
		ClearMultiDamage();
		Vector direction = trace.m_vecEndPos - GetAbsOrigin();
		VectorNormalize(direction);
		// m_flDamage is a rate per second: at 50, a call 0.1 seconds after the last one deals 5.
		CTakeDamageInfo info(this, this, (CurrentTime() - m_flFireTime) * m_flDamage, DamageType());
		CalculateExplosiveDamageForce(&info, direction, trace.m_vecEndPos, 1.0f);
		pHit->DispatchTraceAttack(info, direction, &trace);
		FlushMultiDamage();
		if (HasSpawnFlags(kBeamFlagDecals) && pHit->IsBSPModel())
			UTIL_DecalTrace(&trace, "BigShot");
	}
	// The time moves on even when nothing was hit, so an entity that enters the beam later does
	// not take damage for the time before.
	m_flFireTime = CurrentTime();
}

void CBeam::ApplyInstantDamage(traceresult_t &trace, float flDamage)
{
	m_flDamage = flDamage;
	// Setting the fire time one second back makes the time factor 1, so a flDamage of 40 deals 40.
	// The value stays in m_flDamage afterwards.
	m_flFireTime = CurrentTime() - 1.0f;
	ApplyTraceDamage(trace);
}

CBaseEntity *CBeam::PickRandomNamed(string_t name)
{
	CBaseEntity *pChosen = nullptr;
	int matches = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(name)); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(name)))
	{
		// The nth match replaces the choice with a chance of 1 in n, which gives equal odds in one
		// pass without counting first. With three matches the first is kept with 1/2 times 2/3,
		// which is 1/3. The first match is always taken, so null comes back only when no entity
		// has the name.
		if (EngineRandomInt(0, matches) == 0)
			pChosen = pEntity;
		++matches;
	}
	return pChosen;
}

void CBeam::InputWidth(inputparams_t &params)
{
	// Both ends get the same width, so this input also removes any taper.
	SetWidth(params.value.Float());
	SetEndWidth(params.value.Float());
}

void CBeam::InputNoise(inputparams_t &params)
{
	SetNoise(params.value.Float());
}
