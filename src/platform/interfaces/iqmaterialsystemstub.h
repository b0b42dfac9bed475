// IQMaterialSystemStub, "QMaterialSystemStub001": a material system of its own
// that hands out materials as the real one does but draws nothing with them;
// the client switches to it while "mat_stub" is set.
#pragma once

#include "interfaces/iqmaterialsystem.h"

#define QMATERIALSYSTEMSTUB_INTERFACE_VERSION "QMaterialSystemStub001"

class IQMaterialSystemStub : public IQMaterialSystem
{
public:
	// The material system the stub answers in place of; null when it stands alone.
	virtual void SetRealMaterialSystem(IQMaterialSystem *pMaterialSystem) = 0;

protected:
	~IQMaterialSystemStub() = default;
};
