// CShaderPlugin: the shader plug-in as the material system uses it: loads
// prismel beside the host, connects it with the material system's services,
// finds its shaders by name and runs one for a material, turning the state it
// records into the passes the draw lists carry.
#pragma once

#include "engine/render/drawlist.h"

#include <functional>
#include <string>
#include <vector>

class IQMaterialVar;
class IQTexture;
class IShader;
class IShaderDLL;

class CShaderPlugin
{
public:
	// What the draw lists sample for a texture of the material system.
	using TextureSource = std::function<DrawTexture_t(IQTexture *)>;

	static CShaderPlugin &Get();
	~CShaderPlugin();
	CShaderPlugin(const CShaderPlugin &) = delete;
	CShaderPlugin &operator=(const CShaderPlugin &) = delete;

	// Loads and connects the plug-in once, from the host's directory; prints
	// "Shader plug-in: N shaders" or, in one line, why there is none (the
	// library missing or refused, its interface missing, the connection
	// refused). False when there is none.
	bool Load();
	// The same from the directory.
	bool Load(const std::string &dir);
	// Connects a library already in the process as the plug-in, once, as Load
	// connects the one it loads (source names it in what is said).
	bool Attach(IShaderDLL *pLibrary, const std::string &source);
	// The number of the plug-in's shaders; 0 when it is not loaded.
	int ShaderCount() const;
	// The plug-in's shader of the name (compared without regard to case); null
	// for none, or when the plug-in is not loaded.
	IShader *FindShader(const char *pszName);

	// A shader's parameters, as the material system builds its variables;
	// null (or -1 for the type) for an index outside the shader's.
	int ParamCount(IShader *pShader) const;
	const char *ParamName(IShader *pShader, int nParam) const;
	const char *ParamDefault(IShader *pShader, int nParam) const;
	int ParamType(IShader *pShader, int nParam) const;
	// The shader to use instead for these variables (indexed by parameter);
	// null for none.
	const char *FallbackName(IShader *pShader, IQMaterialVar **ppParams) const;

	// Runs the shader's parameter and instance set-up for a material: the
	// textures its variables name are loaded through the material system.
	void InitMaterial(IShader *pShader, IQMaterialVar **ppParams, const char *pszMaterial,
					  const char *pszTextureGroup);
	// Runs the shader's draw for a material: each pass it makes, with the
	// programs, constants, textures and state it recorded. Empty when the
	// shader draws nothing (an unknown program is warned once per name).
	std::vector<DrawShading_t> DrawMaterial(IShader *pShader, IQMaterialVar **ppParams,
											const char *pszMaterial = nullptr);
	// Where the textures shaders bind are found for the draw lists; until it
	// is set they draw white.
	void SetTextureSource(TextureSource source) { m_TextureSource = std::move(source); }

	// Forgets the plug-in's services and unloads it (host shut-down); a Load
	// after it loads the plug-in again.
	void Unload();

private:
	CShaderPlugin() = default;
	bool InRange(IShader *pShader, int nParam) const;
	// Connects the library (m_pState made); false, said, when it refuses.
	bool ConnectLibrary(IShaderDLL *pLibrary, const std::string &source);

	struct CState;
	CState *m_pState = nullptr;
	TextureSource m_TextureSource;
};
