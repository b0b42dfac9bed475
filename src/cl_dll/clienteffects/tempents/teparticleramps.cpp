/*
 * Ages point particles by one step according to their type: the type picks a colour ramp, if it
 * has one, and how the velocity changes. Ramp progress is kept in the particle as a fixed-point
 * number, so it carries over from step to step. A particle that runs off the end of a ramp is
 * marked by a negative lifetime, which the renderer's simulation acts on in its next step, while
 * the blob types start their ramp again.
 */
#include "cl_dll/clienteffects/tempents/teparticleramps.h"

#include "cl_dll/clienteffects/tempents/teparticlerenderer.h"
#include "cl_dll/clientframework/util/enginerandom.h"

#include <array>
#include <cstddef>

namespace
{
using RampEntry = std::array<unsigned char, 3>;

constexpr RampEntry FIRE_RAMP[] = {{223, 171, 39}, {191, 119, 47}, {91, 91, 91},
								   {75, 75, 75},	 {63, 63, 63},	 {47, 47, 47}};
constexpr RampEntry EXPLODE_RAMP[] = {{255, 243, 227}, {223, 171, 39}, {191, 119, 47}, {127, 59, 43},
									  {99, 47, 31},	   {75, 35, 19},   {47, 23, 11},   {175, 103, 35}};
constexpr RampEntry EXPLODE2_RAMP[] = {{255, 243, 227}, {239, 203, 31}, {223, 171, 39}, {207, 143, 43},
									   {191, 119, 47},	{175, 99, 47},	{143, 67, 51},	{115, 55, 35}};
constexpr RampEntry BLOB_RAMP[] = {{255, 255, 255}, {255, 247, 199}, {255, 243, 147}, {255, 243, 27}, {239, 203, 31},
								   {223, 171, 39},	{207, 143, 43},	 {127, 59, 43},	  {35, 19, 7}};

// The blob types hold their alpha at this value one step in four.
constexpr unsigned char BLOB_SHOWN_ALPHA = 204;

// TEColorByte leaves whole values 0..255 as they are: 171 becomes 171.6 and is cut back to 171.
void SetRampColor(TEPointParticle &particle, const RampEntry &entry)
{
	for (size_t i = 0; i < 3; ++i)
		particle.m_uchColor[i] = TEColorByte(entry[i]);
}

// Advances the ramp by rate steps a second; returns the new entry index.
int AdvanceRamp(TEPointParticle &particle, float dt, float flRate)
{
	// At 10 steps a second, 0.1 s adds 1024, one whole entry. The fraction of each addition is
	// cut, so very short steps advance slightly less.
	particle.m_nRamp = static_cast<unsigned short>(particle.m_nRamp + static_cast<int>(dt * flRate * 1024.0f));
	return particle.m_nRamp >> 10;
}

// Past the last entry the particle is spent; otherwise it takes the entry.
template <size_t N>
void WalkRampOrExpire(TEPointParticle &particle, int nIndex, const RampEntry (&ramp)[N])
{
	// Fire has 6 entries at 5 a second, so it lasts about 1.2 s at most. The colour is left alone
	// on expiry.
	if (nIndex >= static_cast<int>(N))
		particle.m_flLifetime = -1.0f;
	else
		SetRampColor(particle, ramp[nIndex]);
}

void StepBlob(TEPointParticle &particle, float dt, float g)
{
	int nIndex = AdvanceRamp(particle, dt, 10.0f);
	if (nIndex >= static_cast<int>(std::size(BLOB_RAMP)))
	{
		// Nine entries at 10 a second: the blob colours repeat about every 0.9 s.
		particle.m_nRamp = 0;
		nIndex = 0;
	}
	SetRampColor(particle, BLOB_RAMP[nIndex]);
	particle.m_vecVelocity.x -= particle.m_vecVelocity.x * dt * 0.5f;
	particle.m_vecVelocity.y -= particle.m_vecVelocity.y * dt * 0.5f;
	particle.m_vecVelocity.z -= g * 5.0f;
	// Drawn anew each step, so a blob flickers. Types 6 and 7 both come back here, so the change
	// of type does not alter its motion.
	const bool bShown = EngineRandomInt(0, 3) == 0;
	particle.m_nType = bShown ? 7 : 6;
	particle.m_uchAlpha = bShown ? BLOB_SHOWN_ALPHA : 0;
}
} // namespace

unsigned char TEColorByte(float flValue)
{
	const float flByte = flValue * (1.0f / 255.0f) * 255.9f;
	// Written as a negated test so that NaN also gives 0 and never reaches the cast.
	if (!(flByte > 0.0f))
		return 0;
	return flByte >= 255.0f ? 255 : static_cast<unsigned char>(flByte);
}

void StepTEPointParticle(TEPointParticle &particle, float dt, float g)
{
	Vector &velocity = particle.m_vecVelocity;
	switch (particle.m_nType)
	{
	case 1:
		velocity.z -= g * 20.0f;
		break;
	case 2:
		// Set, not added to: the earlier vertical speed is dropped.
		velocity.z = g;
		break;
	case 3:
		WalkRampOrExpire(particle, AdvanceRamp(particle, dt, 5.0f), FIRE_RAMP);
		velocity.z += g;
		break;
	case 4:
		WalkRampOrExpire(particle, AdvanceRamp(particle, dt, 10.0f), EXPLODE_RAMP);
		// Speeds up in every direction, where type 5 below slows down.
		velocity += velocity * (dt * 4.0f);
		velocity.z -= g;
		break;
	case 5:
		WalkRampOrExpire(particle, AdvanceRamp(particle, dt, 15.0f), EXPLODE2_RAMP);
		velocity -= velocity * dt;
		velocity.z -= g;
		break;
	case 6:
	case 7:
		StepBlob(particle, dt, g);
		break;
	case 8:
		velocity.z -= g * 4.0f;
		break;
	case 9:
		velocity.z -= g * 8.0f;
		break;
	default:
		break;
	}
}
