// What a bullet shows as both libraries' entities make it: the tracer drawn to
// where it lands and the impact effect there.
#pragma once

#include "game_shared/ammodef.h"
#include "game_shared/effectdispatch.h"
#include "ostrum1/mathlib/tracerecords.h"

// The shooter's tracer of the type from tracerStart to end: only the line types
// are drawn, the whizzing one with its whiz, at the effect's own speed and in
// the shooter's tracer type. In a multiplayer game the tracer leaves the
// shooter's first attachment, with start.x set to 1. drawTracer is the
// library's tracer effect (start, end, entity index, attachment or -1, speed,
// whiz, tracer type name).
template <typename Entity, typename DrawTracer>
void MakeLineTracer(Entity &shooter, const Vector &tracerStart, const Vector &end, int tracerType, bool bMultiplayer,
					const DrawTracer &drawTracer)
{
	if (tracerType != TRACER_LINE && tracerType != TRACER_LINE_AND_WHIZ)
		return;
	Vector start = tracerStart;
	int attachment = -1;
	if (bMultiplayer)
	{
		attachment = 0;
		start.x = 1.0f;
	}
	drawTracer(start, end, shooter.entindex(), attachment, 0.0f, tracerType == TRACER_LINE_AND_WHIZ,
			   shooter.GetTracerType());
}

// The impact effect where the trace ends, on the entity of the index it hit (0
// for none): the custom effect when one is named, else "Impact".
inline void DispatchBulletImpact(const traceresult_t &trace, int damageType, int hitEntityIndex,
								 const char *pszCustomImpactName)
{
	CEffectData data;
	data.m_vOrigin = trace.m_vecEndPos;
	data.m_vStart = trace.m_vecStartPos;
	data.m_nSurfaceProp = trace.m_nSurfaceProps;
	data.m_nDamageType = damageType;
	data.m_nHitBox = trace.m_nHitbox;
	data.m_nEntIndex = hitEntityIndex;
	DispatchEffect(pszCustomImpactName ? pszCustomImpactName : "Impact", data);
}
