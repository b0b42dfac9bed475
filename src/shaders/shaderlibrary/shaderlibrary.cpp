/*
 * Connects the plug-in to the engine's services and keeps its list of shaders. Connect fills the
 * global pointers through the factory, while AddShader appends plain pointers, never deleted here,
 * that ShaderByIndex returns in the order of adding.
 */
#include "shaders/shaderlibrary/shaderlibrary.h"

#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathlibinit.h"

IMaterialSystemHardwareConfig *g_pHardwareConfig = nullptr;
IMaterialSystemConfig *g_pConfig = nullptr;
IShaderSystem *g_pSLShaderSystem = nullptr;
IQEngineCvar *g_pCVar = nullptr;

namespace
{
template <typename T> T *Query(InterfaceFactory factory, const char *pszVersion)
{
	return static_cast<T *>(factory(pszVersion, nullptr));
}

// Hands the plug-in's console entries to the engine's console as they are.
class CShaderConVarAccessor final : public IConCommandBaseAccessor
{
public:
	bool RegisterConCommandBase(ConCommandBase *pEntry) override
	{
		// Cuts the entry from the one after it, so that the console is handed this entry alone.
		pEntry->SetNextEntry(nullptr);
		g_pCVar->RegisterConCommandBase(pEntry);
		return true;
	}
};

CShaderConVarAccessor g_ConVarAccessor;
} // namespace

ShaderLibrary::ShaderLibrary()
{
	MathLibInit(2.2f, 2.2f, 0.0f, 2, true, true, true, true);
}

bool ShaderLibrary::Connect(InterfaceFactory factory)
{
	if (!factory)
		return false;
	g_pHardwareConfig = Query<IMaterialSystemHardwareConfig>(factory, "MaterialSystemHardwareConfig012");
	g_pConfig = Query<IMaterialSystemConfig>(factory, "QMaterialSystemConfig002");
	g_pSLShaderSystem = Query<IShaderSystem>(factory, "ShaderSystem002");
	// The console is optional: its absence does not fail Connect. g_pCVar is set before the
	// accessor is installed, because the accessor calls through it.
	if (IQEngineCvar *pCVar = Query<IQEngineCvar>(factory, QENGINECVAR_INTERFACE_VERSION))
	{
		g_pCVar = pCVar;
		InstallConVarAccessor(&g_ConVarAccessor);
	}
	return g_pHardwareConfig && g_pConfig && g_pSLShaderSystem;
}

void ShaderLibrary::Disconnect()
{
	g_pHardwareConfig = nullptr;
	g_pConfig = nullptr;
	g_pSLShaderSystem = nullptr;
}

int ShaderLibrary::ShaderCount() const
{
	return static_cast<int>(m_Shaders.size());
}

IShader *ShaderLibrary::ShaderByIndex(int nShader) const
{
	if (nShader < 0 || nShader >= ShaderCount())
		return nullptr;
	return m_Shaders[static_cast<size_t>(nShader)];
}

void ShaderLibrary::AddShader(IShader *pShader)
{
	if (m_Shaders.capacity() == 0)
		m_Shaders.reserve(8);
	m_Shaders.push_back(pShader);
}

ShaderLibrary *GetShaderLibrary()
{
	// Built on the first call, so shaders constructed as statics in another source file can add
	// themselves whatever the order of static initialisation.
	static ShaderLibrary s_Library;
	return &s_Library;
}
