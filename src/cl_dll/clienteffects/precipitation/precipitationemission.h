// Where and how many rain drops or snow flakes a volume makes in a frame: over
// a square r_RainRadius wide around the local player, shifted upwind by the
// wind's travel in a drop's fall, as high as the sky above each point allows.
#pragma once

#include "cl_dll/clienteffects/precipitation/precipitationparticlelist.h"

// The part of the volume's top drops start from this frame.
struct PrecipitationSpawnArea
{
	Vector m_vecCorner;
	float m_flWidth = 0.0f;
	float m_flDepth = 0.0f;
};

// What the particles a volume makes are given.
struct PrecipitationSpawnRequest
{
	Vector m_vecMins;
	Vector m_vecMaxs;
	float m_flFrameTime = 0.0f;
	float m_flNow = 0.0f;
	float m_flInitialRamp = 1.0f;
};

// False without a local player or when the square misses the volume.
bool FindPrecipitationSpawnArea(const Vector &volumeMins, const Vector &volumeMaxs, PrecipitationSpawnArea &area);
// Makes the frame's share of r_raindensity (at most 0.01 per square unit a
// second, the frame taken as at most 0.075 s), carrying the fraction over in
// the remainder; false when the list filled up before all were made.
bool SpawnPrecipitationDrops(const PrecipitationSpawnRequest &request, float &flRemainder,
							 CPrecipitationParticleList &particles);
