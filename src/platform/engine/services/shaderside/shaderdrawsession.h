// CShaderDrawSession: one draw of a material through its shader. The shader
// runs twice, as the shader system expects: once with the shadow state, which
// records the fixed state of each pass it finishes, then with the dynamic
// state, each pass it draws taking the next recorded state; each drawn pass
// becomes the shading of a draw. Every call into the state objects and the
// shader system is logged by position for the tests and debugging views.
#pragma once

#include "engine/render/drawlist.h"
#include "engine/services/shaderside/dynamicstaterecorder.h"
#include "engine/services/shaderside/shadercalllog.h"
#include "engine/services/shaderside/shadowstaterecorder.h"

#include <functional>
#include <string>
#include <vector>

class IQMaterialVar;
class IQTexture;
class IShader;

class CShaderDrawSession
{
public:
	// What the draw lists sample for a texture of the material system.
	using TextureSource = std::function<DrawTexture_t(IQTexture *)>;

	explicit CShaderDrawSession(std::string materialName = "", TextureSource textureSource = {});

	// The passes the shader draws for the variables (indexed by parameter). A
	// pass whose programs are unknown is left out (each name said once).
	std::vector<DrawShading_t> Run(IShader *pShader, IQMaterialVar **ppParams, int nModulation);

	const CShaderCallLog &ShadowCalls() const { return m_Shadow.Log(); }
	const CShaderCallLog &DynamicCalls() const { return m_Dynamic.Log(); }
	const CShaderCallLog &SystemCalls() const { return m_SystemLog; }

	// The shader system's calls while the session runs.
	void FinishSnapshotPass();
	void DrawPass();
	void BindTexture(int nSampler, IQTexture *pTexture, int nFrame);
	CShaderCallLog &SystemLog() { return m_SystemLog; }

private:
	CShadowStateRecorder m_Shadow;
	CDynamicStateRecorder m_Dynamic;
	CShaderCallLog m_SystemLog;
	TextureSource m_TextureSource;
	std::vector<ShaderSnapshot_t> m_Snapshots;
	size_t m_nNextSnapshot = 0;
	std::vector<DrawShading_t> m_Passes;
};
