// CParticleEffectLog: with "cl_particle_log" 1, the particle manager prints a
// line for each effect that joins it and one for each that leaves it, the two
// joined by a number counting the effects logged. An effect is made before its
// recipe sets its sort origin, so its arrival is printed at the manager's next
// update (or just before it leaves, when that comes first):
//
//   particle effect N added: "NAME" at (X Y Z), time T
//   particle effect N left: "NAME" at (X Y Z), time T, M particles made, H held: MATERIAL COUNT, ...
//
// T is the client's time, M the particles the effect was ever given, H those
// it still held, then the particles made of each material. An effect that
// joined while the variable was 0 is not logged; off, the log costs one test
// of the variable per effect added and one look into an empty table per effect
// gone.
#pragma once

#include "ostrum1/convar/convar.h"

#include <map>
#include <vector>

class CParticleEffectBinding;

extern ConVar cl_particle_log;

class CParticleEffectLog
{
public:
	void Added(const CParticleEffectBinding *pBinding);
	// Prints the arrivals not yet printed.
	void ReportArrivals();
	void Left(const CParticleEffectBinding *pBinding);

private:
	int m_nLastSerial = 0;
	std::map<const CParticleEffectBinding *, int> m_Serials;
	std::vector<const CParticleEffectBinding *> m_Pending;
};
