// CPrecipitationParticleList: the live drops or flakes of one precipitation
// volume in one growing array linked by 16-bit indices, with a free list, so a
// particle costs no allocation once the array has grown. It holds at most
// PRECIPITATION_PARTICLE_LIMIT particles (0xFFFF names no element); adding to
// a full list adds nothing.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

struct PrecipitationParticle
{
	Vector m_vecPos;
	Vector m_vecVelocity;
	float m_flSpawnTime = 0.0f;
	float m_flMass = 1.0f;
	float m_flRamp = 1.0f;
};

class CPrecipitationParticleList
{
public:
	static constexpr uint16_t INVALID_INDEX = 0xFFFF;
	static constexpr int PRECIPITATION_PARTICLE_LIMIT = 65535;

	// The new particle's index at the tail; INVALID_INDEX when the list is full.
	uint16_t AddToTail(const PrecipitationParticle &particle);
	// Unlinks the particle and puts its element on the free list.
	void Remove(uint16_t index);
	void RemoveAll();

	uint16_t Head() const { return m_nHead; }
	uint16_t Next(uint16_t index) const { return m_Elements[index].m_nNext; }
	int Count() const { return m_nCount; }
	bool IsFull() const { return m_nCount >= PRECIPITATION_PARTICLE_LIMIT; }
	PrecipitationParticle &operator[](uint16_t index) { return m_Elements[index].m_Particle; }
	const PrecipitationParticle &operator[](uint16_t index) const { return m_Elements[index].m_Particle; }

private:
	struct Element
	{
		PrecipitationParticle m_Particle;
		uint16_t m_nPrev = INVALID_INDEX;
		uint16_t m_nNext = INVALID_INDEX;
	};

	uint16_t TakeElement();

	std::vector<Element> m_Elements;
	uint16_t m_nHead = INVALID_INDEX;
	uint16_t m_nTail = INVALID_INDEX;
	uint16_t m_nFirstFree = INVALID_INDEX;
	int m_nCount = 0;
};
