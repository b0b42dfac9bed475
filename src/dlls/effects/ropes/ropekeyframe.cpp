#include "dlls/effects/ropes/ropekeyframe.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/gameinterface/messagewriters.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/ropes/hangrope.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

ENTITY_FACTORY(keyframe_rope, CRopeKeyframe);
ENTITY_FACTORY(move_rope, CRopeKeyframe);

DATADESC_BEGIN(CRopeKeyframe)
	DATADESC_MEMBER(m_RopeFlags, FIELD_INTEGER),
	DATADESC_KEY(m_iNextLinkName, FIELD_STRING, "NextKey"),
	DATADESC_KEY(m_Slack, FIELD_INTEGER, "Slack"),
	DATADESC_KEY(m_Width, FIELD_FLOAT, "Width"),
	DATADESC_KEY(m_TextureScale, FIELD_FLOAT, "TextureScale"),
	DATADESC_MEMBER(m_nSegments, FIELD_INTEGER),
	DATADESC_MEMBER(m_strRopeMaterialModel, FIELD_STRING),
	DATADESC_MEMBER(m_iRopeMaterialModel, FIELD_MODELINDEX),
	DATADESC_KEY(m_Subdiv, FIELD_INTEGER, "Subdiv"),
	DATADESC_MEMBER(m_RopeLength, FIELD_INTEGER),
	DATADESC_MEMBER(m_fLockedPoints, FIELD_INTEGER),
	DATADESC_MEMBER(m_bCreatedFromMapFile, FIELD_BOOLEAN),
	DATADESC_KEY(m_flScrollSpeed, FIELD_FLOAT, "ScrollSpeed"),
	DATADESC_MEMBER(m_bStartPointValid, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bEndPointValid, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hStartPoint, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hEndPoint, FIELD_EHANDLE),
	DATADESC_MEMBER(m_iStartAttachment, FIELD_SHORT),
	DATADESC_MEMBER(m_iEndAttachment, FIELD_SHORT),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetScrollSpeed", InputSetScrollSpeed),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetForce", InputSetForce),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Break", InputBreak),
DATADESC_END(CRopeKeyframe)

namespace
{
constexpr int ROPE_ATTACHMENT_BITS = 5;
constexpr int ROPE_SLACK_BITS = 12;
constexpr int ROPE_LENGTH_BITS = 15;
constexpr int ROPE_LOCK_BITS = 4;
constexpr int ROPE_FLAG_BITS = 9;
constexpr int ROPE_SEGMENT_BITS = 4;
constexpr int ROPE_MATERIAL_BITS = 16;
constexpr int ROPE_SUBDIV_BITS = 4;
constexpr int ROPE_TEXTURE_SCALE_BITS = 10;
constexpr int ROPE_PARENT_ATTACHMENT_BITS = 6;

// The whole units between two points, held to the int range (points far out
// of the world give no overflowing conversion).
int WholeDistance(const Vector &from, const Vector &to)
{
	return FloatToIntTruncated(from.DistTo(to));
}

// The slack added to a length, held to the int range.
int SlackedLength(int slack, int length)
{
	return static_cast<int>(std::clamp<int64_t>(int64_t{slack} + length, INT_MIN, INT_MAX));
}

// "Type": 0 a fine rope, 1 a coarser one, anything else the coarsest.
int RopeSegmentsForType(int type)
{
	switch (type)
	{
	case 0:
		return 10;
	case 1:
		return 4;
	default:
		return 2;
	}
}

const char *RopeShaderMaterial(int shader)
{
	switch (shader)
	{
	case 0:
		return "cable/cable.qmt";
	case 1:
		return "cable/rope.qmt";
	default:
		return "cable/chain.qmt";
	}
}

bool RopeKeyIsOne(const char *pszValue)
{
	return std::atoi(pszValue) == 1;
}

int ClampRopeSegments(int segments)
{
	return std::clamp(segments, CRopeKeyframe::MIN_SEGMENTS, CRopeKeyframe::MAX_SEGMENTS);
}
} // namespace

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_RopeKeyframe)
	SendPropEHandle("m_hStartPoint", offsetof(CRopeKeyframe, m_hStartPoint)),
	SendPropEHandle("m_hEndPoint", offsetof(CRopeKeyframe, m_hEndPoint)),
	MakeSendPropInt("m_iStartAttachment", offsetof(CRopeKeyframe, m_iStartAttachment), sizeof(short),
					ROPE_ATTACHMENT_BITS),
	MakeSendPropInt("m_iEndAttachment", offsetof(CRopeKeyframe, m_iEndAttachment), sizeof(short),
					ROPE_ATTACHMENT_BITS),
	MakeSendPropInt("m_Slack", offsetof(CRopeKeyframe, m_Slack), sizeof(int), ROPE_SLACK_BITS),
	MakeSendPropInt("m_RopeLength", offsetof(CRopeKeyframe, m_RopeLength), sizeof(int), ROPE_LENGTH_BITS),
	SendPropUnsignedInt("m_fLockedPoints", offsetof(CRopeKeyframe, m_fLockedPoints), sizeof(int), ROPE_LOCK_BITS),
	SendPropUnsignedInt("m_RopeFlags", offsetof(CRopeKeyframe, m_RopeFlags), sizeof(int), ROPE_FLAG_BITS),
	SendPropUnsignedInt("m_nSegments", offsetof(CRopeKeyframe, m_nSegments), sizeof(int), ROPE_SEGMENT_BITS),
	SendPropUnsignedInt("m_iRopeMaterialModel", offsetof(CRopeKeyframe, m_iRopeMaterialModel), sizeof(int),
						ROPE_MATERIAL_BITS),
	SendPropUnsignedInt("m_Subdiv", offsetof(CRopeKeyframe, m_Subdiv), sizeof(int), ROPE_SUBDIV_BITS),
	MakeSendPropFloat("m_TextureScale", offsetof(CRopeKeyframe, m_TextureScale), sizeof(float),
					  ROPE_TEXTURE_SCALE_BITS, 0, 0.1f, 10.0f),
	MakeSendPropFloat("m_Width", offsetof(CRopeKeyframe, m_Width), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flScrollSpeed", offsetof(CRopeKeyframe, m_flScrollSpeed), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropVector("m_vecOrigin", offsetof(CRopeKeyframe, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	SendPropEHandle("moveparent", offsetof(CRopeKeyframe, m_hMoveParent)),
	SendPropUnsignedInt("m_iParentAttachment", offsetof(CRopeKeyframe, m_iParentAttachment), sizeof(uint8_t),
						ROPE_PARENT_ATTACHMENT_BITS),
SEND_TABLE_END(DT_RopeKeyframe);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CRopeKeyframe, DT_RopeKeyframe)

CRopeKeyframe::CRopeKeyframe()
{
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
	SetTakeDamage(DAMAGEMODE_FULL);
}

bool CRopeKeyframe::KeyValue(const char *pszKeyName, const char *pszValue)
{
	bool bHandled = true;
	if (!Q_stricmp(pszKeyName, "Breakable"))
	{
		if (RopeKeyIsOne(pszValue))
			m_RopeFlags |= ROPE_BREAKABLE;
	}
	else if (!Q_stricmp(pszKeyName, "Collide"))
	{
		if (RopeKeyIsOne(pszValue))
			m_RopeFlags |= ROPE_COLLIDE;
	}
	else if (!Q_stricmp(pszKeyName, "Barbed"))
	{
		if (RopeKeyIsOne(pszValue))
			m_RopeFlags |= ROPE_BARBED;
	}
	else if (!Q_stricmp(pszKeyName, "Dangling"))
	{
		if (RopeKeyIsOne(pszValue))
			m_fLockedPoints &= ~ROPE_LOCK_END;
		return true;
	}
	else if (!Q_stricmp(pszKeyName, "Type"))
	{
		m_nSegments = RopeSegmentsForType(std::atoi(pszValue));
	}
	else if (!Q_stricmp(pszKeyName, "RopeShader"))
	{
		m_iRopeMaterialModel = PrecacheModel(RopeShaderMaterial(std::atoi(pszValue)));
	}
	else if (!Q_stricmp(pszKeyName, "RopeMaterial"))
	{
		if (Q_stristr(pszValue, ".qmt"))
			SetMaterial(pszValue);
		else
			SetMaterial((std::string(pszValue) + ".qmt").c_str());
	}
	else
	{
		bHandled = false;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue) || bHandled;
}

void CRopeKeyframe::Activate()
{
	BaseClass::Activate();
	if (!m_bCreatedFromMapFile)
		return;

	if (m_iRopeMaterialModel == -1)
		SetMaterial(DEFAULT_MATERIAL);

	CBaseEntity *pNext =
		m_iNextLinkName != STRING_NONE ? gEntList.FindEntityByName(nullptr, STRING(m_iNextLinkName)) : nullptr;
	if (pNext && pNext->edict())
	{
		SetEndPoint(pNext);
		if (HasSpawnFlags(SF_ROPE_RESIZE))
			m_RopeFlags |= ROPE_RESIZE;
	}
	else if (m_fLockedPoints & ROPE_LOCK_END)
	{
		// Nothing holds the end: the rope would only fall, so it stays as drawn.
		m_RopeFlags &= ~ROPE_SIMULATE;
	}

	SetStartPoint(this);
	EndpointsChanged();
	Init();
}

void CRopeKeyframe::Precache()
{
	if (m_strRopeMaterialModel != STRING_NONE)
		m_iRopeMaterialModel = PrecacheModel(STRING(m_strRopeMaterialModel));
}

int CRopeKeyframe::ObjectCaps()
{
	return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
}

int CRopeKeyframe::OnTakeDamage(const CTakeDamageInfo &)
{
	if (m_RopeFlags & ROPE_BREAKABLE)
		Break();
	return 0;
}

int CRopeKeyframe::UpdateTransmitState()
{
	return SetTransmitState(0);
}

int CRopeKeyframe::ShouldTransmit(const CTransmitSelection &)
{
	return EDICTSTATE_ALWAYS;
}

void CRopeKeyframe::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	// The client draws the rope between its ends, so they go along.
	if (CBaseEntity *pStart = m_hStartPoint.Get())
		pStart->SetTransmit(info, bAlways);
	if (CBaseEntity *pEnd = m_hEndPoint.Get())
		pEnd->SetTransmit(info, bAlways);
}

void CRopeKeyframe::OnWatchedEntityMoved(CBaseEntity *)
{
	UpdateBBox();
	CBaseEntity *pStart = m_hStartPoint.Get();
	CBaseEntity *pEnd = m_hEndPoint.Get();
	if ((m_RopeFlags & ROPE_RESIZE) && pStart && pStart->edict() && pEnd && pEnd->edict())
	{
		const int length = SlackedLength(m_Slack, WholeDistance(pStart->GetAbsOrigin(), pEnd->GetAbsOrigin()));
		SetNetworked(m_RopeLength, length);
	}
	SetNetworked(m_bStartPointValid, pStart != nullptr);
	SetNetworked(m_bEndPointValid, pEnd != nullptr);
}

void CRopeKeyframe::SetStartPoint(CBaseEntity *pStart, int attachment)
{
	SetNetworked(m_hStartPoint, pStart);
	SetNetworked(m_iStartAttachment, static_cast<short>(attachment));
	EndpointsChanged();
}

void CRopeKeyframe::SetEndPoint(CBaseEntity *pEnd, int attachment)
{
	SetNetworked(m_hEndPoint, pEnd);
	SetNetworked(m_iEndAttachment, static_cast<short>(attachment));
	EndpointsChanged();
}

void CRopeKeyframe::EndpointsChanged()
{
	for (CBaseEntity *pPoint : {m_hStartPoint.Get(), m_hEndPoint.Get()})
	{
		if (pPoint && (pPoint != this || GetMoveParent()))
			AttachPositionWatcher(this, pPoint);
	}
}

bool CRopeKeyframe::GetEndPointPos(int iPoint, Vector &vecPos)
{
	CBaseEntity *pEntity = iPoint == 0 ? m_hStartPoint.Get() : m_hEndPoint.Get();
	const int attachment = iPoint == 0 ? m_iStartAttachment : m_iEndAttachment;
	if (!pEntity)
		return false;
	if (attachment <= 0)
	{
		vecPos = pEntity->GetAbsOrigin();
		return true;
	}
	CBaseAnimating *pAnimating = pEntity->GetBaseAnimating();
	QAngle angles;
	return pAnimating && pAnimating->GetAttachment(attachment, vecPos, angles);
}

void CRopeKeyframe::UpdateBBox()
{
	Vector mins(0.0f, 0.0f, 0.0f);
	Vector maxs(0.0f, 0.0f, 0.0f);
	Vector start;
	Vector end;
	if (GetEndPointPos(0, start))
	{
		const Vector origin = GetAbsOrigin();
		if (GetEndPointPos(1, end))
		{
			mins.Init(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z));
			maxs.Init(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z));
		}
		else
		{
			mins = maxs = start;
		}
		mins -= origin;
		maxs -= origin;
	}
	if (mins != CollisionProp()->OBBMins() || maxs != CollisionProp()->OBBMaxs())
		SetSize(mins, maxs);
}

void CRopeKeyframe::RecalculateLength()
{
	CBaseEntity *pStart = m_hStartPoint.Get();
	CBaseEntity *pEnd = m_hEndPoint.Get();
	const int length = pStart && pEnd ? WholeDistance(pStart->GetAbsOrigin(), pEnd->GetAbsOrigin()) : 0;
	SetNetworked(m_RopeLength, length);
}

void CRopeKeyframe::Init()
{
	SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
	RecalculateLength();
	SetNetworked(m_nSegments, ClampRopeSegments(m_nSegments));
	UpdateBBox();
	m_bStartPointValid = m_hStartPoint.Get() != nullptr;
	m_bEndPointValid = m_hEndPoint.Get() != nullptr;
	NetworkStateChanged();
}

void CRopeKeyframe::SetMaterial(const char *pszName)
{
	m_strRopeMaterialModel = AllocPooledString(pszName);
	SetNetworked(m_iRopeMaterialModel, PrecacheModel(pszName));
}

void CRopeKeyframe::DetachPoint(int iPoint)
{
	const int bit = iPoint == 0 ? ROPE_LOCK_START : ROPE_LOCK_END;
	SetNetworked(m_fLockedPoints, m_fLockedPoints & ~bit);
}

void CRopeKeyframe::Break()
{
	DetachPoint(0);
	const char *pszName = STRING(GetEntityName());
	if (!pszName || !pszName[0])
		return;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		auto *pRope = dynamic_cast<CRopeKeyframe *>(pEntity);
		if (pRope && pRope->m_iNextLinkName != STRING_NONE && !Q_stricmp(STRING(pRope->m_iNextLinkName), pszName))
			pRope->DetachPoint(1);
	}
}

void CRopeKeyframe::SetupHangDistance(float flHang)
{
	Vector start;
	Vector end;
	if (!GetEndPointPos(0, start) || !GetEndPointPos(1, end))
		return;
	CHangRope hang;
	hang.Solve(start, end, flHang);
	SetNetworked(m_RopeLength, FloatToIntTruncated(hang.GetLength()));
	SetNetworked(m_Slack, FloatToIntTruncated(hang.GetSlack()));
}

void CRopeKeyframe::ShakeRopes(const Vector &vecCenter, float flRadius, float flMagnitude)
{
	CEffectData data;
	data.m_vOrigin = vecCenter;
	data.m_flScale = 1.0f;
	data.m_flMagnitude = flMagnitude;
	data.m_flRadius = flRadius;
	DispatchEffect(SHAKE_EFFECT, data);
}

CRopeKeyframe *CRopeKeyframe::CreateDangling(CBaseEntity *pStart, int startAttachment, int length, float width,
											 const char *pszMaterial, int segments, bool bInitialHang)
{
	auto *pRope = dynamic_cast<CRopeKeyframe *>(CreateEntityByName("keyframe_rope"));
	if (!pRope)
		return nullptr;
	pRope->SetStartPoint(pStart, startAttachment);
	pRope->SetEndPoint(nullptr);
	pRope->m_bCreatedFromMapFile = false;
	pRope->m_fLockedPoints = ROPE_LOCK_START;
	if (!bInitialHang)
		pRope->m_RopeFlags &= ~ROPE_INITIAL_HANG;
	pRope->Init();
	pRope->SetMaterial(pszMaterial);
	pRope->m_RopeLength = length;
	pRope->m_Width = width;
	pRope->m_nSegments = ClampRopeSegments(segments);
	return pRope;
}

void CRopeKeyframe::InputSetScrollSpeed(inputparams_t &inputdata)
{
	variant_t value = inputdata.value;
	SetNetworked(m_flScrollSpeed, value.ConvertTo(FIELD_FLOAT) ? value.Float() : 0.0f);
}

void CRopeKeyframe::InputSetForce(inputparams_t &inputdata)
{
	variant_t value = inputdata.value;
	const Vector force = value.ConvertTo(FIELD_VECTOR) ? value.GetVector() : Vector(0.0f, 0.0f, 0.0f);
	// Every rope of the chain from here on, each once: a chain that loops back
	// into itself further on ends where it would repeat.
	std::unordered_set<const CRopeKeyframe *> visited;
	for (CRopeKeyframe *pRope = this; pRope && visited.insert(pRope).second;
		 pRope = dynamic_cast<CRopeKeyframe *>(pRope->m_hEndPoint.Get()))
		pRope->SendForce(force);
}

void CRopeKeyframe::InputBreak(inputparams_t &)
{
	Break();
}

void CRopeKeyframe::SendForce(const Vector &force)
{
	MessageBegin(this, false);
	WriteFloat(force.x);
	WriteFloat(force.y);
	WriteFloat(force.z);
	MessageEnd();
}
