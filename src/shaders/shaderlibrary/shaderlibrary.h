// ShaderLibrary: the plug-in's one object, listing its shaders for the material
// system and holding the material-system services they draw with.
#pragma once

#include "interfaces/ishaderdll.h"

#include <vector>

class IMaterialSystemHardwareConfig;
class IMaterialSystemConfig;
class IShaderSystem;
class IQEngineCvar;

// The one-operation interface through which each shader adds itself when constructed.
class IShaderDLLInternal
{
public:
	virtual void AddShader(IShader *pShader) = 0;

protected:
	~IShaderDLLInternal() = default;
};

class ShaderLibrary final : public IShaderDLL, public IShaderDLLInternal
{
public:
	// Starts the plug-in's math library: its shaders use the gamma tables.
	ShaderLibrary();

	bool Connect(InterfaceFactory factory) override;
	void Disconnect() override;
	int ShaderCount() const override;
	IShader *ShaderByIndex(int nShader) const override;
	void AddShader(IShader *pShader) override;

private:
	std::vector<IShader *> m_Shaders;
};

// The library, created on first use; it lives until the plug-in is unloaded.
ShaderLibrary *GetShaderLibrary();

// Material-system services set by Connect; the console service stays once found.
extern IMaterialSystemHardwareConfig *g_pHardwareConfig;
extern IMaterialSystemConfig *g_pConfig;
extern IShaderSystem *g_pSLShaderSystem;
extern IQEngineCvar *g_pCVar;
