// CSmokeEmitter: a source of smoke that keeps puffing one or two big grey
// puffs along its direction at a fixed interval until its stop time, from its
// sort origin or from an attachment of the entity it follows (which it then
// takes as sort origin). It emits only while some of its puffs are still
// alive: once they have all died it stays empty and goes.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "interfaces/basehandle.h"

class C_BaseEntity;

class CSmokeEmitter final : public CSimpleEmitter
{
public:
	// The entity may be null; attachment 0 stands for the emitter's own place.
	CSmokeEmitter(C_BaseEntity *pEntity, int nAttachment, const char *pszDebugName);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(C_BaseEntity *pEntity, int nAttachment, const char *pszDebugName);

	// Emits first when it is time to, then moves and ages the puffs.
	void SimulateParticles(ParticleSimulateIterator &iterator) override;

	// One or two puffs now; the next emission comes an interval later.
	void EmitSmokeParticle();
	// Red, green and blue around which each puff's are drawn, and the puffs'
	// start alpha, all 0..255.
	void SetColour(float r, float g, float b, float a);

	float m_flStopTime = 0.0f;
	float m_flNextEmitTime = 0.0f;
	float m_flEmitInterval = 0.0f;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	Vector m_vecColour{0.0f, 0.0f, 0.0f};
	float m_flColourAlpha = 0.0f;
	CEntityHandleBase m_hEntity;
	int m_nAttachment;

private:
	// Where this emission starts: the attachment when there is one to follow.
	Vector EmitPosition();
	bool IsDueToEmit() const;
};
