/*
 * Keeps particles in an attachment's space and maps them out at drawing time. Create and Update
 * both go through UpdateTransform, which stores the attachment's matrix in the binding;
 * RenderParticles reads it back from there, so particles already alive follow the attachment
 * without their records being changed.
 */
#include "cl_dll/clienteffects/particles/localspaceemitter.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/viewmodelspace.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "ostrum1/mathlib/matrix3x4.h"

CLocalSpaceEmitter::CLocalSpaceEmitter(const char *pszDebugName, CEntityHandleBase hEntity, int nAttachment,
									   int nLocalFlags)
	: CSimpleEmitter(pszDebugName), m_hEntity(hEntity), m_nAttachment(nAttachment), m_nLocalFlags(nLocalFlags)
{
}

ParticleEffectPtr CLocalSpaceEmitter::Create(const char *pszDebugName, CEntityHandleBase hEntity, int nAttachment,
											 int nLocalFlags)
{
	auto *pEmitter = new CLocalSpaceEmitter(pszDebugName, hEntity, nAttachment, nLocalFlags);
	pEmitter->SetDeleteWhenDone(true);
	// Done before the emitter is handed out, so that it need not wait for its first Update to be
	// placed.
	pEmitter->UpdateTransform();
	return ParticleEffectPtr(pEmitter);
}

void CLocalSpaceEmitter::Update(float)
{
	UpdateTransform();
}

void CLocalSpaceEmitter::UpdateTransform()
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(m_hEntity);
	Vector origin;
	QAngle angles;
	// When the entity or the attachment cannot be found, the last stored transform and sort origin
	// stay in use.
	if (pEntity && pEntity->GetAttachment(m_nAttachment, origin, angles))
	{
		Matrix3x4 transform;
		AnglesOriginToMatrix3x4(angles, origin, transform);
		GetBinding().SetLocalTransform(transform);
		SetSortOrigin(origin);
	}
	// Kept off because RenderParticles applies the stored transform itself; otherwise it would be
	// applied twice.
	GetBinding().SetUseLocalTransform(false);
}

void CLocalSpaceEmitter::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	const Matrix4x4 &localTransform = GetBinding().GetLocalTransform();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const SimpleParticle *>(pNext);
		Vector world;
		// The order matters: attachment space to world, then the view model's adjustment of the
		// world position, then the effect matrix.
		TransformParticle(localTransform, pParticle->m_vecPos, world);
		if (m_nLocalFlags & LOCAL_SPACE_FLAG_VIEW_MODEL)
			world = WorldToViewModelSpace(world);
		Vector position;
		TransformParticle(effectMatrix, world, position);
		const float flSortKey = static_cast<float>(static_cast<int>(position.z));
		// NearFade takes the distance in front of the viewer, which is -z in view space.
		RenderParticle_ColorSizeAngle(iterator.GetDrawContext(), position, UpdateColor(pParticle),
									  UpdateAlpha(pParticle) * NearFade(-position.z), UpdateScale(pParticle),
									  pParticle->m_flRoll);
		pNext = iterator.GetNext(flSortKey);
	}
}
