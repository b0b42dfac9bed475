// IQMaterialSystemStub, "QMaterialSystemStub001": a material system that draws
// nothing, which the client switches to while "mat_stub" is set.
#pragma once

#define QMATERIALSYSTEMSTUB_INTERFACE_VERSION "QMaterialSystemStub001"

class IQMaterialSystem;

class IQMaterialSystemStub
{
public:
	// The material system the stub answers in place of; null when it stands alone.
	virtual void SetRealMaterialSystem(IQMaterialSystem *pMaterialSystem) = 0;

protected:
	~IQMaterialSystemStub() = default;
};
