// The beam entity's receive tables "DT_Beam" and "DT_BeamPredictableId", its
// network class, its prediction description and its map name "beam".
#include "cl_dll/view/c_beam.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/beams/beamentities.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewrender.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr int BEAM_RENDER_MODE = 2;
constexpr int BEAM_SPAWN_EFFECTS = 0x50;

// The speed travels ten times as large as the beam scrolls.
void RecvProxy_BeamSpeed(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<float *>(pOut) = pValue->m_flFloat * 0.1f;
}

// Grows the box in place, so mins and maxs must already hold a first point or an inverted box that
// any point will replace.
void WidenBox(const Vector &point, Vector &mins, Vector &maxs)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] = std::min(mins[axis], point[axis]);
		maxs[axis] = std::max(maxs[axis], point[axis]);
	}
}
} // namespace

RECEIVE_TABLE_BEGIN(DT_BeamPredictableId)
	MakeRecvPropPredictableId("m_PredictableID", static_cast<int>(offsetof(C_Beam, m_PredictableID))),
	MakeRecvPropBool("m_bIsPlayerSimulated", static_cast<int>(offsetof(C_Beam, m_bIsPlayerSimulated))),
RECEIVE_TABLE_END(DT_BeamPredictableId);

// The table is not derived from the base entity's, so it lists the origin, model, render fields
// and move parent itself. An array entry carries only a count, a stride and a name; the offset of
// its first element stands in the entry just before it, so each such pair must stay together and
// in this order.
RECEIVE_TABLE_BEGIN(DT_Beam)
	MakeRecvPropInt("m_nBeamType", static_cast<int>(offsetof(C_Beam, m_nBeamType))),
	MakeRecvPropInt("m_nBeamFlags", static_cast<int>(offsetof(C_Beam, m_nBeamFlags))),
	MakeRecvPropInt("m_nNumBeamEnts", static_cast<int>(offsetof(C_Beam, m_nNumBeamEnts))),
	MakeRecvPropEHandle("m_hAttachEntity[0]", static_cast<int>(offsetof(C_Beam, m_hAttachEntity))),
	MakeRecvPropArray(C_Beam::MAX_BEAM_ENTS, static_cast<int>(sizeof(CBaseEntityHandle)), "m_hAttachEntity"),
	MakeRecvPropInt("m_nAttachIndex[0]", static_cast<int>(offsetof(C_Beam, m_nAttachIndex))),
	MakeRecvPropArray(C_Beam::MAX_BEAM_ENTS, static_cast<int>(sizeof(int)), "m_nAttachIndex"),
	MakeRecvPropInt("m_nHaloIndex", static_cast<int>(offsetof(C_Beam, m_nHaloIndex))),
	MakeRecvPropFloat("m_fHaloScale", static_cast<int>(offsetof(C_Beam, m_fHaloScale))),
	MakeRecvPropFloat("m_fWidth", static_cast<int>(offsetof(C_Beam, m_fWidth))),
	MakeRecvPropFloat("m_fEndWidth", static_cast<int>(offsetof(C_Beam, m_fEndWidth))),
	MakeRecvPropFloat("m_fFadeLength", static_cast<int>(offsetof(C_Beam, m_fFadeLength))),
	MakeRecvPropFloat("m_fAmplitude", static_cast<int>(offsetof(C_Beam, m_fAmplitude))),
	MakeRecvPropFloat("m_fStartFrame", static_cast<int>(offsetof(C_Beam, m_fStartFrame))),
	MakeRecvPropFloat("m_fSpeed", static_cast<int>(offsetof(C_Beam, m_fSpeed)), 4, 0, RecvProxy_BeamSpeed),
	MakeRecvPropInt("m_nRenderFX", static_cast<int>(offsetof(C_Beam, m_nRenderFX))),
	MakeRecvPropInt("m_nRenderMode", static_cast<int>(offsetof(C_Beam, m_nRenderMode))),
	MakeRecvPropFloat("m_flFrameRate", static_cast<int>(offsetof(C_Beam, m_flFrameRate))),
	MakeRecvPropFloat("m_flFrame", static_cast<int>(offsetof(C_Beam, m_flFrame))),
	MakeRecvPropInt("m_clrRender", static_cast<int>(offsetof(C_Beam, m_clrRender)), 4, 0, RecvProxy_IntToColor32),
	MakeRecvPropVector("m_vecEndPos", static_cast<int>(offsetof(C_Beam, m_vecEndPos))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_Beam, m_nModelIndex))),
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_Beam, m_vecNetworkOrigin))),
	MakeRecvPropEHandle("moveparent", static_cast<int>(offsetof(C_Beam, m_hNetworkMoveParent)),
						RecvProxy_IntToMoveParent),
	MakeRecvPropDataTable("beampredictable_id", 0, 0, &DT_BeamPredictableId),
RECEIVE_TABLE_END(DT_Beam);

CLIENT_NETCLASS_REGISTER(C_Beam, DT_Beam, CBeam)

ENTITY_FACTORY(beam, C_Beam);

// Field names here are those of the live members: the origin is m_vecOrigin, whereas the receive
// table writes it to m_vecNetworkOrigin.
PREDDESC_BEGIN(C_Beam)
	PREDDESC_MEMBER(m_nBeamType, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nNumBeamEnts, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_ARRAY(m_hAttachEntity, FIELD_EHANDLE, C_Beam::MAX_BEAM_ENTS, FIELDFLAG_NETWORKED),
	PREDDESC_ARRAY(m_nAttachIndex, FIELD_INTEGER, C_Beam::MAX_BEAM_ENTS, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nHaloIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fHaloScale, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fWidth, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fEndWidth, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fFadeLength, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fAmplitude, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fStartFrame, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_fSpeed, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nRenderFX, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nRenderMode, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flFrameRate, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flFrame, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_clrRender, FIELD_COLOR32, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_vecEndPos, FIELD_VECTOR, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nModelIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_vecOrigin, FIELD_VECTOR, FIELDFLAG_NETWORKED),
PREDDESC_END(C_Beam)

bool C_Beam::UsesAttachments() const
{
	// Beams of these two types take their ends from the origin and m_vecEndPos alone, even if
	// attachment slots are filled.
	return m_nBeamType != ENTBEAM_POINTS && m_nBeamType != ENTBEAM_HOSE;
}

bool C_Beam::AttachedEntityPosition(int i, Vector &position) const
{
	// The index is used as it comes, so callers keep it within 0 to MAX_BEAM_ENTS - 1.
	return AttachmentPosition(m_hAttachEntity[i].Get(), m_nAttachIndex[i], false, position);
}

Vector C_Beam::GetAbsStartPos() const
{
	Vector position;
	// An attachment that can't be resolved falls back to the beam's own origin.
	if (UsesAttachments() && AttachedEntityPosition(0, position))
		return position;
	return GetAbsOrigin();
}

Vector C_Beam::GetAbsEndPos() const
{
	Vector position;
	// The end is the last slot in use: 2 entities give slot 1. The clamp keeps the networked count
	// inside the array, so 0 gives slot 0 and 12 gives slot 9.
	const int last = std::clamp(m_nNumBeamEnts - 1, 0, MAX_BEAM_ENTS - 1);
	if (UsesAttachments() && AttachedEntityPosition(last, position))
		return position;
	if (C_BaseEntity *pParent = GetMoveParent())
	{
		// With a move parent m_vecEndPos is in the parent's space, so the parent's absolute
		// position has to be brought up to date before the conversion to world space.
		pParent->CalcAbsolutePosition();
		ParentSpaceToWorld(m_vecEndPos, position);
		return position;
	}
	return m_vecEndPos;
}

Vector C_Beam::WorldSpaceCenter() const
{
	return (GetAbsStartPos() + GetAbsEndPos()) * 0.5f;
}

void C_Beam::ComputeBounds(Vector &mins, Vector &maxs) const
{
	// Beams of these types may hang on more than two entities, so every slot in use counts towards
	// the box; the other types need only their two ends.
	if (m_nBeamType == ENTBEAM_ENTPOINT || m_nBeamType == ENTBEAM_ENTS || m_nBeamType == ENTBEAM_SPLINE ||
		m_nBeamType == ENTBEAM_LASER)
	{
		// The box starts inside out, so the first point replaces both corners on each axis.
		mins = Vector(99999.0f, 99999.0f, 99999.0f);
		maxs = -mins;
		// Lives across the turns of the loop, since an empty slot after the second sets no point
		// of its own and the last one is used again.
		Vector point(0.0f, 0.0f, 0.0f);
		for (int i = 0; i < std::min(m_nNumBeamEnts, MAX_BEAM_ENTS); ++i)
		{
			if (m_hAttachEntity[i].Get())
			{
				// An entity that is there but whose attachment gives no position adds nothing to
				// the box.
				if (!AttachedEntityPosition(i, point))
					continue;
			}
			else if (i == 0)
			{
				// Without an entity in the first two slots the beam's own start and end stand in
				// for them.
				point = GetAbsStartPos();
			}
			else if (i == 1)
			{
				point = GetAbsEndPos();
			}
			WidenBox(point, mins, maxs);
		}
	}
	else
	{
		const Vector start = GetAbsStartPos();
		const Vector end = GetAbsEndPos();
		mins = start;
		maxs = start;
		WidenBox(end, mins, maxs);
	}
	// Points were gathered in world space, while the collision bounds are kept relative to the
	// origin.
	mins -= GetAbsOrigin();
	maxs -= GetAbsOrigin();
}

void C_Beam::RelinkBeam()
{
	const Vector start = GetAbsStartPos();
	Vector mins = start;
	Vector maxs = start;
	// Only the two ends count here, whatever the beam's type; ComputeBounds is the one that also
	// takes in the slots between them.
	WidenBox(GetAbsEndPos(), mins, maxs);
	SetCollisionBounds(mins - GetAbsOrigin(), maxs - GetAbsOrigin());
}

void C_Beam::SetStartEntity(C_BaseEntity *pEntity)
{
	m_hAttachEntity[0] = pEntity;
	// The owner keeps the start entity as well, which is where Precache finds it again.
	SetOwnerEntity(pEntity);
	RelinkBeam();
}

void C_Beam::SetEndEntity(C_BaseEntity *pEntity)
{
	// The slot is chosen just as in GetAbsEndPos, so m_nNumBeamEnts has to be set before this
	// call. With a count of 0 or 1 the end shares slot 0 with the start entity.
	const int last = std::clamp(m_nNumBeamEnts - 1, 0, MAX_BEAM_ENTS - 1);
	m_hAttachEntity[last] = pEntity;
	// Remembered apart from the slots so that Precache can attach the end again.
	m_hEndEntity = pEntity;
	RelinkBeam();
}

void C_Beam::AttachWeaponBeamsToViewModel()
{
	for (CBaseEntityHandle &hAttached : m_hAttachEntity)
	{
		// The cast gives null for an empty slot and for anything that is not a weapon, and those
		// slots stay as they are, like weapons the local player does not carry.
		auto *pWeapon = dynamic_cast<C_BaseCombatWeapon *>(hAttached.Get());
		if (!pWeapon || !pWeapon->IsCarriedByLocalPlayer())
			continue;
		auto *pOwner = dynamic_cast<C_BasePlayer *>(pWeapon->GetOwner());
		if (pOwner)
			hAttached = pOwner->GetViewModelAt(0);
	}
}

void C_Beam::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// The swap has to come before the bounds, which are worked out from the attached entities. It
	// is made on each update because the receive table can write the server's handles into the
	// slots again.
	AttachWeaponBeamsToViewModel();
	Vector mins;
	Vector maxs;
	ComputeBounds(mins, maxs);
	SetCollisionBounds(mins, maxs);
}

void C_Beam::UpdateFrameEffects()
{
	if (!ShouldDraw())
		return;
	// Attached entities can move without any update to the beam itself, so the bounds are worked
	// out afresh here. A beam with neither of its first two slots filled keeps the bounds it has.
	if (m_hAttachEntity[0].Get() || m_hAttachEntity[1].Get())
	{
		Vector mins;
		Vector maxs;
		ComputeBounds(mins, maxs);
		SetCollisionBounds(mins, maxs);
	}
	MoveToLastReceivedPosition();
}

bool C_Beam::HasViewModelEnd() const
{
	for (const CBaseEntityHandle &hAttached : m_hAttachEntity)
		if (dynamic_cast<const C_BaseViewModel *>(hAttached.Get()))
			return true;
	return false;
}

int C_Beam::DrawModel(int)
{
	if (!IsDrawReady() || !GetModel() || IsEFlagSet(BEAM_EFLAG_HIDDEN))
		return 0;
	// A view model belongs to the player's own view, so beams ending on one are left out of
	// screenshots.
	if (ViewRender().IsRenderingScreenshot() && HasViewModelEnd())
		return 0;
	GetViewRenderBeams()->DrawEntityBeam(this);
	// The result is 0 even after the beam was handed to the beam manager, so it does not tell
	// whether anything was drawn.
	return 0;
}

void C_Beam::Spawn()
{
	SetMoveType(MOVETYPE_NONE);
	SetSolid(SOLIDTYPE_NONE);
	SetRenderMode(BEAM_RENDER_MODE);
	AddEffects(BEAM_SPAWN_EFFECTS);
	Precache();
}

void C_Beam::Precache()
{
	// An owner or end entity set earlier goes through the setters again, which fill the attachment
	// slots and relink the bounds. Spawn calls this last, so it happens on spawning too.
	if (C_BaseEntity *pOwner = GetOwnerEntity())
		SetStartEntity(pOwner);
	if (C_BaseEntity *pEnd = m_hEndEntity.Get())
		SetEndEntity(pEnd);
}

bool C_Beam::OnPredictedEntityRemove(bool isBeingRemoved, C_BaseEntity *pPredicted)
{
	// The base class's answer is dropped; only the predicted beam's hidden flag decides the
	// result.
	BaseClass::OnPredictedEntityRemove(isBeingRemoved, pPredicted);
	auto *pBeam = dynamic_cast<C_Beam *>(pPredicted);
	if (pBeam && pBeam->IsEFlagSet(BEAM_EFLAG_HIDDEN))
	{
		// The hidden state passes from the predicted beam to this one, and DrawModel then skips
		// it.
		AddEFlags(BEAM_EFLAG_HIDDEN);
		return false;
	}
	return true;
}

void C_Beam::SetModel(const char *pszModelName)
{
	const int index = PrecacheModel(pszModelName);
	// A failed precache or missing model info leaves this null, which skips the sprite check; the
	// base class still gets the name.
	const modeldata_t *pModel = g_pModelInfo && index >= 0 ? g_pModelInfo->GetModel(index) : nullptr;
	if (pModel && g_pModelInfo->GetModelType(pModel) != MODELKIND_SPRITE)
		Msg("Setting CBeam to non-sprite model %s\n", pszModelName);
	BaseClass::SetModel(pszModelName);
}
