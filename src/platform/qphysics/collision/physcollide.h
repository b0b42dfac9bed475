// CPhysCollide: a collision model of the physics module, as the pieces it was
// made of (boxes, balls and convex hulls, in inches in the model's own space).
// A body builds its own Bullet shape from a copy of it, so a model may be
// destroyed while bodies made from it live.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

// Collision models reach at most this far (inches) from their origin, as the
// numbers of a collision text do: the volume of a larger hull overflows the
// floats, and Bullet's tests of larger shapes answer NaNs.
constexpr float PHYSCOLLIDE_FARTHEST = 1.0e9f;

// Whether each coordinate is a finite number within PHYSCOLLIDE_FARTHEST.
bool IsCollideCoordinate(const Vector &point);

class CPhysCollide
{
public:
	enum class PieceKind
	{
		Box,
		Sphere,
		Hull,
	};
	struct Piece
	{
		PieceKind m_eKind = PieceKind::Box;
		// Box: its corners; sphere: its radius about the origin; hull: its corners.
		Vector m_vecMins{0.0f, 0.0f, 0.0f};
		Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
		float m_flRadius = 0.0f;
		std::vector<Vector> m_HullPoints;
		int m_nBone = 0;
		// The entry of the level's material table its faces show; 0 leaves
		// them the surface of the body made from the model.
		int m_nMaterial = 0;
		float m_flVolume = 0.0f;
		Vector m_vecCentre{0.0f, 0.0f, 0.0f};
	};

	void AddBox(const Vector &mins, const Vector &maxs);
	void AddSphere(float radius);
	// False, adding nothing, when the points span no volume.
	bool AddHull(const Vector *pPoints, int pointCount, int bone, int material);

	const std::vector<Piece> &Pieces() const { return m_Pieces; }
	bool IsEmpty() const { return m_Pieces.empty(); }
	// Cubic inches, and the centre of mass at even density.
	float Volume() const;
	Vector MassCenter() const;
	// The axis-aligned box around every piece, in the model's space.
	void GetBounds(Vector &mins, Vector &maxs) const;

private:
	std::vector<Piece> m_Pieces;
};
