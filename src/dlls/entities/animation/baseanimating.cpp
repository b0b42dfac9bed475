#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <strings.h>

namespace
{
const model_t *ModelOf(const CBaseEntity &entity)
{
	return g_pModelInfo ? g_pModelInfo->GetModel(entity.GetModelIndex()) : nullptr;
}
} // namespace

int CBaseAnimating::FindAttachment(const char *pszName)
{
	const model_t *pModel = ModelOf(*this);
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
	const model_t *pModel = ModelOf(*this);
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

bool CBaseAnimating::CanBecomeRagdoll()
{
	return false;
}

bool CBaseAnimating::BecomeRagdollOnClient(const Vector &)
{
	return false;
}

bool CBaseAnimating::Dissolve(float, int)
{
	return false;
}

void CBaseAnimating::ReportGroundContact(float flMinHeight, float flMaxHeight)
{
	m_flGroundContactTime = gpGlobals ? gpGlobals->m_flCurTime : 0.0f;
	m_flGroundContactMinHeight = flMinHeight;
	m_flGroundContactMaxHeight = flMaxHeight;
}
