/*
 * Connects one shader library, loaded from a module or handed over directly, and runs its shaders
 * for materials. Load and Attach both create m_pState and go through ConnectLibrary, which stores
 * the library once Connect has succeeded. MaterialServices is the factory given to the library for
 * finding host services. InitMaterial prepares a material's variables, and DrawMaterial runs a
 * draw session and returns its passes. Unload drops the state, after which a library can be
 * connected again.
 */
#include "engine/services/shaderside/shaderplugin.h"

#include "engine/host/gamemodule.h"
#include "engine/services/cvarservice.h"
#include "engine/services/materialsystem.h"
#include "engine/services/shaderside/materialsystemconfig.h"
#include "engine/services/shaderside/shaderdrawsession.h"
#include "engine/services/shaderside/shaderinitservice.h"
#include "engine/services/shaderside/shadersystemservice.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/ishader.h"
#include "interfaces/ishaderdll.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"

#include <cstring>
#include <strings.h>

namespace
{
constexpr const char *PLUGIN_FILE = "prismel.so";

// The material system's service of the name, as the plug-in asks for them;
// null for others.
void *MaterialService(const char *pszName)
{
	if (std::strcmp(pszName, MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION) == 0)
		return MaterialSystem().QueryInterface(pszName);
	if (std::strcmp(pszName, QMATERIALSYSTEMCONFIG_INTERFACE_VERSION) == 0)
		return &MaterialSystemConfig();
	// The cast selects the interface base before the type is lost in void *; with several bases
	// the address could otherwise be the wrong one for the receiver.
	if (std::strcmp(pszName, SHADER_SYSTEM_INTERFACE_VERSION) == 0)
		return static_cast<IShaderSystem *>(&CShaderSystemService::Get());
	if (std::strcmp(pszName, QENGINECVAR_INTERFACE_VERSION) == 0)
		return static_cast<IQEngineCvar *>(&HostCvarService());
	return nullptr;
}

// The factory the plug-in is connected with.
void *MaterialServices(const char *pszName, int *pReturnCode)
{
	void *pService = pszName ? MaterialService(pszName) : nullptr;
	// The return code is optional; a null name counts as a service that was not found.
	if (pReturnCode)
		*pReturnCode = pService ? INTERFACE_OK : INTERFACE_FAILED;
	return pService;
}
} // namespace

// That this state exists means a library was tried; m_pLibrary tells whether it was connected.
struct CShaderPlugin::CState
{
	CGameModule m_Module{PLUGIN_FILE};
	// The connected library; null when there is none.
	IShaderDLL *m_pLibrary = nullptr;
};

CShaderPlugin &CShaderPlugin::Get()
{
	static CShaderPlugin s_Plugin;
	return s_Plugin;
}

CShaderPlugin::~CShaderPlugin()
{
	// At exit the plug-in's own statics may be gone before this one: forget
	// it without calling in. The host unloads it in order before that.
	if (m_pState)
		m_pState->m_pLibrary = nullptr;
	delete m_pState;
}

bool CShaderPlugin::Load()
{
	return Load(Plat_GetExecutableDir());
}

bool CShaderPlugin::Load(const std::string &dir)
{
	// One attempt per state: after a failure, further calls return false without trying the file
	// again until Unload has run.
	if (m_pState)
		return m_pState->m_pLibrary != nullptr;
	m_pState = new CState;
	CGameModule &module = m_pState->m_Module;
	if (!module.Load(dir))
	{
		Warning("Shader plug-in: none: cannot load %s: %s\n", module.Path().c_str(), module.LoadError().c_str());
		return false;
	}
	auto *pLibrary = static_cast<IShaderDLL *>(module.GetInterface(SHADER_DLL_INTERFACE_VERSION));
	if (!pLibrary)
	{
		Warning("Shader plug-in: none: %s offers no %s\n", module.Path().c_str(), SHADER_DLL_INTERFACE_VERSION);
		return false;
	}
	return ConnectLibrary(pLibrary, module.Path());
}

bool CShaderPlugin::Attach(IShaderDLL *pLibrary, const std::string &source)
{
	if (m_pState)
		return m_pState->m_pLibrary != nullptr;
	m_pState = new CState;
	// With a null library the state stays behind, so this counts as a failed attempt and a later
	// Load returns false.
	return pLibrary && ConnectLibrary(pLibrary, source);
}

bool CShaderPlugin::ConnectLibrary(IShaderDLL *pLibrary, const std::string &source)
{
	if (!pLibrary->Connect(MaterialServices))
	{
		Warning("Shader plug-in: none: %s refused to connect to the material system\n", source.c_str());
		// Disconnect follows a refused Connect too. m_pLibrary stays null, so Unload will not call
		// it a second time.
		pLibrary->Disconnect();
		return false;
	}
	m_pState->m_pLibrary = pLibrary;
	Msg("Shader plug-in: %d shaders\n", pLibrary->ShaderCount());
	return true;
}

void CShaderPlugin::Unload()
{
	if (!m_pState)
		return;
	// The library is disconnected while the state holding its module still exists; deleting first
	// would also lose the pointer.
	if (m_pState->m_pLibrary)
		m_pState->m_pLibrary->Disconnect();
	delete m_pState;
	m_pState = nullptr;
}

int CShaderPlugin::ShaderCount() const
{
	return m_pState && m_pState->m_pLibrary ? m_pState->m_pLibrary->ShaderCount() : 0;
}

IShader *CShaderPlugin::FindShader(const char *pszName)
{
	if (!pszName)
		return nullptr;
	// The bound also guards the dereference below: without a state or library ShaderCount gives 0
	// and the body does not run. Names are compared without regard to case, and the lowest index
	// wins among equal ones.
	for (int i = 0; i < ShaderCount(); ++i)
	{
		IShader *pShader = m_pState->m_pLibrary->ShaderByIndex(i);
		if (pShader && pShader->ShaderName() && strcasecmp(pShader->ShaderName(), pszName) == 0)
			return pShader;
	}
	return nullptr;
}

int CShaderPlugin::ParamCount(IShader *pShader) const
{
	return pShader ? pShader->ParamCount() : 0;
}

const char *CShaderPlugin::ParamName(IShader *pShader, int nParam) const
{
	return InRange(pShader, nParam) ? pShader->ParamName(nParam) : nullptr;
}

const char *CShaderPlugin::ParamDefault(IShader *pShader, int nParam) const
{
	return InRange(pShader, nParam) ? pShader->ParamDefault(nParam) : nullptr;
}

int CShaderPlugin::ParamType(IShader *pShader, int nParam) const
{
	// -1 stands for no such parameter, as null does in the name and default queries.
	return InRange(pShader, nParam) ? pShader->ParamType(nParam) : -1;
}

const char *CShaderPlugin::FallbackName(IShader *pShader, IQMaterialVar **ppParams) const
{
	return pShader ? pShader->FallbackName(ppParams) : nullptr;
}

void CShaderPlugin::InitMaterial(IShader *pShader, IQMaterialVar **ppParams, const char *pszMaterial,
								 const char *pszTextureGroup)
{
	if (!pShader)
		return;
	// The service lives on the stack, so the shader must not keep the pointer beyond InitInstance.
	// InitParams runs before it, so a texture name it puts into a variable is there when textures
	// are loaded.
	CShaderInitService init(MaterialSystem());
	pShader->InitParams(ppParams, pszMaterial);
	pShader->InitInstance(ppParams, &init, pszMaterial, pszTextureGroup);
}

std::vector<DrawShading_t> CShaderPlugin::DrawMaterial(IShader *pShader, IQMaterialVar **ppParams,
													   const char *pszMaterial)
{
	CShaderDrawSession session(pszMaterial ? pszMaterial : "", m_TextureSource);
	// Run accepts a null shader and returns no passes, but its arguments are evaluated first, so
	// the modulation query needs its own test.
	return session.Run(pShader, ppParams, pShader ? pShader->ModulationFlags(ppParams, false) : 0);
}

bool CShaderPlugin::InRange(IShader *pShader, int nParam) const
{
	// The null test comes first because the count is asked of the shader itself. With 3
	// parameters, 0 to 2 pass and 3 does not.
	return pShader && nParam >= 0 && nParam < pShader->ParamCount();
}
