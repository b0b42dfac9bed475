// ShaderBase: what every shader of the plug-in is built on. It answers the
// material system's questions about parameters from the standard table
// (indices 0-11) and the shader's own records (from 12), wraps the three
// calls that prepare and draw a material, keeping the call's context for the
// shader's code and the helpers, sets up the render state "$flags" asks for
// before the shader's own draw and ends the pass through the shader system.
// A shader supplies its name, its records, an optional fallback and its
// "On" operations. Constructing one adds it to the shader library.
#pragma once

#include "interfaces/ishader.h"
#include "shaders/base/shaderparam.h"

#include <span>
#include <vector>

class ShaderBase : public IShader
{
public:
	// The records are the shader's own parameters in order; their indices are
	// filled here.
	explicit ShaderBase(std::span<ShaderParamRecord> ownParams = {});
	ShaderBase(const ShaderBase &) = delete;
	ShaderBase &operator=(const ShaderBase &) = delete;

	const char *FallbackName(IQMaterialVar **ppParams) const override;
	int ParamCount() const override;
	void InitParams(IQMaterialVar **ppParams, const char *pszMaterialName) final;
	void InitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName,
					  const char *pszTextureGroup) final;
	void Draw(IQMaterialVar **ppParams, int nModulation, IShaderShadowState *pShadow,
			  IShaderDynamicState *pDynamic) final;
	const char *ParamName(int nParam) const override;
	const char *ParamHelp(int nParam) const override;
	int ParamType(int nParam) const override;
	const char *ParamDefault(int nParam) const override;
	int ShaderFlags() const override;
	int ModulationFlags(IQMaterialVar **ppParams, bool bVertexModulated) const override;
	bool NeedsTangentSpace() const override;
	bool NeedsFrameCopy() const override;

protected:
	void OnInitParams(IQMaterialVar **ppParams, const char *pszMaterialName) override;
	void OnInitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName) override;

	~ShaderBase() = default;

private:
	// The record of a parameter index, standard or own.
	const ShaderParamRecord &Record(int nParam) const;

	std::vector<ShaderParamRecord *> m_Params;
	int m_nFlags = 0;
};
