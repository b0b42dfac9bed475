// The built plug-in connected to the engine's material services, as the
// material system uses it, and the variables of one material of one of its
// shaders (named by the shader's parameters, all undefined until a test sets
// them), drawn through the engine's state recorders.
#pragma once

#include "platform/engine/services/shaderside/fakematerialvar.h"
#include "platform/engine/services/shaderside/testshader.h"
#include "support/testsupport.h"

#include "engine/services/shaderside/shaderdrawsession.h"
#include "engine/services/shaderside/shaderplugin.h"
#include "interfaces/ishader.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shaderstest
{
using shadersidetest::CFakeMaterialVar;
using shadersidetest::CFakeTexture;

class CShaderVars
{
public:
	explicit CShaderVars(IShader *pShader)
	{
		for (int nParam = 0; nParam < pShader->ParamCount(); ++nParam)
			m_Vars.push_back(std::make_unique<CFakeMaterialVar>(pShader->ParamName(nParam)));
		for (const auto &pVar : m_Vars)
			m_Array.push_back(pVar.get());
	}

	// The variable of the parameter's name.
	CFakeMaterialVar &operator[](const std::string &name)
	{
		for (const auto &pVar : m_Vars)
			if (name == pVar->GetName())
				return *pVar;
		ADD_FAILURE() << "no parameter " << name;
		return *m_Vars.front();
	}
	IQMaterialVar **Array() { return m_Array.data(); }

private:
	std::vector<std::unique_ptr<CFakeMaterialVar>> m_Vars;
	std::vector<IQMaterialVar *> m_Array;
};

class PluginShaderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CShaderPlugin::Get().Unload();
		testsupport::CSpewCapture quiet;
		ASSERT_TRUE(CShaderPlugin::Get().Load(testsupport::BinDir()));
	}
	void TearDown() override { CShaderPlugin::Get().Unload(); }

	static IShader *Shader(const char *pszName)
	{
		IShader *pShader = CShaderPlugin::Get().FindShader(pszName);
		EXPECT_NE(pShader, nullptr) << pszName;
		return pShader;
	}

	// The textures bound are drawn as targets of their names.
	static DrawTexture_t ByName(IQTexture *pTexture)
	{
		DrawTexture_t texture;
		texture.m_strTarget = pTexture ? pTexture->GetName() : "";
		return texture;
	}
};

// The four floats of a register of a pass's constants; empty when the pass
// sets none as far as it.
inline std::vector<float> RegisterOf(const std::vector<float> &constants, int nRegister)
{
	if (constants.size() < static_cast<size_t>(nRegister + 1) * 4)
		return {};
	return std::vector<float>(constants.begin() + nRegister * 4, constants.begin() + nRegister * 4 + 4);
}

// The calls of a log at one position, in order.
inline std::vector<std::string> CallsAt(const CShaderCallLog &log, int nPosition)
{
	std::vector<std::string> args;
	for (const ShaderStateCall_t &call : log.Calls())
		if (call.m_nPosition == nPosition)
			args.push_back(call.m_strArgs);
	return args;
}
} // namespace shaderstest
