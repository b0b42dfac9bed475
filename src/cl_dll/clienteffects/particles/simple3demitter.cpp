/*
 * Moves and draws particles as flat cards with their own orientation. SimulateParticles ages each
 * card and then turns and moves it through the collision, which may also change its spin.
 * RenderParticles builds the card's axes from its angles, picks a colour by the side that faces
 * the camera, and writes one quad, passing a depth key to the iterator.
 */
#include "cl_dll/clienteffects/particles/simple3demitter.h"

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cmath>

namespace
{
// Particles fade out over this many last seconds of their lives.
constexpr float CARD_FADE_OUT_TIME = 2.0f;
// With a two-second fade this skips cards with less than 0.002 s left.
constexpr float CARD_MIN_DRAWN_ALPHA = 0.001f;
constexpr int CARD_ANGLE_STEPS = 65536;
constexpr float CARD_DEGREES_PER_STEP = 360.0f / CARD_ANGLE_STEPS;
// How close to upright a settling pitch may be and stay as it is.
constexpr float CARD_UPRIGHT_TOLERANCE = 0.5f;

// The angle cut down to a whole number of steps, within one turn.
float TruncateToCardAngleStep(float flDegrees)
{
	// The mask also wraps negative angles: -90 is -16384 steps, which becomes 49152 steps, or 270
	// degrees.
	const int nSteps = static_cast<int>(flDegrees / CARD_DEGREES_PER_STEP) & (CARD_ANGLE_STEPS - 1);
	return nSteps * CARD_DEGREES_PER_STEP;
}

float SettledCardPitch(float flPitch)
{
	const float flTruncated = TruncateToCardAngleStep(flPitch);
	if (flTruncated < 180.0f)
		return std::fabs(flTruncated - 90.0f) > CARD_UPRIGHT_TOLERANCE ? flTruncated / 2.0f + 46.0f : flTruncated;
	// In this half turn each call halves the distance to 270: 300 becomes 285, then 277.5, until
	// it is within the tolerance and stays.
	return std::fabs(flTruncated - 270.0f) > CARD_UPRIGHT_TOLERANCE ? flTruncated / 2.0f + 135.0f : flTruncated;
}

void SimulateCard(Particle3D &particle, CParticleCollision &collision, float dt)
{
	particle.m_angAngles.x += particle.m_flAngularSpeed * dt;
	particle.m_angAngles.y += particle.m_flAngularSpeed * dt;
	particle.m_angAngles.z += particle.m_flAngularSpeed * dt;
	traceresult_t trace{};
	// Preset to "no hit", so the test below sees a hit only if MoveParticle reports one.
	trace.m_flFraction = 1.0f;
	collision.MoveParticle(particle.m_vecPos, particle.m_vecVelocity, &particle.m_flAngularSpeed, dt, trace);
	// A card that has stopped spinning comes through here on each step, so its angles settle
	// gradually and not in one jump.
	if (particle.m_flAngularSpeed == 0.0f || trace.m_flFraction != 1.0f)
		particle.m_angAngles = CSimple3DEmitter::SettledAngles(particle.m_angAngles);
}

void WriteCard(ParticleDrawContext &context, const Particle3D &particle, const Vector &right, const Vector &up,
			   uint32_t colour)
{
	// Without a texture rectangle the card shows the whole texture.
	const ParticleMaterial *pMaterial = context.m_pSubTexture;
	const float flUMin = pMaterial ? pMaterial->m_flUMin : 0.0f;
	const float flVMin = pMaterial ? pMaterial->m_flVMin : 0.0f;
	const float flUMax = pMaterial ? pMaterial->m_flUMax : 1.0f;
	const float flVMax = pMaterial ? pMaterial->m_flVMax : 1.0f;
	const Vector r = right * particle.m_ucSize;
	const Vector u = up * particle.m_ucSize;
	// The particle's position is one corner of the card, not its centre. The corners go around the
	// edge, as a quad needs; crossing the order would fold it.
	const Vector corners[4] = {particle.m_vecPos, particle.m_vecPos + r, particle.m_vecPos + r + u,
							   particle.m_vecPos + u};
	const float texCoords[4][2] = {{flUMin, flVMax}, {flUMin, flVMin}, {flUMax, flVMin}, {flUMax, flVMax}};
	for (int i = 0; i < 4; ++i)
		context.m_pQuads->Vertex(corners[i].x, corners[i].y, corners[i].z, colour, texCoords[i][0],
								 texCoords[i][1]);
}

void RenderCard(ParticleDrawContext &context, const Particle3D &particle, const Vector &cameraOrigin)
{
	const float flAlpha = CSimple3DEmitter::LifeAlpha(particle.m_flLifeLeft);
	if (flAlpha < CARD_MIN_DRAWN_ALPHA || !context.m_pQuads)
		return;
	Vector forward, right, up;
	AnglesToVectors(particle.m_angAngles, &forward, &right, &up);
	// A forward axis pointing towards the camera gives a negative product and the front colour; an
	// exactly edge-on card counts as front too.
	const bool bFacing = forward.Dot(particle.m_vecPos - cameraOrigin) <= 0.0f;
	const unsigned char *pColour = bFacing ? particle.m_ucFrontColor : particle.m_ucBackColor;
	const uint32_t colour =
		CParticleQuadWriter::PackColour(pColour[0] / 255.0f, pColour[1] / 255.0f, pColour[2] / 255.0f, flAlpha);
	WriteCard(context, particle, right, up, colour);
}
} // namespace

ParticleEffectPtr CSimple3DEmitter::Create(const char *pszDebugName)
{
	auto *pEmitter = new CSimple3DEmitter(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	// RenderCard compares positions with the view origin and WriteCard sends them on unchanged, so
	// they must be world positions.
	pEmitter->GetBinding().SetCameraSpace(false);
	return ParticleEffectPtr(pEmitter);
}

float CSimple3DEmitter::LifeAlpha(float flLifeLeft)
{
	// Half a second left gives 0.25. Simulation removes particles below zero, so the result does
	// not go negative for those it keeps.
	return flLifeLeft >= CARD_FADE_OUT_TIME ? 1.0f : flLifeLeft / CARD_FADE_OUT_TIME;
}

QAngle CSimple3DEmitter::SettledAngles(const QAngle &angles)
{
	QAngle settled = angles;
	settled.x = SettledCardPitch(angles.x);
	settled.y = TruncateToCardAngleStep(angles.y);
	if (std::fabs(settled.y) > CARD_UPRIGHT_TOLERANCE)
		settled.y = angles.z / 2.0f;
	return settled;
}

void CSimple3DEmitter::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<Particle3D *>(pNext);
		// The next particle is fetched before this one can be removed, so the walk does not depend
		// on a removed record.
		pNext = iterator.GetNext();
		pParticle->m_flLifeLeft -= dt;
		// A life of exactly 0 survives this step, but its alpha of 0 keeps it from being drawn.
		if (pParticle->m_flLifeLeft < 0.0f)
			iterator.RemoveParticle(pParticle);
		else
			SimulateCard(*pParticle, m_Collision, dt);
	}
}

void CSimple3DEmitter::RenderParticles(ParticleRenderIterator &iterator)
{
	const Vector &cameraOrigin = CurrentViewOrigin();
	const Vector &cameraForward = CurrentViewForward();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const Particle3D *>(pNext);
		RenderCard(iterator.GetDrawContext(), *pParticle, cameraOrigin);
		// The key is the negated depth along the view: a card 100 units ahead gives -100 and one
		// 10 ahead gives -10, so farther cards have smaller keys. It needs this particle's
		// position, so the iterator advances only after drawing.
		pNext = iterator.GetNext((cameraOrigin - pParticle->m_vecPos).Dot(cameraForward));
	}
}
