/*
 * Receives the test entity's integer through a nested receive table and lets a console command
 * compare it with an expected value. The constructor and destructor keep one file-wide pointer to
 * the current entity, which both the command and CurrentClientProxyToggle read. The command only
 * reports, and changes nothing on the entity.
 */
#include "cl_dll/clientframework/testentities/c_proxytoggle.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>

namespace
{
C_Test_ProxyToggle_Networkable *g_pProxyToggle = nullptr;

// The word as a whole int; false for an empty word, trailing text or a value out of range.
bool ReadWantedValue(const char *pszWord, int &value)
{
	char *pEnd = nullptr;
	// strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
	// reject a good number.
	errno = 0;
	const long parsed = strtol(pszWord, &pEnd, 10);
	// "12x" fails on its trailing text. The int limits matter where long is wider than int:
	// 5000000000 fits a 64-bit long but not an int.
	if (pEnd == pszWord || *pEnd != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
		return false;
	value = static_cast<int>(parsed);
	return true;
}

// A check typed at the console: what it finds wrong is printed and the console goes on.
void EnsureValueCommand()
{
	int wanted = 0;
	// The engine pointer is tested before it is used, and the last test also fills in the wanted
	// value.
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() < 2 || !ReadWantedValue(g_pEngineClient->Cmd_Argv(1), wanted))
	{
		Msg("Usage: Test_ProxyToggle_EnsureValue <value>\n");
		return;
	}
	if (!g_pProxyToggle)
	{
		Warning("Test_ProxyToggle_EnsureValue: object doesn't exist on the client.\n");
		return;
	}
	if (g_pProxyToggle->m_WithProxy != wanted)
		Warning("Test_ProxyToggle_EnsureValue: value (%d) doesn't match wanted value (%d).\n",
				g_pProxyToggle->m_WithProxy, wanted);
}

ConCommand Test_ProxyToggle_EnsureValue("Test_ProxyToggle_EnsureValue", EnsureValueCommand,
										"Test_ProxyToggle_EnsureValue VALUE: says so unless the test entity holds VALUE.",
										FCVAR_CHEAT);
} // namespace

// The offset counts from the start of the entity, because the outer table nests this one at 0.
RECEIVE_TABLE_BEGIN(DT_ProxyToggle_ProxiedData)
	MakeRecvPropInt("m_WithProxy", offsetof(C_Test_ProxyToggle_Networkable, m_WithProxy)),
RECEIVE_TABLE_END(DT_ProxyToggle_ProxiedData);

RECEIVE_TABLE_BEGIN_DERIVED(DT_ProxyToggle, DT_BaseEntity)
	MakeRecvPropDataTable("blah", 0, 0, &DT_ProxyToggle_ProxiedData),
RECEIVE_TABLE_END(DT_ProxyToggle);

CLIENT_NETCLASS_REGISTER(C_Test_ProxyToggle_Networkable, DT_ProxyToggle, CTest_ProxyToggle_Networkable)

C_Test_ProxyToggle_Networkable::C_Test_ProxyToggle_Networkable()
{
	g_pProxyToggle = this;
}

C_Test_ProxyToggle_Networkable::~C_Test_ProxyToggle_Networkable()
{
	// If a newer instance has already taken the pointer, the older one's destruction must leave it
	// alone.
	if (g_pProxyToggle == this)
		g_pProxyToggle = nullptr;
}

C_Test_ProxyToggle_Networkable *CurrentClientProxyToggle()
{
	return g_pProxyToggle;
}
