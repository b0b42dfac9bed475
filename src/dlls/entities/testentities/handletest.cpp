/*
 * Sends a handle separately from the entity it names, under the control of a console command. The
 * first run builds both entities and remembers the test entity in a file-wide handle; later runs
 * find it there and flip its send flag. SetTransmit reads that flag on each call to decide whether
 * the handled entity goes along.
 */
#include "dlls/entities/testentities/handletest.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/util.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(handle_test, CHandleTest);
ENTITY_FACTORY(handle_dummy, CHandleDummy);

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_HandleTest)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropEHandle("m_Handle", offsetof(CHandleTest, m_Handle)),
	MakeSendPropInt("m_bSendHandle", offsetof(CHandleTest, m_bSendHandle), sizeof(bool)),
SEND_TABLE_END(DT_HandleTest);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CHandleTest, DT_HandleTest)

namespace
{
CHandle<CHandleTest> g_hHandleTest;

// The entity of the class, or null, with a warning, when the name makes another class.
template <typename T> T *CreateOfClass(const char *pszClassName)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	T *pTyped = dynamic_cast<T *>(pEntity);
	if (!pTyped)
	{
		Warning("classname %s used to create wrong class type\n", pszClassName);
		// An entity of the wrong class is removed here, so a caller that gets null has nothing to
		// clean up.
		if (pEntity)
			UTIL_RemoveImmediate(pEntity);
	}
	return pTyped;
}

void Test_EHandleCommand()
{
	// Once the test entity is deleted the handle gives null, and the next run builds a new pair.
	if (CHandleTest *pTest = g_hHandleTest.Get())
	{
		pTest->SetSendHandle(!pTest->m_bSendHandle);
		return;
	}
	CHandleTest *pTest = CreateOfClass<CHandleTest>("handle_test");
	if (!pTest)
		return;
	CHandleDummy *pDummy = CreateOfClass<CHandleDummy>("handle_dummy");
	if (!pDummy)
	{
		// Without its partner the test entity is of no use, and it is not yet in the file-wide
		// handle, so it is removed now.
		UTIL_RemoveImmediate(pTest);
		return;
	}
	pTest->SetHandle(pDummy);
	DispatchSpawn(pTest);
	g_hHandleTest = pTest;
	Msg("Created EHANDLE test entity. Run this command again to transmit the second ent.\n");
}
} // namespace

ConCommand Test_EHandle("Test_EHandle", Test_EHandleCommand, nullptr, FCVAR_CHEAT);

int CHandleTest::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CHandleTest::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// Stops repeated work when the entity is already marked in this selection.
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	// The handle itself is networked whatever the flag says; the flag only adds the entity behind
	// it. A handle whose entity is gone adds nothing.
	if (CBaseEntity *pHandled = m_bSendHandle ? m_Handle.Get() : nullptr)
		pHandled->SetTransmit(info, bAlways);
}

CHandleTest *CurrentHandleTest()
{
	return g_hHandleTest.Get();
}
