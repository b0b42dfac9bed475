// How a smoke grenade's cloud is lit: the dynamic lights that reach its box,
// gathered each update, and a puff's colour from the cloud's colour range,
// the world's light kept in its cell and the lights near where it is drawn.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct DynamicLight_t;

struct SmokeGrenadeLight
{
	// Linear, 0..1 for a light of full bytes.
	Vector m_vecColour;
	Vector m_vecPos;
	// Squared distance within which the light shows on a puff.
	float m_flReachSquared;
};

class CSmokeGrenadeLights
{
public:
	static constexpr int MAX_LIGHTS = 32;
	// Added to a light's radius: a puff's half-size.
	static constexpr float PUFF_REACH = 55.0f;

	// The engine's live lights whose sphere touches the box and that are not
	// black and have an exponent other than 0; the count is kept otherwise.
	void Gather(const Vector &mins, const Vector &maxs);
	// The gathered light of one engine light: channel x 2^exponent / 255.
	static SmokeGrenadeLight LightOf(const DynamicLight_t &light);
	int Count() const { return m_nCount; }
	const SmokeGrenadeLight &Light(int i) const { return m_Lights[i]; }

	// The lights' share on a puff drawn at the position whose colour is so far
	// the given one; the brightest channel is brought back to 1 when above it.
	Vector Lit(const Vector &colour, const Vector &position) const;

private:
	SmokeGrenadeLight m_Lights[MAX_LIGHTS] = {};
	int m_nCount = 0;
};

// Between the least and the greatest colour by the blend (0..255, over
// 255.1), times the cell's light bytes over 255.
Vector SmokeGrenadePuffColour(const Vector &least, const Vector &greatest, unsigned char ucBlend,
							  const unsigned char (&light)[3]);
