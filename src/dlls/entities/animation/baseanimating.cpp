#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <strings.h>

DATADESC_BEGIN(CBaseAnimating)
	DATADESC_MEMBER(m_flGroundSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_bSequenceFinished, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bSequenceLoops, FIELD_BOOLEAN),
	DATADESC_INPUT_MEMBER(m_nSkin, FIELD_INTEGER, "skin"),
	DATADESC_KEY(m_nBody, FIELD_INTEGER, "body"),
	DATADESC_INPUT_MEMBER(m_nBody, FIELD_INTEGER, "SetBodyGroup"),
	DATADESC_KEY(m_nHitboxSet, FIELD_INTEGER, "hitboxset"),
	DATADESC_KEY(m_nSequence, FIELD_INTEGER, "sequence"),
	DATADESC_ARRAY(m_flPoseParameter, FIELD_FLOAT, MAXSTUDIOPOSEPARAM),
	DATADESC_ARRAY(m_flEncodedController, FIELD_FLOAT, MAXSTUDIOBONECTRLS),
	DATADESC_KEY(m_flPlaybackRate, FIELD_FLOAT, "playbackrate"),
	DATADESC_KEY(m_flCycle, FIELD_FLOAT, "cycle"),
	DATADESC_MEMBER(m_bClientSideAnimation, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bClientSideFrameReset, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nNewSequenceParity, FIELD_INTEGER),
	DATADESC_MEMBER(m_nResetEventsParity, FIELD_INTEGER),
	DATADESC_MEMBER(m_nMuzzleFlashParity, FIELD_CHARACTER),
	DATADESC_KEY(m_iszLightingOrigin, FIELD_STRING, "LightingOriginHack"),
	DATADESC_MEMBER(m_hLightingOrigin, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flModelWidthScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDissolveStartTime, FIELD_TIME),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Ignite", InputIgnite),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetLightingOriginHack", InputSetLightingOriginHack),
	DATADESC_OUTPUT(m_OnIgnite, "OnIgnite"),
DATADESC_END(CBaseAnimating)

namespace
{
const modeldata_t *ModelOf(const CBaseEntity &entity)
{
	return g_pModelInfo ? g_pModelInfo->GetModel(entity.GetModelIndex()) : nullptr;
}
} // namespace

int CBaseAnimating::FindAttachment(const char *pszName)
{
	const modeldata_t *pModel = ModelOf(*this);
	if (!pModel || !pszName)
		return 0;
	const int count = g_pModelInfo->GetAttachmentCount(pModel);
	for (int i = 0; i < count; ++i)
	{
		const char *pszAttachment = g_pModelInfo->GetAttachmentName(pModel, i);
		if (pszAttachment && strcasecmp(pszAttachment, pszName) == 0)
			return i + 1;
	}
	return 0;
}

bool CBaseAnimating::GetAttachmentMatrix(int attachment, Matrix3x4 &out)
{
	const modeldata_t *pModel = ModelOf(*this);
	Matrix3x4 local;
	if (!pModel || attachment < 1 || !g_pModelInfo->GetAttachmentLocalMatrix(pModel, attachment - 1, local))
		return false;
	ConcatMatrices3x4(EntityToWorldTransform(), local, out);
	return true;
}

bool CBaseAnimating::GetAttachment(int attachment, Vector &origin, QAngle &angles)
{
	Matrix3x4 world;
	if (!GetAttachmentMatrix(attachment, world))
	{
		origin = GetAbsOrigin();
		angles = GetAbsAngles();
		return false;
	}
	GetMatrixColumn(world, 3, origin);
	Matrix3x4ToAngles(world, angles);
	return true;
}

Vector CBaseAnimating::GetGroundSpeedVelocity()
{
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	return forward * m_flGroundSpeed;
}

bool CBaseAnimating::GetHitboxWorldBounds(Vector *, Vector *)
{
	return false;
}

int CBaseAnimating::SelectWeightedSequence(Activity)
{
	return -1;
}

float CBaseAnimating::SequenceDuration(int)
{
	return 0.0f;
}

void CBaseAnimating::ReportGroundContact(float flMinHeight, float flMaxHeight)
{
	m_flGroundContactTime = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	m_flGroundContactMinHeight = flMinHeight;
	m_flGroundContactMaxHeight = flMaxHeight;
}

void CBaseAnimating::SetRagdollForce(int bone, const Vector &force)
{
	SetNetworked(m_nForceBone, bone);
	SetNetworked(m_vecForce, force);
}

void CBaseAnimating::SetBoneControllerEncoded(int index, float encoded)
{
	if (index >= 0 && index < MAXSTUDIOBONECTRLS)
		SetNetworked(m_flEncodedController[index], encoded);
}

float CBaseAnimating::GetBoneControllerEncoded(int index) const
{
	return index >= 0 && index < MAXSTUDIOBONECTRLS ? m_flEncodedController[index] : 0.0f;
}
