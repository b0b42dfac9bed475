/*
 * Owns sets by model name and keeps a second, non-owning index by text address, which Get and
 * Clear update together.
 */
#include "qphysics/modelcollision/modelcollisionsets.h"

CPhysCollisionSet *CModelCollisionSets::Get(const char *pModelName, const char *pCollisionText)
{
	if (!pModelName)
		return nullptr;
	// The first set kept under a name wins, even if a later call brings different text.
	if (CPhysCollisionSet *pFound = Find(pModelName))
		return pFound;
	if (!pCollisionText)
		return nullptr;
	std::unique_ptr<CPhysCollisionSet> pSet = CPhysCollisionSet::FromText(pCollisionText, pModelName);
	if (!pSet)
		return nullptr;
	m_SetsByText.emplace(pSet->Text().c_str(), pSet.get());
	return m_Sets.emplace(pModelName, std::move(pSet)).first->second.get();
}

CPhysCollisionSet *CModelCollisionSets::Find(const char *pModelName) const
{
	if (!pModelName)
		return nullptr;
	auto found = m_Sets.find(std::string_view(pModelName));
	return found == m_Sets.end() ? nullptr : found->second.get();
}

const CPhysCollisionSet *CModelCollisionSets::FindByText(const char *pText) const
{
	auto found = m_SetsByText.find(pText);
	return found == m_SetsByText.end() ? nullptr : found->second;
}

void CModelCollisionSets::Clear()
{
	// The raw pointers go first, so none outlives its set.
	m_SetsByText.clear();
	m_Sets.clear();
}
