// CSeparateRandomStreams: for the life of the object, the engine's random
// stream is one of its own, apart from the platform's stream, which is seeded;
// a twin of the platform's stream tells what its next draws will be.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "qstdlib/random.h"

class CSeparateRandomStreams
{
public:
	explicit CSeparateRandomStreams(int nPlatformSeed)
	{
		m_Engine.SetSeed(nPlatformSeed + 1);
		g_pEngineRandom = &m_Engine;
		RandomSeed(nPlatformSeed);
		m_PlatformTwin.SetSeed(nPlatformSeed);
	}
	~CSeparateRandomStreams() { g_pEngineRandom = nullptr; }
	CSeparateRandomStreams(const CSeparateRandomStreams &) = delete;
	CSeparateRandomStreams &operator=(const CSeparateRandomStreams &) = delete;

	// Draws the platform stream's next values from the twin.
	IUniformRandomStream &PlatformTwin() { return m_PlatformTwin; }

private:
	CUniformRandomStream m_Engine;
	CUniformRandomStream m_PlatformTwin;
};
