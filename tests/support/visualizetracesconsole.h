// A console that answers only "r_visualizetraces", with a variable the test
// owns: the engine holds the real one, so the test's is never registered
// under that name.
#pragma once

#include "platform/interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"

#include <cstring>

class CVisualizeTracesConsole final : public IQEngineCvar
{
public:
	explicit CVisualizeTracesConsole(ConVar &variable) : m_Variable(variable) {}
	void RegisterConCommandBase(ConCommandBase *) override {}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	ConVar *FindVar(const char *pszName) const override
	{
		return std::strcmp(pszName, "r_visualizetraces") == 0 ? &m_Variable : nullptr;
	}

private:
	ConVar &m_Variable;
};
