// The shader plug-in's interface to the material system, "ShaderDLL002".
#pragma once

#include "ostrum1/interface/interface.h"

#define SHADER_DLL_INTERFACE_VERSION "ShaderDLL002"

// One shader the plug-in offers.
class IShader;

class IShaderDLL
{
public:
	// Takes the material-system services from its factory; false when one is missing.
	virtual bool Connect(InterfaceFactory factory) = 0;
	virtual void Disconnect() = 0;
	virtual int ShaderCount() const = 0;
	// The shader at the index, or null outside 0 .. ShaderCount()-1.
	virtual IShader *ShaderByIndex(int nShader) const = 0;

protected:
	~IShaderDLL() = default;
};
