/*
 * Turns the running level's solid static props into physics objects. SetPhysicsFactory must first
 * supply the collision and surface services; CreatePropObjects then takes each solid prop's
 * collision text from its model, gets a collision set for it, and parses the set's own text to
 * create one object per "solid" block. The helpers above the class methods find the text and fill
 * in the object description.
 */
#include "engine/services/staticpropphysics.h"

#include "engine/level/hostlevel.h"
#include "engine/level/solidobjectdesc.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"

#include <strings.h>

namespace staticpropphysics
{
// The collision text of the prop's model in the running level's model table;
// null when it has none.
const char *PropCollisionText(const StaticProp_t &prop)
{
	CModelRegistry &models = HostLevel().Models();
	const modeldata_t *pModel = models.Get(models.FindIndex(prop.m_ModelName.c_str()));
	if (!pModel || !pModel->m_pStudio || pModel->m_pStudio->CollisionText().empty())
		return nullptr;
	return pModel->m_pStudio->CollisionText().c_str();
}

physobjectdesc_t PropObjectDesc(const physsoliddesc_t &solid, int surfaceIndex, const StaticProp_t &prop,
								void *pGameData)
{
	// A surface name the table does not know gives a negative index, which becomes surface 0.
	physobjectdesc_t desc = ObjectDescOfSolid(solid, surfaceIndex >= 0 ? surfaceIndex : 0);
	// The description borrows the prop's string, so it must not outlive the prop.
	desc.pName = prop.m_ModelName.c_str();
	desc.pGameData = pGameData;
	return desc;
}
} // namespace staticpropphysics

void CStaticPropPhysics::SetPhysicsFactory(InterfaceFactory physicsFactory)
{
	// A null factory clears both pointers, and CreatePropObjects then returns early.
	m_pCollision = physicsFactory
					   ? static_cast<IQPhysicsCollision *>(physicsFactory(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr))
					   : nullptr;
	m_pSurfaceProps =
		physicsFactory
			? static_cast<IQPhysicsSurfaceProps *>(physicsFactory(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr))
			: nullptr;
}

void CStaticPropPhysics::CreatePropObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
										   void *pGameData) const
{
	const CLevel *pLevel = HostLevel().Level();
	if (!pEnvironment || !pLevel || !m_pCollision || !m_pSurfaceProps)
		return;
	for (const StaticProp_t &prop : pLevel->StaticProps())
	{
		if (!prop.m_bSolid)
			continue;
		const char *pszText = staticpropphysics::PropCollisionText(prop);
		const CPhysCollisionSet *pSet =
			pszText ? m_pCollision->GetModelCollisionSet(prop.m_ModelName.c_str(), pszText) : nullptr;
		// A missing model, empty text and a set without solids all end here; the remaining props
		// are still built.
		if (!pSet || m_pCollision->CollisionSetSolidCount(pSet) == 0)
		{
			Warning("%s:%d: static prop \"%s\" has no collision model; nothing collides with it\n",
					pLevel->WorldModelName().c_str(), prop.m_nLine, prop.m_ModelName.c_str());
			continue;
		}
		IQPhysicsKeyParser *pParser = m_pCollision->CreateKeyParser(m_pCollision->CollisionSetText(pSet), "solid");
		// Every pass has to move the parser on, through SkipBlock or ReadSolid, or the loop would
		// not end.
		while (!pParser->IsFinished())
		{
			// strcasecmp returns nonzero for a different name, so this skips blocks other than
			// "solid", whatever their case.
			if (strcasecmp(pParser->GetCurrentBlockName(), "solid"))
			{
				pParser->SkipBlock();
				continue;
			}
			physsoliddesc_t solid;
			if (!pParser->ReadSolid(&solid, pDefaults))
				continue;
			const physobjectdesc_t desc = staticpropphysics::PropObjectDesc(
				solid, m_pSurfaceProps->GetSurfaceIndex(solid.surfaceprop), prop, pGameData);
			// The index read from the block picks the solid within the set, so blocks need not
			// follow the set's order.
			IPhysicsObject *pObject = pEnvironment->CreatePolyObject(
				m_pCollision->CollisionSetFindSolid(pSet, solid.index), prop.m_vecOrigin, prop.m_angRotation, &desc,
				true);
			if (!pObject)
				continue;
			// Part of the world: it blocks as world geometry does.
			pObject->SetGameData(pGameData);
			// Adds the flag to those the object already has.
			pObject->SetCallbackFlags(pObject->GetCallbackFlags() | PHYSCALLBACKFLAG_WORLD_OBJECT);
			pObject->SetContents(CONTENTS_SOLID);
		}
		// Each prop has its own parser. The continues above stay within the inner loop, so this is
		// reached for every parser created.
		m_pCollision->DestroyKeyParser(pParser);
	}
}
