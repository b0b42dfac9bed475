/*
 * Runs a shader twice and pairs the results by order: the nth pass drawn takes the nth snapshot
 * recorded. CSessionScope makes this the shader system's current session for the length of Run.
 * FinishSnapshotPass fills m_Snapshots, then DrawPass consumes them and appends to m_Passes.
 */
#include "engine/services/shaderside/shaderdrawsession.h"

#include "engine/render/programregistry.h"
#include "engine/services/shaderside/passshading.h"
#include "engine/services/shaderside/shadersystemservice.h"
#include "interfaces/ishader.h"
#include "ostrum0/dbg.h"

#include <utility>

namespace
{
// Points the shader system at a session while it runs.
class CSessionScope
{
public:
	// Keeps the session SetSession returns, so that the destructor can put it back when one run is
	// nested in another.
	explicit CSessionScope(CShaderDrawSession *pSession)
		: m_pPrevious(CShaderSystemService::Get().SetSession(pSession))
	{
	}
	~CSessionScope() { CShaderSystemService::Get().SetSession(m_pPrevious); }
	CSessionScope(const CSessionScope &) = delete;
	CSessionScope &operator=(const CSessionScope &) = delete;

private:
	CShaderDrawSession *m_pPrevious;
};
} // namespace

CShaderDrawSession::CShaderDrawSession(std::string materialName, TextureSource textureSource)
	: m_Dynamic(std::move(materialName)), m_TextureSource(std::move(textureSource))
{
}

std::vector<DrawShading_t> CShaderDrawSession::Run(IShader *pShader, IQMaterialVar **ppParams, int nModulation)
{
	if (!pShader)
		return {};
	CSessionScope scope(this);
	// The shadow run must come first, since DrawPass needs its snapshots. Each run gets one state
	// object and null for the other.
	pShader->Draw(ppParams, nModulation, &m_Shadow, nullptr);
	pShader->Draw(ppParams, nModulation, nullptr, &m_Dynamic);
	return std::move(m_Passes);
}

void CShaderDrawSession::FinishSnapshotPass()
{
	m_SystemLog.Record(1);
	m_Snapshots.push_back(m_Shadow.TakePass());
}

void CShaderDrawSession::DrawPass()
{
	m_SystemLog.Record(2);
	// Taken before the checks, so that a pass left out still empties the recorder for the next.
	ShaderPassInputs_t inputs = m_Dynamic.TakePass();
	if (m_nNextSnapshot >= m_Snapshots.size())
	{
		DevWarning("Shader pass %d drawn without its state recorded; not drawn\n", static_cast<int>(m_nNextSnapshot));
		return;
	}
	// The index advances even when the programs are unknown, which keeps later passes matched to
	// their own snapshots.
	const ShaderSnapshot_t &snapshot = m_Snapshots[m_nNextSnapshot++];
	if (CProgramRegistry::Get().IsKnownPair(snapshot.m_strVertexProgram, snapshot.m_strPixelProgram))
		m_Passes.push_back(PassShading(snapshot, inputs));
}

void CShaderDrawSession::BindTexture(int nSampler, IQTexture *pTexture, int nFrame)
{
	m_SystemLog.Record(3, nSampler, pTexture ? "texture" : "null", nFrame);
	// Calling an empty std::function would throw, so without a source, or for a null texture, the
	// default texture is bound.
	m_Dynamic.BindDrawTexture(nSampler, pTexture && m_TextureSource ? m_TextureSource(pTexture) : DrawTexture_t());
}
