/*
 * Finds which surface a body shows at a contact, and the friction and elasticity that go with it.
 * A piece with a positive material number is looked up through the world material table in the
 * surface properties; otherwise the body's own values hold. NamedPieceSurface makes that choice
 * for the other lookups, which add their own fallback.
 */
#include "qphysics/surfaces/contactsurfaces.h"

#include "qphysics/collision/physcollide.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <algorithm>

bool CollideNamesPieceSurfaces(const CPhysCollide &collide)
{
	return std::any_of(collide.Pieces().begin(), collide.Pieces().end(),
					   [](const CPhysCollide::Piece &piece) { return piece.m_nMaterial > 0; });
}

bool NamedPieceSurface(const btCollisionObject &body, int piece, int &surface)
{
	const auto *pObject = static_cast<const CPhysicsObject *>(body.getUserPointer());
	if (!pObject)
		return false;
	const std::vector<CPhysCollide::Piece> &pieces = pObject->GetCollide()->Pieces();
	// A body of one shape is its only piece.
	const int index = piece < 0 && pieces.size() == 1 ? 0 : piece;
	// A piece of -1 on a body of several pieces ends here, as do material numbers of 0 or less,
	// which name no entry.
	if (index < 0 || index >= static_cast<int>(pieces.size()) || pieces[static_cast<size_t>(index)].m_nMaterial <= 0)
		return false;
	// The piece counts as named even when the table resolves it to surface 0, so callers do not
	// fall back to the body's own surface.
	surface = PhysicsSurfaceProps().WorldMaterialSurface(pieces[static_cast<size_t>(index)].m_nMaterial);
	return true;
}

int BodySurfaceAt(const btCollisionObject &body, int piece)
{
	int surface = 0;
	if (NamedPieceSurface(body, piece, surface))
		return surface;
	const auto *pObject = static_cast<const CPhysicsObject *>(body.getUserPointer());
	return pObject ? pObject->GetMaterialIndex() : 0;
}

void CPhysicsObject::PieceMaterial(int piece, float &friction, float &elasticity) const
{
	int surface = 0;
	if (NamedPieceSurface(*m_pBody, piece, surface))
	{
		PhysicsSurfaceProps().GetPhysicsProperties(surface, nullptr, nullptr, &friction, &elasticity);
		return;
	}
	friction = m_pBody->getFriction();
	elasticity = m_pBody->getRestitution();
}

void ManifoldSurfaces(const btPersistentManifold &manifold, int surfaces[2])
{
	int deepest = -1;
	for (int c = 0; c < manifold.getNumContacts(); ++c)
	{
		// Bullet's distance is negative when bodies overlap, so the smallest is the deepest: -0.02
		// wins over 0.01. On a tie the earlier point stays.
		if (deepest < 0 || manifold.getContactPoint(c).getDistance() < manifold.getContactPoint(deepest).getDistance())
			deepest = c;
	}
	const btManifoldPoint *pPoint = deepest >= 0 ? &manifold.getContactPoint(deepest) : nullptr;
	// Without a point the piece is -1: a body of several pieces shows its own surface, a body of
	// one piece still the one that piece names.
	surfaces[0] = BodySurfaceAt(*manifold.getBody0(), pPoint ? pPoint->m_index0 : -1);
	surfaces[1] = BodySurfaceAt(*manifold.getBody1(), pPoint ? pPoint->m_index1 : -1);
}
