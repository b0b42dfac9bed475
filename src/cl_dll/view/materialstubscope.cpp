/*
 * Swaps the global material system pointer for the stub on construction and back on destruction.
 */
#include "cl_dll/view/materialstubscope.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystemstub.h"

ConVar mat_stub("mat_stub", "0", FCVAR_CHEAT);

CMaterialStubScope::CMaterialStubScope()
{
	if (mat_stub.GetInt() == 0 || !g_pMaterialSystemStub || !g_pMaterialSystem)
		return;
	m_pRealMaterialSystem = g_pMaterialSystem;
	g_pMaterialSystemStub->SetRealMaterialSystem(m_pRealMaterialSystem);
	g_pMaterialSystem = g_pMaterialSystemStub;
}

CMaterialStubScope::~CMaterialStubScope()
{
	// The saved pointer decides, not mat_stub, so a variable changed during the scope cannot skip
	// the restore.
	if (!m_pRealMaterialSystem)
		return;
	g_pMaterialSystem = m_pRealMaterialSystem;
	g_pMaterialSystemStub->SetRealMaterialSystem(nullptr);
}
