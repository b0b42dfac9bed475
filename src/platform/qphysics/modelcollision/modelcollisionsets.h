// CModelCollisionSets: the collision sets kept under their models' names until
// a level ends.
#pragma once

#include "qphysics/modelcollision/physcollisionset.h"

#include <map>
#include <memory>
#include <string>

class CModelCollisionSets
{
public:
	// The set of the name, made from the text when there is none yet (a null
	// text only looks it up). A text without solids keeps nothing.
	CPhysCollisionSet *Get(const char *pModelName, const char *pCollisionText);
	CPhysCollisionSet *Find(const char *pModelName) const;
	void Clear() { m_Sets.clear(); }

private:
	std::map<std::string, std::unique_ptr<CPhysCollisionSet>, std::less<>> m_Sets;
};
