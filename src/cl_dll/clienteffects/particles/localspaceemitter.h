// CLocalSpaceEmitter: a simple emitter whose particles live in the space of
// one attachment of an entity and so move with it. Every frame it takes the
// attachment's place again (keeping the last one once the entity is gone) and
// maps its particles into the world as it draws them; those of a view model go
// on into the view model's own field of view.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "interfaces/basehandle.h"

// The entity is a view model.
constexpr int LOCAL_SPACE_FLAG_VIEW_MODEL = 0x1;

class CLocalSpaceEmitter final : public CSimpleEmitter
{
public:
	CLocalSpaceEmitter(const char *pszDebugName, CEntityHandleBase hEntity, int nAttachment, int nLocalFlags);
	// A new emitter, delete-when-done, already placed at the attachment.
	static ParticleEffectPtr Create(const char *pszDebugName, CEntityHandleBase hEntity, int nAttachment,
									int nLocalFlags);

	void Update(float flTimeDelta) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;
	// Takes the attachment's origin and angles as the particles' space and
	// its origin as sort origin; the emitter applies the space itself.
	void UpdateTransform();

private:
	CEntityHandleBase m_hEntity;
	int m_nAttachment;
	int m_nLocalFlags;
};
