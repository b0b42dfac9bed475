// CModelCollisionSets: the collision sets kept under their models' names until
// a level ends, also found by the address of their text.
#pragma once

#include "qphysics/modelcollision/physcollisionset.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class CModelCollisionSets
{
public:
	// The set of the name, made from the text when there is none yet (a null
	// text only looks it up). A text without solids keeps nothing.
	CPhysCollisionSet *Get(const char *pModelName, const char *pCollisionText);
	CPhysCollisionSet *Find(const char *pModelName) const;
	// The kept set whose Text() the pointer is (not a copy of it), or null.
	const CPhysCollisionSet *FindByText(const char *pText) const;
	void Clear();

private:
	std::map<std::string, std::unique_ptr<CPhysCollisionSet>, std::less<>> m_Sets;
	// Each kept set under its text's address, which stays while the set lives.
	std::unordered_map<const char *, const CPhysCollisionSet *> m_SetsByText;
};
