/*
 * Lets a console switch decide whether a nested part of an entity's network table reaches clients.
 * One command sets the switch, which the send proxy reads whenever it runs; the other stores a
 * value in the current entity through its networked setter, so either can change without the
 * other. The constructor and destructor maintain the pointer that the value command works through.
 */
#include "dlls/entities/testentities/proxytoggle.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/testentities/testcommandargs.h"
#include "interfaces/edict.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

namespace
{
// Belongs to the file, not to an entity, so it outlives the entities and applies to each one that
// sends this table.
bool g_bEnableProxy = false;
CTest_ProxyToggle_Networkable *g_pProxyToggle = nullptr;

void Test_ProxyToggle_EnableProxyCommand()
{
	int enable = 0;
	// The count includes the command's own name, so one parameter makes it 2. The count is tested
	// first, so a missing argument is not parsed.
	if (TestCommandArgCount() < 2 || !ParseTestInt(TestCommandArg(1), enable))
	{
		Msg("Test_ProxyToggle_EnableProxy: requires parameter (0 or 1).\n");
		return;
	}
	// Any non-zero number turns the proxy on, 2 or -1 as well as 1.
	g_bEnableProxy = enable != 0;
}

void Test_ProxyToggle_SetValueCommand()
{
	int value = 0;
	if (TestCommandArgCount() < 2 || !ParseTestInt(TestCommandArg(1), value))
	{
		Msg("Test_ProxyToggle_SetValue: requires value parameter.\n");
		return;
	}
	if (!g_pProxyToggle)
	{
		Msg("Test_ProxyToggle_SetValue: no entity present.\n");
		return;
	}
	g_pProxyToggle->SetWithProxy(value);
}
} // namespace

ConCommand Test_ProxyToggle_EnableProxy("Test_ProxyToggle_EnableProxy", Test_ProxyToggle_EnableProxyCommand, nullptr,
										FCVAR_CHEAT);
ConCommand Test_ProxyToggle_SetValue("Test_ProxyToggle_SetValue", Test_ProxyToggle_SetValueCommand, nullptr,
									 FCVAR_CHEAT);

ENTITY_FACTORY(test_proxytoggle, CTest_ProxyToggle_Networkable);

const void *SendProxy_ProxyToggle(const SendProp *, const void *, const void *pData,
								  CSendProxyRecipients *pRecipients)
{
	if (g_bEnableProxy)
		return pData;
	pRecipients->ClearAllRecipients();
	return nullptr;
}

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_ProxyToggle_ProxiedData)
	MakeSendPropInt("m_WithProxy", offsetof(CTest_ProxyToggle_Networkable, m_WithProxy), sizeof(int)),
SEND_TABLE_END(DT_ProxyToggle_ProxiedData);

// The nested table is placed at offset 0 because the offset of m_WithProxy inside it is already
// measured from the start of the entity; any other value would be added on top.
SEND_TABLE_BEGIN(DT_ProxyToggle)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropDataTable("blah", 0, &DT_ProxyToggle_ProxiedData, SendProxy_ProxyToggle),
SEND_TABLE_END(DT_ProxyToggle);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTest_ProxyToggle_Networkable, DT_ProxyToggle)

CTest_ProxyToggle_Networkable::CTest_ProxyToggle_Networkable()
{
	g_pProxyToggle = this;
}

CTest_ProxyToggle_Networkable::~CTest_ProxyToggle_Networkable()
{
	// With two entities made, deleting the older leaves the pointer on the newer. Deleting the
	// newer clears it, and the older does not take its place.
	if (g_pProxyToggle == this)
		g_pProxyToggle = nullptr;
}

int CTest_ProxyToggle_Networkable::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

CTest_ProxyToggle_Networkable *CurrentProxyToggle()
{
	return g_pProxyToggle;
}
