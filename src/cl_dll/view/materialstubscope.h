// CMaterialStubScope: while "mat_stub" is non-zero, the client's material
// system is the engine's stub ("QMaterialSystemStub001") for the scope's
// lifetime, standing in for the real one, which it is told of; the real one is
// back when the scope ends. Without the variable set, or without a stub or a
// material system, the scope changes nothing.
#pragma once

#include "ostrum1/convar/convar.h"

class IQMaterialSystem;

extern ConVar mat_stub;

class CMaterialStubScope
{
public:
	CMaterialStubScope();
	~CMaterialStubScope();
	CMaterialStubScope(const CMaterialStubScope &) = delete;
	CMaterialStubScope &operator=(const CMaterialStubScope &) = delete;

	// The stub is in force.
	bool IsStubbed() const { return m_pRealMaterialSystem != nullptr; }

private:
	IQMaterialSystem *m_pRealMaterialSystem = nullptr;
};
