// CPhysicsCollision's collision sets of models and its key parser.
#include "qphysics/collision/physicscollision.h"

#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "qphysics/text/qphysicskeyparser.h"

// The returned set stays owned by m_ModelSets and must not go to DestroyCollisionSet, or it would
// be deleted twice.
CPhysCollisionSet *CPhysicsCollision::GetModelCollisionSet(const char *pModelName, const char *pCollisionText)
{
	return m_ModelSets.Get(pModelName, pCollisionText);
}

CPhysCollisionSet *CPhysicsCollision::FindModelCollisionSet(const char *pModelName)
{
	return m_ModelSets.Find(pModelName);
}

// The caller owns the result and ends it with DestroyCollisionSet; it is not entered in
// m_ModelSets. Null comes back when the text yields no solid, as with a null text, which is read
// as empty.
CPhysCollisionSet *CPhysicsCollision::CreateCollisionSet(const char *pCollisionText, const char *pName)
{
	return CPhysCollisionSet::FromText(pCollisionText ? pCollisionText : "", pName ? pName : "collision text")
		.release();
}

void CPhysicsCollision::DestroyCollisionSet(CPhysCollisionSet *pSet)
{
	delete pSet;
}

// Pointers to kept sets, their solids and their texts dangle after this.
void CPhysicsCollision::DestroyAllModelCollisionSets()
{
	m_ModelSets.Clear();
}

int CPhysicsCollision::CollisionSetSolidCount(const CPhysCollisionSet *pSet)
{
	return pSet ? pSet->SolidCount() : 0;
}

const CPhysCollide *CPhysicsCollision::CollisionSetSolid(const CPhysCollisionSet *pSet, int solid)
{
	return pSet ? pSet->Solid(solid) : nullptr;
}

// Here solid is a position in the set, and the result is the number the text gave that solid.
// CollisionSetFindSolid goes the other way, from number to solid.
int CPhysicsCollision::CollisionSetSolidIndex(const CPhysCollisionSet *pSet, int solid)
{
	return pSet ? pSet->SolidIndex(solid) : -1;
}

const CPhysCollide *CPhysicsCollision::CollisionSetFindSolid(const CPhysCollisionSet *pSet, int index)
{
	return pSet ? pSet->FindSolid(index) : nullptr;
}

// The pointer belongs to the set. For a kept set, passing this very pointer to CreateKeyParser
// lets it reuse the split words.
const char *CPhysicsCollision::CollisionSetText(const CPhysCollisionSet *pSet)
{
	return pSet ? pSet->Text().c_str() : "";
}

IQPhysicsKeyParser *CPhysicsCollision::CreateKeyParser(const char *pText, const char *pName)
{
	std::string name = pName ? pName : "collision text";
	// A model is parsed for each of its objects: the parsers over a kept set's
	// text read the words split when the set was made.
	if (const CPhysCollisionSet *pSet = m_ModelSets.FindByText(pText))
		return new CQPhysicsKeyParser(pSet->Words(), std::move(name), &PhysicsSurfaceProps());
	// Copied texts, texts of sets outside m_ModelSets and null end up here, because the lookup
	// above compares addresses, not characters.
	return new CQPhysicsKeyParser(pText ? pText : "", std::move(name), &PhysicsSurfaceProps());
}

void CPhysicsCollision::DestroyKeyParser(IQPhysicsKeyParser *pParser)
{
	// The cast matches the one type CreateKeyParser makes.
	delete static_cast<CQPhysicsKeyParser *>(pParser);
}
